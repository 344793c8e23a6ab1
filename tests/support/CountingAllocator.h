#pragma once
// Replaces the global allocator with one that counts, for the tests that prove a frame allocates nothing.
// Include it in exactly one file of a test binary of its own (files named *_alloc_test.cpp).
#include <atomic>
#include <cstdlib>
#include <new>

namespace counting_allocator {
// Allocations made while counting is on (always on unless a test switches it).
inline std::atomic<long> g_allocations{0};
inline std::atomic<bool> g_counting{true};
} // namespace counting_allocator

void* operator new(std::size_t size) {
    using namespace counting_allocator;
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
