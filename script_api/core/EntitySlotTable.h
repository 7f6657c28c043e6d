#pragma once

// The slots of the fast calls that name entities (ScriptFastCalls.h,
// script_api/world/EntityFastCalls.h): each id string a script named lately
// has one, where the entry points keep the entity it named with the
// lookup's keep stamp of then. The wrappers know a string's slot by a key
// (its generation times kEntitySlotCount, plus its number) that only this
// table gives out; once every slot was given, the next key starts a new
// generation, and every id starts again.
//
// Lua may run between a wrapper's finding a key and the call that uses it
// (a finaliser while a vector is made, a hook) and name enough new ids to
// start a new generation, whose slots go to other ids: a key answers from
// its slot only in its own generation. Keys are given here, in C, where no
// Lua runs between reading and counting the slots.

#include "script_api/core/FastCallSignatures.h"

#include <cstddef>
#include <cstdint>

namespace ScriptFastCalls
{

constexpr uint32_t kEntitySlotCount = 65536;

struct SEntitySlot
{
    void* entity;
    uint64_t stamp;
};

} // namespace ScriptFastCalls

// Made zeroed (calloc: the pages of slots never given are never touched).
struct halvane_entity_slots
{
    uint64_t generation;
    // Slots given in this generation; slot 0 is never given.
    uint32_t used;
    ScriptFastCalls::SEntitySlot slot[ScriptFastCalls::kEntitySlotCount];
};

namespace ScriptFastCalls
{

// The slot of the key, or null for a key of another generation (or no key
// at all).
inline SEntitySlot* FindEntitySlot(halvane_entity_slots* slots, int64_t key)
{
    const auto value = static_cast<uint64_t>(key);
    if (value / kEntitySlotCount != slots->generation)
        return nullptr;
    return &slots->slot[value % kEntitySlotCount];
}

// The entry point that gives keys (halvane_entity_claim).
double ClaimEntitySlot(halvane_entity_slots* slots) noexcept;

} // namespace ScriptFastCalls
