#pragma once

// Heap allocations made so far by this benchmark program: every global operator new, and the
// physics and navigation libraries' own allocators. A program counts once it has
// bench/support/heap_counter.cpp among its sources (see bench/CMakeLists.txt).
long HeapAllocations();
