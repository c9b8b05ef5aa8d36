/*
 * Replaces the program's global operator new and delete to count allocations and keep the first
 * few call stacks. While armed, the throwing, nothrow and aligned forms of new pass through Record
 * before they take memory from the C heap. Arm resets the shared counters, Disarm stops the
 * counting, and the results stay readable until the next Arm. The state has no locking.
 */
#include "allocation_probe.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace integration::allocation_probe {
namespace {

constexpr int kStacksKept = 6;
constexpr int kFramesKept = 14;

struct Stack {
  std::array<void*, kFramesKept> frames;
  int depth;
};

// Plain data only: the hooks below run before and after every constructor of the program.
bool armed = false;
// Set while a stack is being captured. Should backtrace itself reach operator new, Record still
// counts that call but does not start another capture, which would recurse.
bool inHook = false;
long counted = 0;
std::array<Stack, kStacksKept> stacks;
int stacksKept = 0;

// Counts every call, but stops keeping stacks once the array is full, so Count can exceed the
// number of stacks reported.
void Record() {
  ++counted;
  if (stacksKept < kStacksKept && !inHook) {
    inHook = true;
    Stack& stack = stacks[static_cast<size_t>(stacksKept++)];
    stack.depth = backtrace(stack.frames.data(), kFramesKept);
    inHook = false;
  }
}

// "binary(mangled+0x1f) [0x...]" -> the demangled function name with its offset.
std::string Demangled(const char* symbol) {
  const char* open = std::strchr(symbol, '(');
  const char* plus = open != nullptr ? std::strchr(open, '+') : nullptr;
  // Without a name between the bracket and the plus, as in "app(+0x1f)", there is nothing to
  // demangle and the whole symbol is returned.
  if (open == nullptr || plus == nullptr || plus == open + 1) {
    return symbol;
  }
  // For "app(_Z3foov+0x1f)" this cuts out "_Z3foov", which demangles to "foo()".
  std::string mangled(open + 1, plus);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  // A name that is not a mangled C++ one, such as main, fails to demangle and is used as it
  // stands.
  std::string result = status == 0 && name != nullptr ? std::string(name) : mangled;
  std::free(name);
  return result;
}

}  // namespace

void Arm() {
  // The first backtrace loads the unwinder, which allocates: do it before counting.
  void* warmUp[2];
  backtrace(warmUp, 2);
  counted = 0;
  stacksKept = 0;
  // Set last, so that counting begins from the cleared state.
  armed = true;
}

void Disarm() {
  armed = false;
}

long Count() {
  return counted;
}

// Call it after Disarm: building the text allocates through the operator new above and would
// otherwise be counted too.
std::string RecordedStacks() {
  std::string text;
  for (int i = 0; i < stacksKept; ++i) {
    const Stack& stack = stacks[static_cast<size_t>(i)];
    char** symbols = backtrace_symbols(stack.frames.data(), stack.depth);
    text += "allocation " + std::to_string(i + 1) + ":\n";
    // Frame 0 is Record, frame 1 the operator new.
    for (int f = 2; f < stack.depth && symbols != nullptr; ++f) {
      text += "    " + Demangled(symbols[f]) + "\n";
    }
    // backtrace_symbols returns a single block holding the pointers and the strings, so one free
    // releases both.
    std::free(symbols);
  }
  return text;
}

}  // namespace integration::allocation_probe

namespace probe = integration::allocation_probe;

void* operator new(std::size_t size) {
  if (probe::armed) {
    probe::Record();
  }
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // Forwarding means an array allocation is counted once, in the scalar form.
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (probe::armed) {
    probe::Record();
  }
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (probe::armed) {
    probe::Record();
  }
  // The size is rounded up below: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
// Memory from aligned_alloc and malloc is released alike by free, so each delete form ignores its
// extra arguments.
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
