#include "world/storage/WorldIdIndex.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>

namespace
{
// The table is at most half full: a walk that finds nothing then reads
// two or three slots on average, mostly in one cache line.
constexpr size_t kFewestSlots = 16;

size_t SlotsFor(size_t count)
{
    size_t slots = kFewestSlots;
    while (slots / 2 < count)
        slots *= 2;
    return slots;
}
} // namespace

uint32_t CWorldIdIndex::Insert(std::string_view id, const SEntry& entry, bool ifAbsent)
{
    if (m_slots.size() / 2 < m_count + 1)
        Grow(SlotsFor(m_count + 1));
    const uint64_t hash = Hash(id);
    const size_t mask = m_slots.size() - 1;
    size_t at = Home(hash);
    for (; m_slots[at] != 0; at = (at + 1) & mask)
    {
        if (!ifAbsent || !SameHash(m_slots[at], hash))
            continue;
        const SStored& stored = m_stored[PlaceOf(m_slots[at])];
        if (stored.entry.holder == entry.holder && Holds(stored, id))
            return kNoEntry;
    }
    const uint32_t place = NewPlace();
    m_stored[place] = SStored{entry, id.data(), static_cast<uint32_t>(id.size()), HighOf(hash)};
    m_slots[at] = Slot(HighOf(hash), place);
    ++m_count;
    ++m_changes;
    return place;
}

uint32_t CWorldIdIndex::NewPlace()
{
    if (m_free != kNone)
    {
        const uint32_t place = m_free;
        m_free = m_stored[place].highOrNext;
        return place;
    }
    m_stored.emplace_back();
    return static_cast<uint32_t>(m_stored.size() - 1);
}

void CWorldIdIndex::Remove(std::string_view id, const IWorldMap* holder)
{
    if (m_count == 0)
        return;
    const uint64_t hash = Hash(id);
    const size_t mask = m_slots.size() - 1;
    size_t at = Home(hash);
    for (;; at = (at + 1) & mask)
    {
        if (m_slots[at] == 0)
            return;
        if (!SameHash(m_slots[at], hash))
            continue;
        const SStored& stored = m_stored[PlaceOf(m_slots[at])];
        if (stored.entry.holder == holder && Holds(stored, id))
            break;
    }
    RemoveSlot(at);
}

void CWorldIdIndex::Remove(const SEntry& entry)
{
    // The entry is the first member of its stored record.
    static_assert(std::is_standard_layout_v<SStored> && offsetof(SStored, entry) == 0);
    const auto& stored = reinterpret_cast<const SStored&>(entry);
    const auto place = static_cast<uint32_t>(&stored - m_stored.data());
    const size_t mask = m_slots.size() - 1;
    for (size_t at = Home(Slot(stored.highOrNext, place)); m_slots[at] != 0; at = (at + 1) & mask)
    {
        if (PlaceOf(m_slots[at]) == place)
        {
            RemoveSlot(at);
            return;
        }
    }
}

void CWorldIdIndex::RemoveHolder(const IWorldMap* holder)
{
    size_t removed = 0;
    for (size_t place = 0; place < m_stored.size(); ++place)
    {
        SStored& stored = m_stored[place];
        if (stored.size == kFreed || stored.entry.holder != holder)
            continue;
        stored.size = kFreed;
        stored.highOrNext = m_free;
        m_free = static_cast<uint32_t>(place);
        ++removed;
    }
    if (removed == 0)
        return;
    m_count -= removed;
    ++m_changes;
    // The rest are filed again.
    Rehash(m_slots.size());
}

void CWorldIdIndex::RemoveSlot(size_t at)
{
    const size_t mask = m_slots.size() - 1;
    const uint32_t place = PlaceOf(m_slots[at]);
    m_stored[place].size = kFreed;
    m_stored[place].highOrNext = m_free;
    m_free = place;
    // The rest of the run moves back over the hole, each slot as far as its
    // home allows, so that every walk still reaches its id before a gap.
    size_t hole = at;
    for (size_t next = (hole + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask)
    {
        const size_t home = Home(m_slots[next]);
        // The slot may fill the hole when its home is not between the hole
        // and the slot (cyclically).
        if (((next - home) & mask) >= ((next - hole) & mask))
        {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = 0;
    --m_count;
    ++m_changes;
}

const CWorldIdIndex::SEntry* CWorldIdIndex::Find(std::string_view id, const IWorldMap* holder) const
{
    if (m_count == 0)
        return nullptr;
    const uint64_t hash = Hash(id);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = Home(hash); m_slots[at] != 0; at = (at + 1) & mask)
    {
        if (!SameHash(m_slots[at], hash))
            continue;
        const SStored& stored = m_stored[PlaceOf(m_slots[at])];
        if (stored.entry.holder == holder && Holds(stored, id))
            return &stored.entry;
    }
    return nullptr;
}

const CWorldIdIndex::SEntry* CWorldIdIndex::Find(std::string_view id) const
{
    if (m_count == 0)
        return nullptr;
    const uint64_t hash = Hash(id);
    const size_t mask = m_slots.size() - 1;
    const SEntry* first = nullptr;
    for (size_t at = Home(hash); m_slots[at] != 0; at = (at + 1) & mask)
    {
        if (!SameHash(m_slots[at], hash))
            continue;
        const SStored& stored = m_stored[PlaceOf(m_slots[at])];
        if ((first == nullptr || stored.entry.rank < first->rank) && Holds(stored, id))
            first = &stored.entry;
    }
    return first;
}

void CWorldIdIndex::Clear()
{
    ++m_changes;
    // Every slot is empty already when every entry was removed.
    if (m_count != 0)
        std::fill(m_slots.begin(), m_slots.end(), 0);
    m_stored.clear();
    m_free = kNone;
    m_count = 0;
}

void CWorldIdIndex::Reserve(size_t count)
{
    if (count > m_stored.capacity())
    {
        // The entries move.
        m_stored.reserve(count);
        ++m_changes;
    }
    if (m_slots.size() / 2 < count)
        Grow(SlotsFor(count));
}

void CWorldIdIndex::Grow(size_t slotCount)
{
    // A slot holds the high bits of its hash, which pick its home, so the
    // slots are filed again as they lie in the old array, without reading
    // an entry. The old array is read in its order and, when the size
    // doubles (an insert's growth), a slot's new home is its old one or that
    // plus the old size: the writes go along two places in the new array
    // instead of all over it, which for a large world is mostly out of the
    // cache.
    std::vector<uint64_t> old(slotCount, 0);
    old.swap(m_slots);
    const size_t mask = slotCount - 1;
    for (const uint64_t slot : old)
    {
        if (slot == 0)
            continue;
        size_t at = Home(slot);
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void CWorldIdIndex::Rehash(size_t slotCount)
{
    m_slots.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t place = 0; place < m_stored.size(); ++place)
    {
        const SStored& stored = m_stored[place];
        if (stored.size == kFreed)
            continue;
        const uint64_t slot = Slot(stored.highOrNext, static_cast<uint32_t>(place));
        size_t at = Home(slot);
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}
