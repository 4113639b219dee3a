#pragma once
// Counts heap allocations made between Start and Stop (the test binary replaces operator new).

namespace AllocCounter {
void Start();
/// Allocations since Start.
long Stop();
}  // namespace AllocCounter
