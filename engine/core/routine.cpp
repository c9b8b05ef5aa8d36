#include "engine/core/routine.h"

#include <algorithm>
#include <utility>

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) {
      handle_.destroy();
    }
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) {
    handle_.destroy();
  }
}

RoutineRunner::~RoutineRunner() {
  for (auto& entry : entries_) {
    if (entry.handle) {
      entry.handle.destroy();
    }
  }
}

RoutineId RoutineRunner::Start(const void* owner, Routine routine, int64_t frame) {
  Routine::Handle handle = routine.Release();
  if (!handle) {
    return 0;
  }
  RoutineId id = nextId_++;
  entries_.push_back({id, owner, handle, frame});
  // The entry may move when a routine starts another one, so resume through its id.
  Resume(entries_.back(), frame);
  DropFinished();
  return id;
}

void RoutineRunner::Resume(Entry& entry, int64_t frame) {
  Routine::Handle handle = entry.handle;
  RoutineId id = entry.id;
  handle.resume();
  // `entry` may dangle now if the routine started another one; find it again.
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) {
    return;
  }
  it->suspendedFrame = frame;
  if (handle.promise().error) {
    std::exception_ptr error = handle.promise().error;
    handle.destroy();
    it->handle = {};
    DropFinished();
    std::rethrow_exception(error);
  }
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& entry : entries_) {
    if (entry.id == id && entry.handle) {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
}

void RoutineRunner::StopAllOwnedBy(const void* owner) {
  for (auto& entry : entries_) {
    if (entry.owner == owner && entry.handle) {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [id](const Entry& e) { return e.id == id && e.handle && !e.handle.done(); });
}

void RoutineRunner::Tick(float deltaTime, int64_t frame) {
  // Routines started during this pass are appended and must wait for the next frame, so the
  // pass visits only the entries present at its start, by id (the vector may reallocate).
  tickIds_.clear();
  for (auto& entry : entries_) {
    tickIds_.push_back(entry.id);
  }
  for (size_t k = 0; k < tickIds_.size(); ++k) {
    RoutineId id = tickIds_[k];
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || !it->handle || it->handle.done() || it->suspendedFrame >= frame) {
      continue;
    }
    auto& promise = it->handle.promise();
    if (promise.waiting) {
      promise.secondsLeft -= deltaTime;
      // A microsecond of slack absorbs the rounding of float frame times and wait lengths.
      if (promise.secondsLeft > 1e-6) {
        continue;
      }
    }
    Resume(*it, frame);
  }
  DropFinished();
}

void RoutineRunner::DropFinished() {
  for (auto& entry : entries_) {
    if (entry.handle && entry.handle.done()) {
      entry.handle.destroy();
      entry.handle = {};
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine
