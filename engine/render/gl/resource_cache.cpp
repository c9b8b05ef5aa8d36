/*
 * Owns the GL side of drawing: it links the sprite and mesh programs, uploads meshes and textures,
 * and hands out their GL names. Build must succeed in a current context before the programs and
 * the white fallback texture exist; textures made earlier wait in memory and are uploaded by it.
 * Meshes are uploaded on demand, keyed by mesh id and compared by version, stamped with the frame
 * of use, and freed by EvictUnused once they go stale. A lost context goes through DropAll and
 * then Build, while shutdown goes through DeleteAll. The two staging vectors are shared by all
 * mesh uploads, so their contents last only for one.
 */
#include "engine/render/gl/resource_cache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/instance_buffer.h"
#include "engine/render/gl/shaders.h"

namespace engine::gl {
namespace {

// Meshes not drawn for this many frames lose their buffers (about two seconds at 60 fps).
constexpr int64_t kEvictAfterFrames = 120;
// Interleaved vertex: position 3, normal 3, colour 4, uv 2.
constexpr int kFloatsPerVertex = 12;

// `prelude` goes right after the source's first line (its #version), as GLSL requires.
GLuint Compile(GLenum type, const char* source, const std::string& prelude,
               const std::string& name) {
  // The version length includes the newline: for a source starting with "#version 300 es\n" it is
  // 16, so the prelude starts on a line of its own. A source without a newline goes entirely into
  // the first part and leaves the third one empty.
  const char* lineEnd = std::strchr(source, '\n');
  const int versionLength = lineEnd != nullptr ? static_cast<int>(lineEnd - source + 1)
                                               : static_cast<int>(std::strlen(source));
  const char* parts[3] = {source, prelude.c_str(), source + versionLength};
  // A length of -1 tells GL that the part runs to its terminating zero.
  const GLint lengths[3] = {versionLength, static_cast<GLint>(prelude.size()), -1};
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 3, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    Log::Error("GL shader \"" + name + "\" does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment, const std::string& prelude,
            const std::string& name) {
  // Both stages are compiled before either result is checked, so one run logs the errors of both.
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, prelude, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, prelude, name);
  if (vs == 0 || fs == 0) {
    // One of the two may be 0 here, a name glDeleteShader ignores.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
    Log::Error("GL program \"" + name + "\" does not link: " + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Whether every triangle has one normal and one colour on its three corners, so that lighting
// its corners lights every pixel of it alike.
bool HasFlatFaces(const Mesh& mesh) {
  const auto& normals = mesh.normals();
  const auto& colors = mesh.colors();
  const auto& t = mesh.triangles();
  // The comparison is exact, and leftover indices that do not fill a triangle are skipped. A mesh
  // without normals or colours counts as flat in that respect, because UploadInto gives all its
  // vertices the same value. Indices are not checked here, so this runs only after mesh.IsValid()
  // has passed.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const int a = t[i], b = t[i + 1], c = t[i + 2];
    if (!normals.empty() && (normals[a] != normals[b] || normals[a] != normals[c])) {
      return false;
    }
    if (!colors.empty() && (colors[a] != colors[b] || colors[a] != colors[c])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Deletes no GL object, as the context may already be gone; the owner calls DeleteAll first while
// it is still current.
ResourceCache::~ResourceCache() = default;

// Expects a cache that holds no live GL names, either new or after DropAll or DeleteAll, because
// the names are overwritten without being deleted. On failure no program is kept and built() stays
// false.
bool ResourceCache::Build() {
  // WebGL 2 has no texture swizzle: its GL_VERSION reads "OpenGL ES 3.0 (WebGL 2.0 ...)".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // A null version string counts as having swizzle; only a string that names WebGL, or the forced
  // flag, turns it off.
  textureSwizzle_ =
      !forceNoSwizzle_ && (version == nullptr || std::strstr(version, "WebGL") == nullptr);
  GLuint sprite = Link(kShader_sprite_vert, kShader_sprite_frag, "", "sprite");
  bool ok = sprite != 0;
  // Stops at the first program that fails, including the sprite program before the loop.
  for (int mode = 0; mode < kMeshModeCount && ok; ++mode) {
    const GLuint mesh =
        Link(kShader_mesh_vert, kShader_mesh_frag, "#define MODE " + std::to_string(mode) + "\n",
             "mesh, mode " + std::to_string(mode));
    ok = mesh != 0;
    // Uniforms a mode does not use are not in its program: their location is -1, which GL
    // ignores when set.
    MeshProgram& m = meshPrograms_[mode];
    m.id = mesh;
    m.viewProjection = glGetUniformLocation(mesh, "uViewProjection");
    m.lightDirection = glGetUniformLocation(mesh, "uLightDirection");
    m.lightColor = glGetUniformLocation(mesh, "uLightColor");
    m.skyColor = glGetUniformLocation(mesh, "uSkyColor");
    m.groundColor = glGetUniformLocation(mesh, "uGroundColor");
    m.groundY = glGetUniformLocation(mesh, "uGroundY");
    m.localMin = glGetUniformLocation(mesh, "uLocalMin");
    m.localMax = glGetUniformLocation(mesh, "uLocalMax");
  }
  if (!ok) {
    // Programs that were never linked have the name 0, which glDeleteProgram ignores, so the whole
    // array can be walked.
    glDeleteProgram(sprite);
    for (MeshProgram& m : meshPrograms_) {
      glDeleteProgram(m.id);
      m = MeshProgram{};
    }
    return false;
  }
  // built() tests this id, so it is set only after every program has linked.
  spriteProgram_.id = sprite;
  spriteProgram_.screenSize = glGetUniformLocation(sprite, "uScreenSize");
  spriteProgram_.texture = glGetUniformLocation(sprite, "uTexture");

  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  // A sprite vertex is 8 floats, 32 bytes: two floats at byte 0, two at byte 8 and four at byte
  // 16. The buffer must be bound before the pointers are set, since each pointer records the
  // buffer bound at that moment.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The handles stay the same across contexts; only the GL names behind them are new. A zero id
  // makes UploadTexture generate one.
  for (auto& [handle, entry] : textures_) {
    entry.id = 0;
    UploadTexture(entry);
    if (entry.remade) {
      entry.pixels.clear();  // made while the context was gone: now the texture holds it
      entry.pixels.shrink_to_fit();
    }
  }
  return true;
}

// Textures that still have their pixels keep their entry, so handles held by callers work again
// after the next Build. nextTexture_ is not reset, so the handle of an erased texture is not given
// to another one.
void ResourceCache::DropAll() {
  for (MeshProgram& m : meshPrograms_) {
    m = MeshProgram{};
  }
  spriteProgram_ = SpriteProgram{};
  spriteVao_ = spriteVbo_ = whiteTexture_ = 0;
  meshes_.clear();
  derived_.clear();
  for (auto it = textures_.begin(); it != textures_.end();) {
    it->second.id = 0;
    // Without a copy the texture is gone; its maker sees it so (HasTexture) and makes it again.
    it = it->second.remade && it->second.pixels.empty() ? textures_.erase(it) : std::next(it);
  }
}

// Deletes the names first, then lets DropAll zero them, so a second call finds nothing to delete.
void ResourceCache::DeleteAll() {
  for (const MeshProgram& m : meshPrograms_) {
    glDeleteProgram(m.id);
  }
  glDeleteProgram(spriteProgram_.id);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteBuffers(1, &spriteVbo_);
  glDeleteTextures(1, &whiteTexture_);
  for (auto& [id, entry] : meshes_) {
    DeleteBuffers(entry);
  }
  for (auto& [id, entry] : derived_) {
    DeleteBuffers(entry);
  }
  for (auto& [handle, entry] : textures_) {
    glDeleteTextures(1, &entry.id);
  }
  DropAll();
}

void ResourceCache::DeleteBuffers(MeshBuffers& entry) {
  glDeleteVertexArrays(1, &entry.vao);
  glDeleteBuffers(1, &entry.vbo);
  glDeleteBuffers(1, &entry.ibo);
  entry = MeshBuffers{};
}

// With a last use in frame 100, a mesh is still kept in frame 220 (120 frames) and freed in frame
// 221. Erasing an entry ends the life of the MeshBuffers pointer that Upload or Derived returned
// for it, so such pointers should not be held across this call.
void ResourceCache::EvictUnused() {
  for (auto* map : {&meshes_, &derived_}) {
    for (auto it = map->begin(); it != map->end();) {
      if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
        DeleteBuffers(it->second);
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  }
}

const ResourceCache::MeshBuffers* ResourceCache::Upload(const Mesh& mesh) {
  // Creates an empty entry for a mesh seen for the first time. If the mesh is not valid the entry
  // stays without buffers, is tried again on the next call, and is evicted like any other.
  MeshBuffers& entry = meshes_[mesh.id()];
  // The vao test is needed besides the version: a new entry has version 0, which could equal the
  // mesh's own.
  if (entry.vao == 0 || entry.version != mesh.version()) {
    if (!UploadInto(mesh, entry)) {
      return nullptr;
    }
    entry.version = mesh.version();
  }
  entry.lastUsedFrame = frame_;
  return &entry;
}

// Fills the buffers of an entry for both Upload and Derived; the caller records the version. An
// invalid mesh is refused before the entry is touched, so buffers from an earlier upload stay as
// they were.
bool ResourceCache::UploadInto(const Mesh& mesh, MeshBuffers& entry) {
  if (!mesh.IsValid()) {
    return false;
  }
  const auto& vertices = mesh.vertices();
  const auto& normals = mesh.normals();
  const auto& colors = mesh.colors();
  const auto& uvs = mesh.uvs();
  staging_.resize(vertices.size() * kFloatsPerVertex);
  for (size_t i = 0; i < vertices.size(); ++i) {
    float* v = &staging_[i * kFloatsPerVertex];
    // Attributes the mesh lacks get a default for every vertex, so one vertex layout serves all
    // meshes.
    Vec3 n = normals.empty() ? Vec3::Up() : normals[i];
    Color c = colors.empty() ? Color{} : colors[i];
    Vec2 uv = uvs.empty() ? Vec2{} : uvs[i];
    const float values[kFloatsPerVertex] = {
        vertices[i].x, vertices[i].y, vertices[i].z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
    std::memcpy(v, values, sizeof values);
  }
  // Indices are stored as 32-bit unsigned values, the type draws from this buffer must name.
  indexStaging_.assign(mesh.triangles().begin(), mesh.triangles().end());
  entry.flatFaces = HasFlatFaces(mesh);

  // The layout is set up once per entry. Later uploads replace only the data, as the vertex array
  // remembers its pointers and its index buffer.
  if (entry.vao == 0) {
    glGenVertexArrays(1, &entry.vao);
    glGenBuffers(1, &entry.vbo);
    glGenBuffers(1, &entry.ibo);
    glBindVertexArray(entry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    // The offsets come out as 0, 3, 6 and 10 floats, that is bytes 0, 12, 24 and 40 of a 48-byte
    // vertex.
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[attribute]);
    }
    InstanceBuffer::EnableOn();
  } else {
    // Binding the vertex array brings back its index buffer, but GL_ARRAY_BUFFER is not part of
    // that state and must be bound again.
    glBindVertexArray(entry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)),
               staging_.data(), GL_DYNAMIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indexStaging_.size() * sizeof(uint32_t)),
               indexStaging_.data(), GL_DYNAMIC_DRAW);
  // Unbound so that a later GL_ELEMENT_ARRAY_BUFFER binding cannot replace this mesh's index
  // buffer.
  glBindVertexArray(0);
  entry.indexCount = static_cast<GLsizei>(indexStaging_.size());
  entry.vertexCount = static_cast<GLsizei>(vertices.size());
  return true;
}

// `pixels` must match entry.alphaOnly: width * height bytes if it is set, four times as many if
// not. An existing GL name is reused with new storage, which is how a texture can change from one
// channel to four. The texture is left bound.
void ResourceCache::UploadTexture(TextureEntry& entry, const uint8_t* pixels) {
  if (entry.id == 0) {
    glGenTextures(1, &entry.id);
  }
  glBindTexture(GL_TEXTURE_2D, entry.id);
  // Rows are packed without padding. With GL's default alignment of 4, the rows of a one-byte
  // image 5 pixels wide would be read 8 bytes apart.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (entry.alphaOnly && textureSwizzle_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, entry.width, entry.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  } else if (entry.alphaOnly) {
    // No swizzle (WebGL 2): white with the alpha, four bytes a pixel on the GPU only.
    std::vector<uint8_t> rgba = WhiteWithAlphaRows(pixels, entry.width, entry.width, entry.height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    // The name may have held an alpha-only image before ExpandToRgba, and its swizzle outlives the
    // new storage; without this reset the colours would still read as white.
    if (textureSwizzle_) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_GREEN);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_BLUE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ALPHA);
    }
  }
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so a filter
  // without them has to be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::vector<uint8_t> ResourceCache::WhiteWithAlphaRows(const uint8_t* alpha, int stride, int width,
                                                       int height) {
  // Everything starts at 255, so only the alpha bytes need writing. With stride 4, width 2 and
  // height 2, alpha bytes 0, 1, 4 and 5 land in output bytes 3, 7, 11 and 15.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
  for (int row = 0; row < height; ++row) {
    const uint8_t* from = alpha + static_cast<size_t>(row) * stride;
    uint8_t* to = &rgba[static_cast<size_t>(row) * width * 4];
    for (int i = 0; i < width; ++i) {
      to[4 * i + 3] = from[i];
    }
  }
  return rgba;
}

namespace {

// Whether every pixel of an RGBA block is white, whatever its alpha.
bool WhiteWithAlpha(const uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    if (rgba[4 * i] != 255 || rgba[4 * i + 1] != 255 || rgba[4 * i + 2] != 255) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Changes only the copy in memory. The GL texture stays one channel until the caller uploads the
// entry again.
void ResourceCache::ExpandToRgba(TextureEntry& entry) {
  std::vector<uint8_t> rgba(entry.pixels.size() * 4, 255);
  for (size_t i = 0; i < entry.pixels.size(); ++i) {
    rgba[4 * i + 3] = entry.pixels[i];
  }
  entry.pixels = std::move(rgba);
  entry.alphaOnly = false;
}

// Keeps a copy of the pixels in all cases. An image that is white throughout is reduced to its
// alpha, so 64 x 64 pixels take 4096 bytes instead of 16384.
TextureHandle ResourceCache::CreateTexture(int width, int height, const uint8_t* rgbaPixels) {
  if (width <= 0 || height <= 0 || rgbaPixels == nullptr) {
    return kNoTexture;
  }
  TextureHandle handle = nextTexture_++;
  TextureEntry& entry = textures_[handle];
  entry.width = width;
  entry.height = height;
  const size_t count = static_cast<size_t>(width) * height;
  entry.alphaOnly = WhiteWithAlpha(rgbaPixels, count);
  if (entry.alphaOnly) {
    entry.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
      entry.pixels[i] = rgbaPixels[4 * i + 3];
    }
  } else {
    entry.pixels.assign(rgbaPixels, rgbaPixels + count * 4);
  }
  // Without a context the id stays 0, and Build uploads the copy later.
  if (built()) {
    UploadTexture(entry);
  }
  return handle;
}

TextureHandle ResourceCache::CreateAlphaTexture(int width, int height, const uint8_t* alpha) {
  if (width <= 0 || height <= 0 || alpha == nullptr) {
    return kNoTexture;
  }
  TextureHandle handle = nextTexture_++;
  TextureEntry& entry = textures_[handle];
  entry.width = width;
  entry.height = height;
  entry.alphaOnly = true;
  // Marks the entry as one that DropAll erases once its pixels are gone and that UpdateTexture
  // leaves alone.
  entry.remade = true;
  if (built()) {
    UploadTexture(entry, alpha);
  } else {
    // No context to upload into yet: kept until Build uploads it.
    entry.pixels.assign(alpha, alpha + static_cast<size_t>(width) * height);
  }
  return handle;
}

// Writes the rectangle into the copy first and then to GL, so a rebuild after a lost context has
// the update too. A rectangle reaching outside the texture is ignored as a whole, not clipped.
void ResourceCache::UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                                  const uint8_t* rgbaPixels) {
  auto it = textures_.find(texture);
  if (it == textures_.end() || rgbaPixels == nullptr || width <= 0 || height <= 0 || x < 0 ||
      y < 0 || x + width > it->second.width || y + height > it->second.height) {
    return;
  }
  TextureEntry& entry = it->second;
  if (entry.remade) {
    return;  // its maker gives it whole; there is no copy to update
  }
  const size_t area = static_cast<size_t>(width) * height;
  bool reupload = false;
  // One pixel that is not white turns the whole entry into RGBA, and later updates do not turn it
  // back.
  if (entry.alphaOnly && !WhiteWithAlpha(rgbaPixels, area)) {
    ExpandToRgba(entry);
    reupload = true;
  }
  const size_t bytes = entry.alphaOnly ? 1 : 4;
  for (int row = 0; row < height; ++row) {
    // In a texture 10 pixels wide, x = 3 and y = 2 is pixel 23: byte 23 of an alpha-only copy,
    // byte 92 of an RGBA one.
    uint8_t* to = &entry.pixels[(static_cast<size_t>(y + row) * entry.width + x) * bytes];
    const uint8_t* from = rgbaPixels + static_cast<size_t>(row) * width * 4;
    if (entry.alphaOnly) {
      for (int i = 0; i < width; ++i) {
        to[i] = from[4 * i + 3];
      }
    } else {
      std::memcpy(to, from, static_cast<size_t>(width) * 4);
    }
  }
  if (entry.id == 0) {
    return;
  }
  // The GL texture still has one channel, so a partial update cannot carry the colour; the whole
  // image is specified anew.
  if (reupload) {
    UploadTexture(entry);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, entry.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (entry.alphaOnly && !textureSwizzle_) {
    std::vector<uint8_t> rgba = WhiteWithAlphaRows(
        &entry.pixels[static_cast<size_t>(y) * entry.width + x], entry.width, width, height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else if (entry.alphaOnly) {
    // The rows just copied, from the entry's own one-byte plane.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, entry.width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE,
                    &entry.pixels[static_cast<size_t>(y) * entry.width + x]);
    // Row length is context state, not texture state: left set, it would make later uploads step
    // through their tightly packed rows wrongly.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaPixels);
  }
}

void ResourceCache::DestroyTexture(TextureHandle texture) {
  auto it = textures_.find(texture);
  if (it == textures_.end()) {
    return;
  }
  // The id is 0 while there is no context, and then only the entry has to go.
  if (it->second.id != 0) {
    glDeleteTextures(1, &it->second.id);
  }
  textures_.erase(it);
}

GLuint ResourceCache::Texture(TextureHandle texture) const {
  auto it = textures_.find(texture);
  // An entry that is not uploaded yet also draws as white. Before Build the white texture itself
  // is still 0.
  if (it == textures_.end() || it->second.id == 0) {
    return whiteTexture_;
  }
  return it->second.id;
}

}  // namespace engine::gl
