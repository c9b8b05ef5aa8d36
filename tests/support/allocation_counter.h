#pragma once

#include <string>

// Heap allocations made by this program so far: every global operator new, and in a program
// that also counts the libraries, every allocation of the physics (Bullet) and navigation
// (Recast, Detour) libraries through their allocator hooks. A program counts once CMake's
// looptrap_count_allocations(TARGET [LIBRARIES]) has added the counter to its sources.
long AllocationCount();

// While tracing, the call stacks of the first few allocations are kept, so that a test can say
// which function allocated. Single-threaded use. StartTracing forgets what an earlier trace
// kept.
void StartTracingAllocations();
void StopTracingAllocations();
// One block per traced allocation, demangled where the program's symbols allow (link with
// -rdynamic); empty when nothing was traced.
std::string TracedAllocationStacks();

// For the library hooks: counts (and traces) one allocation made outside operator new.
void CountAllocation();
