#pragma once
// Counts heap allocations made between Start and Stop. A test binary that uses it lists
// alloc_counter.cpp among its sources: that file replaces operator new for the whole binary.

namespace AllocCounter {
void Start();
/// Allocations since Start.
long Stop();
}  // namespace AllocCounter
