#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

// Every form of the global new and delete is replaced, so that whatever a binary allocates
// with one form and frees with another meets the same allocator (a sanitizer's interceptor
// would otherwise see memory from its own new freed by this file's free).

namespace {
bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t n) {
    if (g_counting) ++g_allocations;
    return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t al) {
    if (g_counting) ++g_allocations;
    const auto a = static_cast<std::size_t>(al);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(a, ((n ? n : 1) + a - 1) / a * a);
}

void* OrAbort(void* p) {
    if (!p) std::abort();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return OrAbort(Allocate(n)); }
void* operator new[](std::size_t n) { return OrAbort(Allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return OrAbort(AllocateAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return OrAbort(AllocateAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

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
