/*
 * Holds the one process-wide Time, built on the first call.
 */
#include "engine/core/time.h"

namespace engine {

Time& Time::Current() {
  static Time time;
  return time;
}

}  // namespace engine
