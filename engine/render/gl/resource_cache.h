#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/draw2d.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/mesh.h"

namespace engine::gl {

// Every GPU object of the GL back end is made here and nowhere else, so that all of them can be
// forgotten when the context is lost and made again in a new one. Textures keep a copy of their
// pixels for that; meshes are uploaded again the next time they are drawn.
class ResourceCache {
 public:
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, lightDirection, lightColor, skyColor, groundColor, groundY, localMin,
        localMax;
  };
  struct SpriteProgram {
    GLuint id = 0;
    GLint screenSize, texture;
  };
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizei vertexCount = 0;
    uint32_t version = 0;
    uint32_t variant = 0;  // derived meshes: what else they were built from
    // Every triangle has one normal and one colour on its corners: lit once a corner.
    bool flatFaces = false;
    int64_t lastUsedFrame = 0;
  };

  ResourceCache() = default;
  ~ResourceCache();
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;

  // Compiles the programs and uploads the textures in the current context. False (with a log
  // line) when a program does not build.
  bool Build();
  // The context is gone: forget every GL name without deleting (there is nothing to delete).
  void DropAll();
  // Deletes every GL object in the still current context (shutdown).
  void DeleteAll();

  void BeginFrame(int64_t frame) { frame_ = frame; }
  // Frees the buffers of meshes not drawn for a while (a mesh gone with its scene).
  void EvictUnused();

  // The mesh program of a shading mode (MeshMode in shaders.h).
  const MeshProgram& meshProgram(int mode) const { return meshPrograms_[mode]; }
  const SpriteProgram& spriteProgram() const { return spriteProgram_; }

  // The mesh's buffers, uploaded when first seen or changed; nullptr for a mesh that is not
  // valid (see Mesh::IsValid).
  const MeshBuffers* Upload(const Mesh& mesh);
  // Buffers of a mesh derived from `source` and a `variant` value (such as a depth), rebuilt by
  // `build` into a scratch mesh only when the source or the variant changed. A source may have
  // one derived mesh of each kind (a hole's walls and its rim).
  enum class DerivedKind : uint64_t { Walls = 0, Rim = 1 };
  template <class Build>
  const MeshBuffers* Derived(const Mesh& source, DerivedKind kind, uint32_t variant,
                             Build&& build) {
    MeshBuffers& entry = derived_[source.id() * 2 + static_cast<uint64_t>(kind)];
    if (entry.vao == 0 || entry.version != source.version() || entry.variant != variant) {
      build(scratch_);
      if (!UploadInto(scratch_, entry)) {
        return nullptr;
      }
      entry.version = source.version();
      entry.variant = variant;
    }
    entry.lastUsedFrame = frame_;
    return &entry;
  }

  // The buffer the 2D batch streams its vertices through.
  GLuint spriteVao() const { return spriteVao_; }
  GLuint spriteVbo() const { return spriteVbo_; }

  TextureHandle CreateTexture(int width, int height, const uint8_t* rgbaPixels);
  // White with the given alpha, one byte a pixel, uploaded as one channel. No copy is kept once
  // it is uploaded: a lost context takes it (see Draw2D::CreateAlphaTexture).
  TextureHandle CreateAlphaTexture(int width, int height, const uint8_t* alpha);
  bool HasTexture(TextureHandle texture) const { return textures_.count(texture) != 0; }
  void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const uint8_t* rgbaPixels);
  void DestroyTexture(TextureHandle texture);
  // The GL texture of a handle; the 1 x 1 white texture for kNoTexture or an unknown handle.
  GLuint Texture(TextureHandle texture) const;

  // Alpha-only textures go up as four bytes a pixel, white with the alpha, instead of one byte
  // read through a (1, 1, 1, R) swizzle: what a context without swizzle (WebGL 2) needs. Found
  // from the context by Build; a test forces it to compare both paths on one context. Call
  // before Build.
  void ForceNoTextureSwizzle() { forceNoSwizzle_ = true; }
  bool textureSwizzle() const { return textureSwizzle_; }

  int meshCount() const { return static_cast<int>(meshes_.size() + derived_.size()); }
  int textureCount() const { return static_cast<int>(textures_.size()); }
  bool built() const { return spriteProgram_.id != 0; }

 private:
  struct TextureEntry {
    GLuint id = 0;
    int width = 0, height = 0;
    // White images with only their alpha varying (glyph atlases) are kept and uploaded as one
    // byte a pixel, read back as white through the texture's swizzle: a quarter of the memory,
    // on both sides, for the same samples.
    bool alphaOnly = false;
    // Its maker gives the pixels again after a lost context (CreateAlphaTexture): `pixels` is
    // empty once uploaded, and the entry goes with the context.
    bool remade = false;
    std::vector<uint8_t> pixels;  // kept to rebuild after a lost context; 1 or 4 bytes a pixel
  };
  bool UploadInto(const Mesh& mesh, MeshBuffers& entry);
  void UploadTexture(TextureEntry& entry) { UploadTexture(entry, entry.pixels.data()); }
  void UploadTexture(TextureEntry& entry, const uint8_t* pixels);
  // `height` rows of `width` alpha bytes, `stride` bytes apart, as white RGBA pixels.
  static std::vector<uint8_t> WhiteWithAlphaRows(const uint8_t* alpha, int stride, int width,
                                                 int height);
  // Turns an alpha-only entry back into RGBA (an update brought colour into it).
  static void ExpandToRgba(TextureEntry& entry);
  static void DeleteBuffers(MeshBuffers& entry);

  MeshProgram meshPrograms_[kMeshModeCount];
  SpriteProgram spriteProgram_;
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  GLuint whiteTexture_ = 0;
  std::unordered_map<uint64_t, MeshBuffers> meshes_;
  std::unordered_map<uint64_t, MeshBuffers> derived_;
  std::unordered_map<TextureHandle, TextureEntry> textures_;
  TextureHandle nextTexture_ = 1;
  int64_t frame_ = 0;
  bool textureSwizzle_ = true;
  bool forceNoSwizzle_ = false;
  Mesh scratch_;
  std::vector<float> staging_;  // interleaved vertices being uploaded
  std::vector<uint32_t> indexStaging_;
};

}  // namespace engine::gl
