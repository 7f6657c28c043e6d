#pragma once

// The shapes of the fast calls that name an entity by its id
// (script_api/core/ScriptFastCalls.h): whether an id names an entity, and
// the getter and setter of a vector of the entity or of one of its parts.
// A declaration names the binding row's Target and method, as the row does:
//
//     table.RegisterMethod<PhysicalPart>("setEntityVelocity", &CPhysicalEntity::SetVelocity);
//     ScriptFastCalls::Declare(table, "setEntityVelocity",
//                              ScriptWorld::FastSetter<PhysicalPart, &CPhysicalEntity::SetVelocity>());
//
// The wrappers find entities through slots, one per id string a script
// named lately (script_api/core/EntitySlotTable.h), where the entry points
// keep the entity an id named with the lookup's keep stamp of then
// (EntityArguments.h): an interned string is its own identity while the
// wrappers' table holds it, so no id text is copied, hashed or compared
// while the world stands still. Of the three
// ways an id is looked up (the world's collections, the lookup's answers,
// these slots), see world/storage/README.md for which one to change.

#include "script_api/core/EntitySlotTable.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/core/VectorScript.h"
#include "script_api/world/EntityArguments.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

namespace ScriptWorld
{

// The entity the id of the slot key names (id, size: the string's bytes);
// null when none has it, as FindAnyUnit answers. The slot answers while
// the keep stamp holds. A key of another generation answers by the id
// alone (its slot may be another id's now: EntitySlotTable.h).
inline IEntityInterface* ResolveSlot(halvane_entity_slots* slots, int64_t key, const char* id, size_t size)
{
    ScriptFastCalls::SEntitySlot* kept = ScriptFastCalls::FindEntitySlot(slots, key);
    if (kept == nullptr)
        return FindAnyUnit(std::string_view(id, size));
    const uint64_t stamp = GetKeepStamp();
    if (stamp != 0 && kept->stamp == stamp)
        return static_cast<IEntityInterface*>(kept->entity);
    IEntityInterface* entity = FindAnyUnit(std::string_view(id, size));
    kept->entity = entity;
    kept->stamp = stamp;
    return entity;
}

// What a fast call acts on, found from the entity as its binding's Target
// finds it: the entity itself (AnyUnit<>) or one of its parts
// (GraphicalPart, PhysicalPart, SonicPart); null for an entity without it.
template <typename Target> struct SFastTarget;

template <> struct SFastTarget<AnyUnit<>>
{
    static IEntityInterface* Of(IEntityInterface& entity) { return &entity; }
};

template <typename Part, Part* (IEntityInterface::*Accessor)()>
struct SFastTarget<LuaPlus::Resolved<UnitParts<Part, Accessor>>>
{
    static Part* Of(IEntityInterface& entity) { return (entity.*Accessor)(); }
};

namespace Detail
{

using ScriptFastCalls::kBinding;
using ScriptFastCalls::kDone;

template <typename Target>
auto* FindTarget(halvane_entity_slots* slots, int64_t key, const char* id, size_t size)
{
    IEntityInterface* entity = ResolveSlot(slots, key, id, size);
    return entity != nullptr ? SFastTarget<Target>::Of(*entity) : nullptr;
}

// A getter's value: its result, or what it hands out through its parameter.
template <auto Getter, typename Object> CVector Read(Object& object)
{
    if constexpr (std::is_invocable_v<decltype(Getter), Object&, CVector&>)
    {
        CVector value{};
        std::invoke(Getter, object, value);
        return value;
    }
    else
        return std::invoke(Getter, object);
}

inline int32_t Test(halvane_entity_slots* slots, int64_t key, const char* id, size_t size) noexcept
{
    try
    {
        return ResolveSlot(slots, key, id, size) != nullptr ? 1 : 0;
    }
    catch (...)
    {
        return -1;
    }
}

// A getter that throws is left to its binding, which throws again.
template <typename Target, auto Getter>
int32_t Get(halvane_entity_slots* slots, int64_t key, const char* id, size_t size, void* out) noexcept
{
    try
    {
        CVector* result = ScriptFastCalls::ValueOf<CVector>(out, ValueScript::kVectorClass);
        auto* object = FindTarget<Target>(slots, key, id, size);
        if (result == nullptr || object == nullptr)
            return kBinding;
        *result = Read<Getter>(*object);
        return kDone;
    }
    catch (...)
    {
        return kBinding;
    }
}

// A setter that throws has acted on the entity already: the wrapper raises
// what it threw.
template <typename Target, auto Setter>
int32_t Set(halvane_entity_slots* slots, int64_t key, const char* id, size_t size, const void* value) noexcept
{
    try
    {
        const CVector* given = ScriptFastCalls::ValueOf<CVector>(value, ValueScript::kVectorClass);
        auto* object = FindTarget<Target>(slots, key, id, size);
        if (given == nullptr || object == nullptr)
            return kBinding;
        const CVector copy = *given;
        std::invoke(Setter, *object, copy);
        return kDone;
    }
    catch (...)
    {
        return ScriptFastCalls::KeepError();
    }
}

} // namespace Detail

// IWorld:entityExists.
inline ScriptFastCalls::SFastCall FastEntityTest()
{
    halvane_entity_test entry = &Detail::Test;
    return ScriptFastCalls::Detail::Make(ScriptFastCalls::kEntityTest, entry);
}

// A vector getter of the Target (a method answering the vector, or handing
// it out through its one parameter).
template <typename Target, auto Getter> ScriptFastCalls::SFastCall FastGetter()
{
    halvane_entity_get entry = &Detail::Get<Target, Getter>;
    return ScriptFastCalls::Detail::Make(ScriptFastCalls::kEntityGetter, entry);
}

// A vector setter of the Target.
template <typename Target, auto Setter> ScriptFastCalls::SFastCall FastSetter()
{
    halvane_entity_set entry = &Detail::Set<Target, Setter>;
    return ScriptFastCalls::Detail::Make(ScriptFastCalls::kEntitySetter, entry);
}

} // namespace ScriptWorld
