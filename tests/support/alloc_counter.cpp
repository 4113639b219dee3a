#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every form of the global new and delete is replaced, so that whatever a binary allocates
// with one form and frees with another meets the same allocator (a sanitizer's interceptor
// would otherwise see memory from its own new freed by this file's free).

namespace {
// Relaxed: only the count matters, and a benchmark's threads may allocate too.
std::atomic<long> g_total{0};
long g_started = 0;

void Count() { g_total.fetch_add(1, std::memory_order_relaxed); }

void* Allocate(std::size_t n) {
    Count();
    return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t al) {
    Count();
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
long Total() { return g_total.load(std::memory_order_relaxed); }
void Start() { g_started = Total(); }
long Stop() { return Total() - g_started; }
}  // namespace AllocCounter
