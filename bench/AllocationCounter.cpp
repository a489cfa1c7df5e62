/*
 * Replaces the global operator new and delete with malloc and free, adding one to a shared atomic
 * counter at each new.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> Allocations{0};
}

std::size_t AllocationCount()
{
    return Allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here as if memory had run out, so zero asks for
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
