#pragma once

// Global allocations made by this test program so far (operator new is replaced here).
long AllocationCount();
