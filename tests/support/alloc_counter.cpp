#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    std::abort();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace AllocCounter {
void Start() {
    g_allocations = 0;
    g_counting = true;
}
long Stop() {
    g_counting = false;
    return g_allocations;
}
}  // namespace AllocCounter
