#include "bench/support/heap_counter.h"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

void* CountedMalloc(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void* CountedDetourAlloc(size_t size, dtAllocHint) {
  return CountedMalloc(size);
}
void* CountedRecastAlloc(size_t size, rcAllocHint) {
  return CountedMalloc(size);
}
void PlainFree(void* p) {
  std::free(p);
}

// Before any physics world or navigation mesh exists.
struct InstallLibraryCounters {
  InstallLibraryCounters() {
    btAlignedAllocSetCustom(CountedMalloc, PlainFree);
    dtAllocSetCustom(CountedDetourAlloc, PlainFree);
    rcAllocSetCustom(CountedRecastAlloc, PlainFree);
  }
} g_installLibraryCounters;

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a non-zero multiple of the alignment.
  const std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded)) {
    return p;
  }
  throw std::bad_alloc();
}
// This program's operator new takes its memory from malloc (aligned_alloc), so free is the matching
// release; GCC cannot see that the two replacements belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

long HeapAllocations() {
  return g_allocations.load(std::memory_order_relaxed);
}
