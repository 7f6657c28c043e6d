#pragma once

#include "world/storage/WorldIdIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// The entities that scripts named lately, found again without hashing the
// id. Scripts hand the same interned Lua string again and again, so a pair
// of slots is picked by where the id's text lies, and a slot holds a copy
// of the text that is compared in full: a text at the same place that says
// something else (a string collected and another made there) is no hit.
// There are four slots per entity (up to a bound), two to a place, so that
// a script walking all its entities every frame finds nearly every one
// (with one slot per entity, two ids in one slot would push each other out
// on every visit). Every slot
// is stale once the index adds or removes an entry (an entity made,
// destroyed or given another id), so an id used again after a delete never
// finds the entity that is gone.
// The id found last is kept aside as well, and goes into the slots only
// when another id is asked for while it is still current: a script that
// makes or deletes entities one after another (the index changes at every
// call) then never touches the slots, which at a large world lie far out
// of the processor's caches, and the calls on one entity in a row are
// answered from one place.
class CEntityIdCache
{
public:
    // The index's entry of the first holder of the id in the search order;
    // null when none holds it.
    const CWorldIdIndex::SEntry* Find(const CWorldIdIndex& index, std::string_view id);

private:
    // Longer ids (no UUID is) are looked up in the index every time.
    static constexpr size_t kCopied = 40;
    static constexpr size_t kFewestSlots = 256;
    static constexpr size_t kMostSlots = size_t(1) << 16;
    static constexpr size_t kSlotsPerEntity = 4;

    // One cache line.
    struct SSlot
    {
        const char* text = nullptr;
        const CWorldIdIndex::SEntry* entry = nullptr;
        // The index's count of changes when filled, plus one (0: empty).
        uint32_t changes = 0;
        uint32_t size = 0;
        char copy[kCopied] = {};
    };

    // The first of the two slots of the text's place.
    SSlot* SlotsOf(const char* text);
    static bool Holds(const SSlot& slot, std::string_view id, uint32_t changes)
    {
        return slot.text == id.data() && slot.changes == changes && slot.size == id.size() &&
               std::memcmp(slot.copy, id.data(), id.size()) == 0;
    }
    // Grows the slots with the index, and empties them all when the
    // index's count of changes no longer fits a slot.
    void Fit(const CWorldIdIndex& index);
    // Puts the answer into the pair of slots of its text's place.
    void Store(const SSlot& answer);

    std::vector<SSlot> m_slots;
    const CWorldIdIndex* m_index = nullptr;
    uint64_t m_firstChanges = 0;
    // The slots' newest fill: when the index has changed since, no slot
    // holds a current answer and they are not looked at.
    uint32_t m_newestFill = 0;
    // The id found last, and whether the slots hold it too.
    SSlot m_recent;
    bool m_recentStored = false;
};
