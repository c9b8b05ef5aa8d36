/*
 * Supplies the hooks a tile cache calls while storing and rebuilding tiles: a compressor that
 * merely copies, a scratch allocator and a pass that sets polygon flags. The allocator advances
 * top_ through one buffer and turns to dtAlloc when a request does not fit. Its reset() frees
 * those spills and may replace the buffer, so no block may be used after it.
 */
#include "engine/navigation/tile_cache_support.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cstring>

namespace engine::nav_detail {

dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                         unsigned char* compressed, const int maxCompressedSize,
                                         int* compressedSize) {
  // Checked before copying, so on failure neither the output buffer nor the reported size is
  // touched.
  if (bufferSize > maxCompressedSize) {
    return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  }
  std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus PassThroughCompressor::decompress(const unsigned char* compressed,
                                           const int compressedSize, unsigned char* buffer,
                                           const int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) {
    return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  }
  std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

namespace {
// Keeps every block aligned for the floats and shorts the tile builder stores.
constexpr size_t kAlignment = 16;
// Relies on the alignment being a power of two: 20 becomes 35 & ~15 = 32, while 32 stays 32.
constexpr size_t AlignUp(size_t n) {
  return (n + kAlignment - 1) & ~(kAlignment - 1);
}
}  // namespace

LinearAllocator::LinearAllocator(size_t capacityBytes)
    : buffer_(std::make_unique<unsigned char[]>(AlignUp(capacityBytes))),
      capacity_(AlignUp(capacityBytes)) {}

LinearAllocator::~LinearAllocator() {
  for (void* p : spills_) {
    dtFree(p);
  }
}

void LinearAllocator::reset() {
  for (void* p : spills_) {
    dtFree(p);
  }
  spills_.clear();
  // The buffer can be replaced only here, where no block is live any more. A peak of 2000 over a
  // capacity of 1024 gives 2000 + 500, rounded up to 2512.
  if (peak_ > capacity_) {
    capacity_ = AlignUp(peak_ + peak_ / 4);
    buffer_ = std::make_unique<unsigned char[]>(capacity_);
  }
  top_ = 0;
  peak_ = 0;
}

void* LinearAllocator::alloc(const size_t size) {
  // A request for zero bytes still takes 16, so it gets an address of its own.
  const size_t need = AlignUp(std::max<size_t>(size, 1));
  // Counted before the fit is known, so that spilled requests also drive the growth in reset().
  peak_ += need;
  if (top_ + need <= capacity_) {
    void* p = buffer_.get() + top_;
    top_ += need;
    return p;
  }
  // top_ stays put on a spill, so a later, smaller request may still fit the buffer.
  void* p = dtAlloc(need, DT_ALLOC_TEMP);
  if (p != nullptr) {
    spills_.push_back(p);
  }
  return p;
}

void LinearAllocator::free(void* /*ptr*/) {
  // Blocks live until reset(); spilled ones are released there too.
}

void WalkableFlagsProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                   unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) {
    polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkFlag : 0;
  }
}

}  // namespace engine::nav_detail
