#pragma once

// Memory for the nodes of one collection's table. A world holds entities by
// the ten thousand, each in a node of over a kilobyte: taken one by one
// from the general heap they cost a search of its free lists each and end
// up scattered among the heap's small blocks. The pool carves the nodes
// one after another out of blocks of its own, so that entities made in a
// row lie in a row, and gives a block back as soon as none of its nodes is
// in use (keeping one empty block, so that a collection that makes and
// destroys one entity at a time does not take and return a block each
// time).
//
// A pool may be told to keep more of its emptied blocks, up to a number of
// bytes: a world that is cleared and built again then takes its nodes from
// the blocks the last one left, instead of giving them back to the heap and
// faulting in fresh memory for the next. Blocks past that bound go back as
// they empty.
//
// CEntityNodeAllocator hands the table's nodes to the pool; anything else
// the table asks for (an allocation of another size or of several objects)
// goes to the general heap. A pool serves one table and one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class CEntityNodePool
{
public:
    // Emptied blocks are kept while the kept ones hold at most `keptBytes`
    // (one is kept whatever its size).
    explicit CEntityNodePool(size_t keptBytes = 0) : m_keptBound(keptBytes) {}
    // Every slot has been given back by then.
    ~CEntityNodePool();
    CEntityNodePool(const CEntityNodePool&) = delete;
    CEntityNodePool& operator=(const CEntityNodePool&) = delete;

    // A slot of the size the pool serves; the first request sets the size
    // and the alignment (that of a pointer at least, of max_align_t at
    // most). Null when the size is not the pool's or the alignment is more
    // than a slot has: the caller then uses the general heap.
    void* Allocate(size_t size, size_t alignment);
    // A key that orders the slots in use about as they were handed out:
    // by when their block was taken into use, then by their place in it.
    // Blocks lie wherever the heap puts them, so addresses do not.
    uint64_t OrderOf(const void* slot) const;
    // Whether Allocate serves requests of the size and alignment.
    bool Serves(size_t size, size_t alignment) const { return size == m_size && alignment <= m_alignment; }
    // Gives back a slot Allocate gave.
    void Release(void* slot);

    // The blocks held now, the empty ones kept included, and the bytes of
    // the empty ones (for tests).
    size_t GetBlockCount() const { return m_blocks; }
    size_t GetKeptBytes() const { return m_keptBytes; }

private:
    struct SBlock;
    // Blocks start on this, and no slot is aligned further.
    static constexpr size_t kAlignment = alignof(std::max_align_t);

    SBlock* NewBlock();
    void Open(SBlock* block);
    void Close(SBlock* block);
    void Free(SBlock* block);
    void PrefetchNext(SBlock* block) const;
    size_t BytesOf(const SBlock* block) const;

    // The slot size served (0 before the first request), the slots'
    // alignment, and the stride of the slots, their block's address in
    // front of each, in a header of the alignment (a node as most tables'
    // are, aligned as a pointer, pays 8 bytes for it, not 16).
    size_t m_size = 0;
    size_t m_alignment = 0;
    size_t m_stride = 0;
    // Blocks with a free or uncarved slot, most recently opened first.
    SBlock* m_open = nullptr;
    // Empty blocks kept for the next slots, linked by `next`, most recently
    // emptied first, and the bytes they hold.
    SBlock* m_spare = nullptr;
    size_t m_keptBytes = 0;
    size_t m_keptBound = 0;
    size_t m_blocks = 0;
    // Blocks taken into use so far, for OrderOf; a block's slots are
    // counted in the bits below.
    uint64_t m_taken = 0;
    static constexpr unsigned kSlotIndexBits = 16;
};

template <class T> class CEntityNodeAllocator
{
public:
    using value_type = T;

    explicit CEntityNodeAllocator(CEntityNodePool* pool) noexcept : m_pool(pool) {}
    template <class U>
    CEntityNodeAllocator(const CEntityNodeAllocator<U>& other) noexcept : m_pool(other.GetPool())
    {
    }

    T* allocate(size_t count)
    {
        if (count == 1 && m_pool != nullptr)
        {
            if (void* slot = m_pool->Allocate(sizeof(T), alignof(T)))
                return static_cast<T*>(slot);
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count == 1 && m_pool != nullptr && m_pool->Serves(sizeof(T), alignof(T)))
            m_pool->Release(pointer);
        else
            std::allocator<T>().deallocate(pointer, count);
    }

    CEntityNodePool* GetPool() const noexcept { return m_pool; }
    template <class U> bool operator==(const CEntityNodeAllocator<U>& other) const noexcept
    {
        return m_pool == other.GetPool();
    }
    template <class U> bool operator!=(const CEntityNodeAllocator<U>& other) const noexcept
    {
        return m_pool != other.GetPool();
    }

private:
    CEntityNodePool* m_pool;
};
