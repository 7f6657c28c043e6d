// The C functions that the fast wrappers of IWorld's entityExists and of the
// getters and setters of an entity's position, rotation and scale call
// through the FFI (ScriptFastCalls.h).

#include "core/world/EntityInterface.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/core/VectorScript.h"
#include "script_api/world/EntitySlots.h"

#include <cstdint>

namespace
{

using ScriptFastCalls::kBinding;
using ScriptFastCalls::kDone;

// Indexed by the setter's what in its error path: 0 position, 1 rotation, 2 scale.
const char* const kSetterNames[] = {"IWorld::setEntityPosition", "IWorld::setEntityRotation",
                                    "IWorld::setEntityScale"};

} // namespace

// 1: an entity has the id, 0: none has; -1: the binding answers.
extern "C" int32_t halvane_entity_exists(halvane_entity_slot* slots, int32_t slot, const char* id,
                                         size_t size) noexcept
{
    // The function is noexcept and exported to C, so every exception must be caught here; any
    // failure becomes -1 instead.
    try
    {
        return ScriptWorld::ResolveSlot(slots, slot, id, size) != nullptr ? 1 : 0;
    }
    catch (...)
    {
        return -1;
    }
}

extern "C" int32_t halvane_entity_get(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size,
                                      int32_t what, void* out) noexcept
{
    try
    {
        // ValueOf yields null when out does not hold a value of the script vector class; the call
        // is then handed back with kBinding.
        CVector* result = ScriptFastCalls::ValueOf<CVector>(out, ValueScript::kVectorClass);
        Misc::World::IEntityInterface* entity = ScriptWorld::ResolveSlot(slots, slot, id, size);
        if (result == nullptr || entity == nullptr)
            return kBinding;
        // The same numbering as kSetterNames; any other value of what is handed back with
        // kBinding.
        switch (what)
        {
        case 0:
            *result = entity->GetPosition();
            return kDone;
        case 1:
            *result = entity->GetRotation();
            return kDone;
        case 2:
            *result = entity->GetScale();
            return kDone;
        default:
            return kBinding;
        }
    }
    catch (...)
    {
        return kBinding;
    }
}

extern "C" int32_t halvane_entity_set(halvane_entity_slot* slots, int32_t slot, const char* id, size_t size,
                                      int32_t what, const void* value) noexcept
{
    // Checked before the try so that the catch can index kSetterNames safely: for example what 3
    // returns here and never reads past the three names.
    if (what < 0 || what > 2)
        return kBinding;
    try
    {
        const CVector* given = ScriptFastCalls::ValueOf<CVector>(value, ValueScript::kVectorClass);
        Misc::World::IEntityInterface* entity = ScriptWorld::ResolveSlot(slots, slot, id, size);
        if (given == nullptr || entity == nullptr)
            return kBinding;
        const CVector copy = *given;
        if (what == 0)
            entity->SetPosition(copy);
        else if (what == 1)
            entity->SetRotation(copy);
        else
            entity->SetScale(copy);
        return kDone;
    }
    catch (...)
    {
        // Unlike the getter, which turns any exception into kBinding, a failing setter keeps its
        // error under the function's script name.
        return ScriptFastCalls::KeepError(kSetterNames[what]);
    }
}
