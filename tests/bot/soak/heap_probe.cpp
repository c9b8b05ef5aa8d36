// Loaded into the game by scripts/soak (LD_PRELOAD) in a sanitizer build: every 100 ms it
// appends the bytes the sanitizer allocator holds for live allocations to the file named by
// LOOPTRAP_HEAP_PROBE, one number a line. The resident size alone cannot show a slow leak
// there: the allocator's mapped heap drifts by megabytes over a long run while the live bytes
// stay level to a hundred kilobytes.
#include <pthread.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// From the sanitizer runtime the game is linked with.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

constexpr useconds_t kIntervalMicroseconds = 100000;

void* Sample(void* file) {
  auto* out = static_cast<std::FILE*>(file);
  for (;;) {
    std::fprintf(out, "%zu\n", __sanitizer_get_current_allocated_bytes());
    std::fflush(out);
    usleep(kIntervalMicroseconds);
  }
  return nullptr;
}

// Started when the library is loaded; it runs until the process exits.
__attribute__((constructor)) void StartProbe() {
  const char* path = std::getenv("LOOPTRAP_HEAP_PROBE");
  if (path == nullptr) {
    return;
  }
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::perror(path);
    return;
  }
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Sample, out) != 0) {
    std::fprintf(stderr, "%s: cannot start the heap probe\n", path);
    return;
  }
  pthread_detach(thread);
}

}  // namespace
