#include "world/storage/EntityIdCache.h"

#include <cstring>

const CWorldIdIndex::SEntry* CEntityIdCache::Find(const CWorldIdIndex& index, std::string_view id)
{
    if (id.data() == nullptr || id.size() > kCopied)
        return index.Find(id);
    Fit(index);
    const auto changes = static_cast<uint32_t>(index.GetChanges() - m_firstChanges + 1);
    if (Holds(m_recent, id, changes))
        return m_recent.entry;
    // Another id: the one before goes into the slots while still current.
    if (!m_recentStored && m_recent.changes == changes)
    {
        Store(m_recent);
        m_recentStored = true;
    }
    if (m_newestFill == changes)
    {
        const SSlot* slots = SlotsOf(id.data());
        for (int pair = 0; pair < 2; ++pair)
        {
            if (Holds(slots[pair], id, changes))
            {
                m_recent = slots[pair];
                m_recentStored = true;
                return m_recent.entry;
            }
        }
    }
    const CWorldIdIndex::SEntry* entry = index.Find(id);
    if (entry != nullptr)
    {
        m_recent.text = id.data();
        m_recent.entry = entry;
        m_recent.changes = changes;
        m_recent.size = static_cast<uint32_t>(id.size());
        std::memcpy(m_recent.copy, id.data(), id.size());
        m_recentStored = false;
    }
    return entry;
}

void CEntityIdCache::Store(const SSlot& answer)
{
    SSlot* slots = SlotsOf(answer.text);
    // The newer of the two stays: the older one goes.
    if (slots[0].changes == answer.changes && slots[0].text != nullptr)
        slots[1] = slots[0];
    slots[0] = answer;
    m_newestFill = answer.changes;
}

CEntityIdCache::SSlot* CEntityIdCache::SlotsOf(const char* text)
{
    // Lua strings lie at least 8 bytes apart; the multiply spreads the
    // rest of the address over the places.
    const uint64_t place = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text) >> 3);
    const uint64_t mixed = place * 0x9E3779B97F4A7C15ull;
    return &m_slots[static_cast<size_t>(mixed >> 32) & (m_slots.size() - 2)];
}

void CEntityIdCache::Fit(const CWorldIdIndex& index)
{
    // Counted from the first change seen, so that a slot's 32 bits hold it;
    // past that, and for another index, start again.
    const bool recount = m_index != &index || index.GetChanges() - m_firstChanges >= UINT32_MAX;
    const size_t needed = index.GetCount() * kSlotsPerEntity;
    const bool small = m_slots.size() < needed && m_slots.size() < kMostSlots;
    if (!recount && !small && !m_slots.empty())
        return;
    size_t wanted = m_slots.empty() ? kFewestSlots : m_slots.size();
    while (wanted < needed && wanted < kMostSlots)
        wanted *= 2;
    m_slots.assign(wanted, SSlot{});
    m_index = &index;
    m_firstChanges = index.GetChanges();
    // Counts start again: nothing kept from before may look current.
    m_newestFill = 0;
    m_recent = SSlot{};
    m_recentStored = false;
}
