#pragma once

namespace app {

// C++ heap allocations made so far by this process (debug builds replace operator new to count
// them; the overlay shows the difference over a frame).
long AllocationsSoFar();

}  // namespace app
