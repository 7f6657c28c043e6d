/*
 * Replaces every global operator new and delete so that each allocation passes through Taken and
 * each release through Given. These add or subtract the block's usable size, as malloc_usable_size
 * reports it rather than the size asked for, in one shared atomic total. Taken also raises a
 * shared peak whenever the total passes it. Mark sets the peak back to the current total, so
 * PeakSinceMark gives the highest rise since then. Both allocation paths (malloc and
 * aligned_alloc) release through free, so every delete form is handled alike.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_mark{0};

void* Taken(void* block)
{
    if (block != nullptr)
    {
        const int64_t size = static_cast<int64_t>(malloc_usable_size(block));
        // fetch_add returns the total before the add, so size is added back to get the total that
        // includes this block.
        const int64_t held = g_held.fetch_add(size) + size;
        int64_t peak = g_peak.load();
        // Loops only while this total still beats the stored peak; a failed compare_exchange_weak
        // reloads peak, so a higher peak stored by another thread ends the loop, and a spurious
        // failure retries.
        while (held > peak && !g_peak.compare_exchange_weak(peak, held))
        {
        }
    }
    return block;
}

void Given(void* block) noexcept
{
    if (block == nullptr)
        return;
    g_held.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)));
    std::free(block);
}

void* Allocate(std::size_t size)
{
    // A size of 0 is asked as 1 so that an empty request still gets a non-null block, which
    // operator new must return.
    return Taken(std::malloc(size == 0 ? 1 : size));
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment: 10 bytes at alignment 64
    // rounds to 64, and 0 rounds to 0, which is then raised to one whole alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    return Taken(std::aligned_alloc(align, rounded == 0 ? align : rounded));
}

} // namespace

namespace HeapPeak
{

int64_t Held()
{
    return g_held.load();
}

void Mark()
{
    g_mark = g_held.load();
    // The peak starts at the mark, so PeakSinceMark reads 0 until the total rises past it.
    g_peak = g_mark.load();
}

int64_t PeakSinceMark()
{
    return g_peak.load() - g_mark.load();
}

} // namespace HeapPeak

void* operator new(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* block = AllocateAligned(size, alignment))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    if (void* block = AllocateAligned(size, alignment))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept
{
    Given(block);
}
void operator delete[](void* block) noexcept
{
    Given(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Given(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Given(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Given(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Given(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Given(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Given(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Given(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Given(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Given(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Given(block);
}
