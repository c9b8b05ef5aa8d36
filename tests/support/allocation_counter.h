#pragma once

// Global allocations made by this test program so far. A program that includes
// tests/support/allocation_counter.cpp in its sources (looptrap_count_allocations in CMake)
// replaces the global operator new and delete to count them.
long AllocationCount();
