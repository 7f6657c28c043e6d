#pragma once

// A set of pointers in one array: open addressing with linear probing, at
// most half full, a removed slot filled again by shifting the rest of its
// run back. A lookup reads one slot, mostly, where a node-based set reads a
// bucket and then a node elsewhere in memory; and a caller walking a list
// of pointers can fetch the slot of the next one ahead of time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Misc
{

template <class T> class CPointerSet
{
public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // Whether it was not held yet.
    bool insert(T* pointer)
    {
        if (m_slots.size() / 2 < m_count + 1)
            Grow();
        size_t at = Home(pointer);
        for (; m_slots[at] != nullptr; at = Next(at))
        {
            if (m_slots[at] == pointer)
                return false;
        }
        m_slots[at] = pointer;
        ++m_count;
        return true;
    }
    bool contains(const T* pointer) const { return Find(pointer) != kMissing; }
    // Whether it was held.
    bool erase(const T* pointer)
    {
        size_t hole = Find(pointer);
        if (hole == kMissing)
            return false;
        // Each later slot of the run moves back into the hole when its home
        // is not between the hole and itself (cyclically).
        const size_t mask = m_slots.size() - 1;
        for (size_t next = Next(hole); m_slots[next] != nullptr; next = Next(next))
        {
            if (((next - Home(m_slots[next])) & mask) >= ((next - hole) & mask))
            {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = nullptr;
        --m_count;
        return true;
    }
    // Starts reading the slot a lookup of the pointer begins at.
    void prefetch(const T* pointer) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(pointer)]);
    }
    // Room for the count of pointers without growing, made at once.
    void reserve(size_t count)
    {
        size_t slots = m_slots.empty() ? 16 : m_slots.size();
        while (slots / 2 < count)
            slots *= 2;
        if (slots != m_slots.size())
            Rehash(slots);
    }
    // The slots keep their size.
    void clear()
    {
        if (m_count == 0)
            return;
        for (T*& slot : m_slots)
            slot = nullptr;
        m_count = 0;
    }
    template <class F> void for_each(F&& f) const
    {
        for (T* slot : m_slots)
        {
            if (slot != nullptr)
                f(slot);
        }
    }

private:
    static constexpr size_t kMissing = SIZE_MAX;

    size_t Home(const T* pointer) const
    {
        // Objects lie at least 16 bytes apart; the multiply spreads the rest
        // of the address over the high bits, which pick the slot.
        const uint64_t mixed =
            (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed >> m_shift);
    }
    size_t Next(size_t at) const { return (at + 1) & (m_slots.size() - 1); }
    size_t Find(const T* pointer) const
    {
        if (m_count == 0)
            return kMissing;
        for (size_t at = Home(pointer); m_slots[at] != nullptr; at = Next(at))
        {
            if (m_slots[at] == pointer)
                return at;
        }
        return kMissing;
    }
    void Grow() { Rehash(m_slots.empty() ? 16 : m_slots.size() * 2); }
    // Puts every pointer into a table of `size` slots (a power of two).
    void Rehash(size_t size)
    {
        std::vector<T*> old(size, nullptr);
        old.swap(m_slots);
        m_shift = 64;
        for (size_t slots = m_slots.size(); slots > 1; slots /= 2)
            --m_shift;
        for (T* pointer : old)
        {
            if (pointer == nullptr)
                continue;
            size_t at = Home(pointer);
            while (m_slots[at] != nullptr)
                at = Next(at);
            m_slots[at] = pointer;
        }
    }

    std::vector<T*> m_slots;
    size_t m_count = 0;
    // 64 less the bits of a slot's number.
    unsigned m_shift = 64;
};

} // namespace Misc
