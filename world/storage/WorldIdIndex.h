#pragma once

// The ids of the entities of several collections in one table, so that an
// id is found with one hash lookup whatever collection holds it. The
// collections file their entities here as they store and destroy them; the
// keys view the collections' own keys. Worlds read from files may hold one
// id in several collections: the index keeps every holder, and a lookup
// across the collections answers the holder first in the search order.
//
// The table is open addressing with linear probing over slots of eight
// bytes: 32 bits of the id's hash and the place of the entry in a separate
// array of entries. A probe reads the slots only, mostly one cache line of
// them; an entry, and the id's text, are read only where the 32 bits match.
// The slots of one id lie in one run between empty slots, so "is it held"
// and "file it" are one walk. A removed slot is filled again by shifting
// the rest of its run back, so no marks of removed slots pile up.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class IWorldMap;

namespace Misc::World
{
class IEntityInterface;
}

class CWorldIdIndex
{
public:
    struct SEntry
    {
        IWorldMap* holder;
        // The holder's own entity type, and the same entity as its interface
        // (reaching the interface, a virtual base, would read the entity).
        void* entity;
        Misc::World::IEntityInterface* face;
        // The holder's place in the search order.
        uint32_t rank;
        // What the holder has noted of where it keeps the entity (0:
        // nothing), and where: a position in a table of its own (a tree
        // position, copied in as it is), so that taking the entity out
        // needs no search of that table.
        uint8_t placed = 0;
        alignas(void*) unsigned char place[sizeof(void*)] = {};
    };
    // Names an entry for EntryAt while it is held.
    static constexpr uint32_t kNoEntry = UINT32_MAX;

    CWorldIdIndex() = default;
    CWorldIdIndex(const CWorldIdIndex&) = delete;
    CWorldIdIndex& operator=(const CWorldIdIndex&) = delete;

    // The id must stay valid until it is removed again. Answers the new
    // entry's name for EntryAt.
    uint32_t Add(std::string_view id, const SEntry& entry) { return Insert(id, entry, false); }
    // Adds the entry unless its holder holds the id already, in one walk of
    // the table; whether it added, and the new entry's name in `added`.
    bool AddIfAbsent(std::string_view id, const SEntry& entry, uint32_t* added = nullptr)
    {
        const uint32_t name = Insert(id, entry, true);
        if (added != nullptr)
            *added = name;
        return name != kNoEntry;
    }
    // The entry of a name Add or AddIfAbsent answered, for its holder to
    // note its place; valid until an entry is added or removed.
    SEntry& EntryAt(uint32_t entry) { return m_stored[entry].entry; }
    // The same id's text now lies at `text`: for a holder whose key moved.
    void Rekey(uint32_t entry, const char* text) { m_stored[entry].text = text; }
    // Starts reading the slot where a walk for the id begins, for a caller
    // that has other work to do before it files or finds the id: a large
    // table's slots are mostly out of the cache.
    void Prefetch(std::string_view id) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(Hash(id))]);
    }
    // The holder's entry of the id; nothing when it has none.
    void Remove(std::string_view id, const IWorldMap* holder);
    // An entry Find answered, without hashing its id again.
    void Remove(const SEntry& entry);
    // Every entry of the holder, in one pass over the entries and the
    // slots (no id is hashed again): for a holder with a good part of them.
    void RemoveHolder(const IWorldMap* holder);
    // The holder's entry of the id; null when it has none.
    const SEntry* Find(std::string_view id, const IWorldMap* holder) const;
    // The entry of the first holder in the search order; null when none
    // holds the id.
    const SEntry* Find(std::string_view id) const;
    size_t GetCount() const { return m_count; }
    // The table keeps its size for the next entries.
    void Clear();
    // Room for the count of entries without growing.
    void Reserve(size_t count);
    // A count of the entries added and removed, so that what was found can
    // be kept until it changes. Entries never move while no entry is added
    // or removed: an entry moves only when the array of entries grows, and
    // that happens as one is added.
    uint64_t GetChanges() const { return m_changes; }

    // The slots the table has now (for tests: growth and the clear).
    size_t GetSlotCount() const { return m_slots.size(); }

private:
    // An entry and what finds it again: the id's text, and the high half
    // of its hash, which picks its slot (the low half would only settle the
    // rare ids whose high halves are the same, which the text settles
    // anyway). A freed entry has the size kFreed and holds the place of the
    // next freed one in place of the hash.
    struct SStored
    {
        SEntry entry;
        const char* text;
        uint32_t size;
        uint32_t highOrNext;
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint32_t kFreed = UINT32_MAX;

    static uint64_t Hash(std::string_view id) { return std::hash<std::string_view>()(id); }
    static uint32_t HighOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    // The slot: the high 32 bits of the hash, and the entry's place plus
    // one in the low ones; 0 is an empty slot. The home slot comes from the
    // same 32 bits, so that moving a slot back never reads its entry.
    static uint64_t Slot(uint32_t high, uint32_t place)
    {
        return static_cast<uint64_t>(high) << 32 | (static_cast<uint64_t>(place) + 1);
    }
    static uint32_t PlaceOf(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }
    static bool SameHash(uint64_t slot, uint64_t hash) { return (slot ^ hash) >> 32 == 0; }
    size_t Home(uint64_t hashOrSlot) const
    {
        return static_cast<size_t>(hashOrSlot >> 32) & (m_slots.size() - 1);
    }
    // Whether the stored entry is of the id, whose slot matched its hash.
    static bool Holds(const SStored& stored, std::string_view id)
    {
        return stored.size == id.size() && std::string_view(stored.text, stored.size) == id;
    }

    // The new entry's name; kNoEntry when ifAbsent and the holder has one.
    uint32_t Insert(std::string_view id, const SEntry& entry, bool ifAbsent);
    // Empties the slot and frees its entry.
    void RemoveSlot(size_t at);
    // A place in the array of entries, a freed one first.
    uint32_t NewPlace();
    // Sizes the slots for the count and files every entry again.
    void Rehash(size_t slotCount);
    // The same for a larger count of slots, from the slots alone.
    void Grow(size_t slotCount);

    std::vector<uint64_t> m_slots;
    std::vector<SStored> m_stored;
    uint32_t m_free = kNone;
    size_t m_count = 0;
    uint64_t m_changes = 0;
};
