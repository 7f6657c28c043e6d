// The C functions that the fast wrappers of IPhysics's getter and setter of
// an entity's velocity call through the FFI (ScriptFastCalls.h).

#include "physics/PhysicalEntity.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/core/VectorScript.h"
#include "script_api/world/EntitySlots.h"

#include <cstdint>

namespace
{

using ScriptFastCalls::kBinding;
using ScriptFastCalls::kDone;

// The FFI's slot, id and size go through ResolveSlot. The result is null when they resolve to no
// entity or to one without a physical part, and both callers turn that null into kBinding.
CPhysicalEntity* PartOf(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size)
{
    Misc::World::IEntityInterface* entity = ScriptWorld::ResolveSlot(slots, slot, id, size);
    return entity != nullptr ? entity->GetPhysicalPart() : nullptr;
}

} // namespace

// what: unused (the wrappers' entity calls share one form).
extern "C" int32_t halvane_entity_get_velocity(halvane_entity_slot* slots, int32_t slot, const char* id,
                                               size_t size, int32_t /*what*/, void* out) noexcept
{
    // Declared noexcept because an exception must not cross into the FFI caller, so every throw is
    // caught here and turned into a status code.
    try
    {
        // The result is null when out is not a vector of the vector class, so the call ends
        // without writing anything.
        CVector* result = ScriptFastCalls::ValueOf<CVector>(out, ValueScript::kVectorClass);
        CPhysicalEntity* part = PartOf(slots, slot, id, size);
        if (result == nullptr || part == nullptr)
            return kBinding;
        // Filling a local first means *result is written only after GetVelocity returns. If it
        // throws, the script's vector is left untouched.
        CVector velocity{};
        part->GetVelocity(velocity);
        *result = velocity;
        return kDone;
    }
    catch (...)
    {
        // Any exception from the getter reports kBinding, the same code as a failed lookup.
        return kBinding;
    }
}

extern "C" int32_t halvane_entity_set_velocity(halvane_entity_slot* slots, int32_t slot, const char* id,
                                               size_t size, int32_t /*what*/, const void* value) noexcept
{
    try
    {
        const CVector* given = ScriptFastCalls::ValueOf<CVector>(value, ValueScript::kVectorClass);
        CPhysicalEntity* part = PartOf(slots, slot, id, size);
        if (given == nullptr || part == nullptr)
            return kBinding;
        part->SetVelocity(*given);
        return kDone;
    }
    catch (...)
    {
        // A setter exception is kept under the script function's name and returned as that status
        // instead.
        return ScriptFastCalls::KeepError("IPhysics::setEntityVelocity");
    }
}
