#include "tests/support/allocation_counter.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kStacksKept = 6;
constexpr int kFramesKept = 14;

struct Stack {
  std::array<void*, kFramesKept> frames;
  int depth;
};

// Plain data only: the replaced operators below run before and after every constructor of the
// program.
std::atomic<long> g_allocations{0};
bool g_tracing = false;
bool g_inTrace = false;
std::array<Stack, kStacksKept> g_stacks;
int g_stacksKept = 0;

// "binary(mangled+0x1f) [0x...]" -> the demangled function name.
std::string Demangled(const char* symbol) {
  const char* open = std::strchr(symbol, '(');
  const char* plus = open != nullptr ? std::strchr(open, '+') : nullptr;
  if (open == nullptr || plus == nullptr || plus == open + 1) {
    return symbol;
  }
  std::string mangled(open + 1, plus);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? std::string(name) : mangled;
  std::free(name);
  return result;
}

void* AlignedMalloc(std::size_t size, std::size_t align) {
  // aligned_alloc wants a size that is a non-zero multiple of the alignment.
  const std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
  return std::aligned_alloc(align, rounded);
}

}  // namespace

void CountAllocation() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing && !g_inTrace && g_stacksKept < kStacksKept) {
    g_inTrace = true;
    Stack& stack = g_stacks[static_cast<size_t>(g_stacksKept++)];
    stack.depth = backtrace(stack.frames.data(), kFramesKept);
    g_inTrace = false;
  }
}

long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

void StartTracingAllocations() {
  // The first backtrace loads the unwinder, which allocates: do it before tracing.
  void* warmUp[2];
  backtrace(warmUp, 2);
  g_stacksKept = 0;
  g_tracing = true;
}

void StopTracingAllocations() {
  g_tracing = false;
}

std::string TracedAllocationStacks() {
  std::string text;
  for (int i = 0; i < g_stacksKept; ++i) {
    const Stack& stack = g_stacks[static_cast<size_t>(i)];
    char** symbols = backtrace_symbols(stack.frames.data(), stack.depth);
    text += "allocation " + std::to_string(i + 1) + ":\n";
    // Frame 0 is CountAllocation, frame 1 the operator new or the library hook.
    for (int f = 2; f < stack.depth && symbols != nullptr; ++f) {
      text += "    " + Demangled(symbols[f]) + "\n";
    }
    std::free(symbols);
  }
  return text;
}

void* operator new(std::size_t size) {
  CountAllocation();
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// The standard library's temporary buffers (stable_sort) ask for these.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountAllocation();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  CountAllocation();
  if (void* p = AlignedMalloc(size, static_cast<std::size_t>(alignment))) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}

// Every replaced operator new takes its memory from malloc or aligned_alloc, so free is the
// matching release; GCC cannot see that the replacements belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
