/*
 * Replaces the global operator new and delete so that their blocks pass through Take and Give,
 * which keep a running total and its peak. Making a PeakMemory sets the one shared peak back to
 * the present total, so the lives of two meters must not overlap. Bytes then tells how far the
 * peak rose above that start.
 */
#include "support/PeakMemory.h"

#include <malloc.h>
#ifdef _WIN32
#define malloc_usable_size _msize
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace tesselvar::test {

namespace {

std::atomic<std::uint64_t> held{0};
std::atomic<std::uint64_t> peak{0};

void* Take(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    // Counts the block's usable size, not the size asked for: Give can get the same figure back
    // from the pointer alone.
    const std::uint64_t now = held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::uint64_t seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored a peak at
    // least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}

void Give(void* p) noexcept
{
    if (!p)
        return;
    held.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

std::uint64_t HeldBytes() { return held.load(); }

PeakMemory::PeakMemory() : start_(held.load()) { peak.store(start_); }

std::uint64_t PeakMemory::Bytes() const { return peak.load() - std::min(start_, peak.load()); }

}  // namespace tesselvar::test

// Every test program counts through these.
void* operator new(std::size_t size) { return tesselvar::test::Take(size); }
void* operator new[](std::size_t size) { return tesselvar::test::Take(size); }
void operator delete(void* p) noexcept { tesselvar::test::Give(p); }
void operator delete[](void* p) noexcept { tesselvar::test::Give(p); }
void operator delete(void* p, std::size_t) noexcept { tesselvar::test::Give(p); }
void operator delete[](void* p, std::size_t) noexcept { tesselvar::test::Give(p); }
