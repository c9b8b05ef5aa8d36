#pragma once

#include <string>

// The global operator new of a test program that links allocation_probe.cpp counts the calls
// made while the probe is armed and keeps the call stacks of the first few, so that a test can
// say which function allocated. Single-threaded use.
namespace integration::allocation_probe {

// Starts counting from zero (and recording call stacks) until Disarm.
void Arm();
void Disarm();
// Allocations counted since the last Arm.
long Count();
// The recorded call stacks, one block per allocation, demangled where the program's symbols
// allow (link with -rdynamic); empty when nothing was recorded.
std::string RecordedStacks();

}  // namespace integration::allocation_probe
