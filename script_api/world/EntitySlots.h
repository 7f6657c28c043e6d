#pragma once

// The entity slots of the fast wrappers (ScriptFastCalls.h): each id string
// a script named lately has one, where the fast calls keep the entity it
// names with the lookup's keep stamp of then (EntityArguments.h). A slot is
// answered from while the stamp holds; otherwise the id is looked up again.

#include "script_api/world/EntityArguments.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// As the wrappers declare it to the FFI.
struct halvane_entity_slot
{
    void* entity;
    uint64_t stamp;
};

namespace ScriptWorld
{

// The entity the slot's id names (id, size: the string's bytes); null when
// none has it, as FindAnyUnit answers.
inline IEntityInterface* ResolveSlot(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size)
{
    halvane_entity_slot& kept = slots[slot];
    const uint64_t stamp = GetKeepStamp();
    if (stamp != 0 && kept.stamp == stamp)
        return static_cast<IEntityInterface*>(kept.entity);
    IEntityInterface* entity = FindAnyUnit(std::string_view(id, size));
    kept.entity = entity;
    kept.stamp = stamp;
    return entity;
}

} // namespace ScriptWorld
