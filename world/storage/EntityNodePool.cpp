#include "world/storage/EntityNodePool.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// A block: this header, then its slots. Each slot holds its block's
// address, then the node.
struct CEntityNodePool::SBlock
{
    SBlock* previous;
    SBlock* next;
    // Slots given back, each holding the next one's address.
    void* freed;
    // When the block was last taken into use, empty, among the pool's.
    uint64_t taken;
    // Slots in use, slots carved so far, slots the block has.
    size_t used;
    size_t carved;
    size_t capacity;
    bool open;

    // The header's size, rounded up so that the slots stay aligned.
    static constexpr size_t HeaderSize()
    {
        return (sizeof(SBlock) + kAlignment - 1) / kAlignment * kAlignment;
    }
    unsigned char* Slots() { return reinterpret_cast<unsigned char*>(this) + HeaderSize(); }
    const unsigned char* Slots() const { return reinterpret_cast<const unsigned char*>(this) + HeaderSize(); }
};

namespace
{
// Under the address sanitizer a slot given back is poisoned, all but the
// word that links it to the next free one, so that a pointer kept into a
// node or entity that was destroyed is caught (the pool keeps the memory,
// so the sanitizer would not see it go); a slot handed out is whole again.
void PoisonFreed(void* node, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    if (size > sizeof(void*))
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(node) + sizeof(void*), size - sizeof(void*));
#else
    (void)node;
    (void)size;
#endif
}

void UnpoisonTaken(void* node, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(node, size);
#else
    (void)node;
    (void)size;
#endif
}

// The first block has room for a few nodes; each next one for twice as
// many, up to the largest.
constexpr size_t kFirstSlots = 4;
constexpr size_t kMostSlots = 128;
constexpr size_t kCacheLine = 64;
} // namespace

CEntityNodePool::~CEntityNodePool()
{
    while (m_spare != nullptr)
    {
        SBlock* next = m_spare->next;
        std::free(m_spare);
        m_spare = next;
    }
    // Blocks still in use belong to nodes nobody gave back; they are left
    // as they are rather than freed under them.
}

void* CEntityNodePool::Allocate(size_t size, size_t alignment)
{
    if (m_size == 0)
    {
        if (alignment > kAlignment)
            return nullptr;
        m_size = size;
        m_alignment = alignment < sizeof(SBlock*) ? sizeof(SBlock*) : alignment;
        // In front of each node, so that a slot finds its block.
        m_stride = m_alignment + (size + m_alignment - 1) / m_alignment * m_alignment;
    }
    else if (!Serves(size, alignment))
        return nullptr;
    SBlock* block = m_open;
    if (block == nullptr)
    {
        if (m_spare != nullptr)
        {
            block = m_spare;
            m_spare = block->next;
            m_keptBytes -= BytesOf(block);
        }
        else if ((block = NewBlock()) == nullptr)
            throw std::bad_alloc();
        block->taken = ++m_taken;
        Open(block);
    }
    unsigned char* slot;
    if (block->freed != nullptr)
    {
        slot = static_cast<unsigned char*>(block->freed);
        block->freed = *reinterpret_cast<void**>(slot + m_alignment);
    }
    else
    {
        slot = block->Slots() + block->carved * m_stride;
        *reinterpret_cast<SBlock**>(slot) = block;
        ++block->carved;
    }
    ++block->used;
    if (block->used == block->capacity)
        Close(block);
    else
        PrefetchNext(block);
    UnpoisonTaken(slot + m_alignment, m_size);
    return slot + m_alignment;
}

void CEntityNodePool::PrefetchNext(SBlock* block) const
{
    // The slot the next request takes, for writing: a node is built over
    // a kilobyte or more of memory that a large world has long pushed out
    // of the cache, and its constructors would wait for every line.
    const unsigned char* next = block->freed != nullptr ? static_cast<const unsigned char*>(block->freed)
                                                        : block->Slots() + block->carved * m_stride;
    for (size_t line = 0; line < m_stride; line += kCacheLine)
        __builtin_prefetch(next + line, 1, 3);
}

void CEntityNodePool::Release(void* pointer)
{
    if (pointer == nullptr)
        return;
    unsigned char* slot = static_cast<unsigned char*>(pointer) - m_alignment;
    SBlock* block = *reinterpret_cast<SBlock**>(slot);
    *reinterpret_cast<void**>(pointer) = block->freed;
    PoisonFreed(pointer, m_size);
    block->freed = slot;
    --block->used;
    if (block->used == 0)
    {
        Close(block);
        // An empty block starts afresh: its slots are carved in order again.
        block->freed = nullptr;
        block->carved = 0;
        const size_t bytes = BytesOf(block);
        if (m_spare == nullptr || m_keptBytes + bytes <= m_keptBound)
        {
            block->next = m_spare;
            m_spare = block;
            m_keptBytes += bytes;
        }
        else
            Free(block);
    }
    else if (!block->open)
        Open(block);
}

uint64_t CEntityNodePool::OrderOf(const void* pointer) const
{
    const unsigned char* slot = static_cast<const unsigned char*>(pointer) - m_alignment;
    const SBlock* block = *reinterpret_cast<SBlock* const*>(slot);
    static_assert(kMostSlots <= (size_t(1) << kSlotIndexBits), "a block's slots are counted in the low bits");
    const auto index = static_cast<uint64_t>(slot - block->Slots()) / m_stride;
    return block->taken << kSlotIndexBits | index;
}

size_t CEntityNodePool::BytesOf(const SBlock* block) const
{
    return SBlock::HeaderSize() + block->capacity * m_stride;
}

CEntityNodePool::SBlock* CEntityNodePool::NewBlock()
{
    size_t capacity = kFirstSlots;
    for (size_t held = m_blocks; held > 0 && capacity < kMostSlots; --held)
        capacity *= 2;
    void* memory = std::malloc(SBlock::HeaderSize() + capacity * m_stride);
    if (memory == nullptr)
        return nullptr;
    auto* block = new (memory) SBlock{nullptr, nullptr, nullptr, 0, 0, 0, capacity, false};
    ++m_blocks;
    return block;
}

void CEntityNodePool::Open(SBlock* block)
{
    block->open = true;
    block->previous = nullptr;
    block->next = m_open;
    if (m_open != nullptr)
        m_open->previous = block;
    m_open = block;
}

void CEntityNodePool::Close(SBlock* block)
{
    if (!block->open)
        return;
    block->open = false;
    if (block->previous != nullptr)
        block->previous->next = block->next;
    else
        m_open = block->next;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    block->previous = block->next = nullptr;
}

void CEntityNodePool::Free(SBlock* block)
{
    --m_blocks;
    std::free(block);
}
