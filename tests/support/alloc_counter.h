#pragma once
// Counts the program's heap allocations. A test or benchmark binary that uses it lists
// alloc_counter.cpp among its sources: that file replaces operator new for the whole binary.

namespace AllocCounter {
/// Heap allocations made since the program started.
long Total();
void Start();
/// Allocations since Start.
long Stop();
}  // namespace AllocCounter
