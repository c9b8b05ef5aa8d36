#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/std_compat.h"

namespace engine {

// A routine resumed on later frames: a C++20 coroutine that suspends with
//   co_await WaitFrame{};          resumes on the next frame
//   co_await WaitSeconds{0.5f};    resumes on the first frame at which 0.5 s of game time passed
// Routines run on the main thread only, started and resumed by a RoutineRunner.
struct WaitFrame {};
struct WaitSeconds {
  float seconds;
};

class Routine {
 public:
  struct promise_type {
    // Counted down in double: a float sum of sixty 1/60 s frames stays just above 1 s and would
    // resume a one-second wait a frame late.
    double secondsLeft = 0;
    bool waiting = false;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(compat::coroutine_handle<promise_type>::from_promise(*this));
    }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    compat::suspend_always await_transform(WaitFrame) {
      secondsLeft = 0;
      waiting = false;
      return {};
    }
    compat::suspend_always await_transform(WaitSeconds wait) {
      secondsLeft = wait.seconds;
      waiting = true;
      return {};
    }
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Identifies a started routine; 0 is "none".
using RoutineId = uint64_t;

// Owns the running routines. A routine belongs to an owner key (a behaviour) so that all of an
// owner's routines stop when it is destroyed.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the routine at once up to its first suspension (as a start call does), then keeps it.
  RoutineId Start(const void* owner, Routine routine, int64_t frame);
  void Stop(RoutineId id);
  void StopAllOwnedBy(const void* owner);
  bool IsRunning(RoutineId id) const;

  // Resumes every routine that suspended on an earlier frame and whose wait is over.
  // Exceptions thrown by a routine are rethrown here after the routine is dropped.
  void Tick(float deltaTime, int64_t frame);

  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    RoutineId id;
    const void* owner;
    Routine::Handle handle;
    int64_t suspendedFrame;
  };
  void Resume(Entry& entry, int64_t frame);
  void DropFinished();

  std::vector<Entry> entries_;
  std::vector<RoutineId> tickIds_;  // reused each Tick so that a frame allocates nothing
  RoutineId nextId_ = 1;
};

}  // namespace engine
