// Routes the physics and navigation libraries' allocations through the allocation counter.
#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>

#include <cstdlib>

#include "tests/support/allocation_counter.h"

namespace {

void* CountedMalloc(size_t size) {
  CountAllocation();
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

// Installed before main, so before any physics world or navigation mesh exists and nothing is
// freed through a hook that another allocator gave out. Bullet's aligned allocations take their
// memory from the plain hook on this platform (it has no aligned allocator of its own), so the
// one hook sees them all.
struct InstallLibraryHooks {
  InstallLibraryHooks() {
    btAlignedAllocSetCustom(CountedMalloc, PlainFree);
    dtAllocSetCustom(CountedDetourAlloc, PlainFree);
    rcAllocSetCustom(CountedRecastAlloc, PlainFree);
  }
} g_installLibraryHooks;

}  // namespace
