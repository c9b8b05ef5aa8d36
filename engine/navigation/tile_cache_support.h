#pragma once

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine::nav_detail {

// Tile layers are stored as they are: they are small and a tile rebuild must stay cheap.
class PassThroughCompressor final : public dtTileCacheCompressor {
 public:
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

// Scratch memory of one tile rebuild, handed out by bumping an offset and dropped all at once by
// reset(), which the tile cache calls before each rebuild. A rebuild that needs more than the
// buffer holds spills to the heap; the next reset grows the buffer to the peak seen, so rebuilds
// in steady play allocate nothing.
class LinearAllocator final : public dtTileCacheAlloc {
 public:
  explicit LinearAllocator(size_t capacityBytes);
  ~LinearAllocator() override;

  void reset() override;
  void* alloc(const size_t size) override;
  void free(void* ptr) override;

  size_t capacity() const { return capacity_; }

 private:
  std::unique_ptr<unsigned char[]> buffer_;
  size_t capacity_ = 0;
  size_t top_ = 0;
  size_t peak_ = 0;  // bytes the largest pass since the last reset asked for, spills included
  std::vector<void*> spills_;
};

// Gives every walkable polygon the "walk" flag, without which the default query filter skips it.
class WalkableFlagsProcess final : public dtTileCacheMeshProcess {
 public:
  static constexpr unsigned short kWalkFlag = 1;
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override;
};

}  // namespace engine::nav_detail
