// IPhysics functions over the physical part of one entity: its body, mass,
// shape and type, its motion, and the values the engine applies to it each
// step.

#include "core/script/lua/LuaObject.h"
#include "physics/PhysicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "script_api/core/VectorScript.h"
#include "script_api/physics/IPhysicsFunctions.h"
#include "script_api/world/EntityFastCalls.h"
#include "world/WorldEngines.h"

#include <cstdint>
#include <string>

using LuaPlus::LuaObject;
using LuaPlus::LuaState;
using ScriptPhysics::Engine;
using ScriptWorld::PhysicalPart;

namespace
{

// Answers whether the part currently has an engine: a part whose GetEngine() is null gives false,
// and refreshEntity below is the script's way to rejoin it.
bool isEntityInitialised(LuaState*, PhysicalPart part)
{
    return part->GetEngine() != nullptr;
}

// Builds the body of a part that has none, or builds it again where the
// entity stands: the world's rejoin step for physics.
void refreshEntity(LuaState*, PhysicalPart part)
{
    // The script-side engine and the part itself (not a copy of the pointer) go to the world's
    // rejoin step, which does all the work; this helper only adapts the script call to it.
    CWorldEngines::RejoinPhysics(&Engine(), *part);
}

bool saveGeometryCache(LuaState*, PhysicalPart part, const LuaPlus::ScriptPath& folder)
{
    // SaveToCache's answer goes to the script unchanged as its boolean, so a failed save reads as
    // false there.
    return part->SaveToCache(folder);
}

// Despite the name, the script gets the cache file name itself, not a boolean.
LuaObject geometryCacheExists(LuaState* state, PhysicalPart part)
{
    // Left unassigned so that an empty name from GetCacheFilename reaches the script as nil, which
    // a script test treats like false.
    LuaObject path;
    const std::wstring file = part->GetCacheFilename();
    if (!file.empty())
        path.Assign(state, file);
    return path;
}

// GetThresholds fills three out-parameters, which a bound method could not return. This helper
// packs them into one table instead.
LuaObject getEntityThresholds(LuaState* state, PhysicalPart part)
{
    // All three start at zero so the table never carries indeterminate values.
    float linearSpeed = 0.0f;
    float angularSpeed = 0.0f;
    uint32_t minTicks = 0;
    part->GetThresholds(linearSpeed, angularSpeed, minTicks);
    LuaObject table;
    // Sized for no array entries and three keyed fields, the three Set calls below.
    table.AssignNewTable(state, 0, 3);
    table.Set("linearSpeed", static_cast<lua_Number>(linearSpeed));
    table.Set("angularSpeed", static_cast<lua_Number>(angularSpeed));
    // A uint32_t fits exactly in a lua_Number (double), so even 4294967295 ticks reaches the
    // script unchanged.
    table.Set("minTicks", static_cast<lua_Number>(minTicks));
    return table;
}

uint32_t getEntityMassType(LuaState*, PhysicalPart part)
{
    // The engine classifies the part's current mass. The enum is cast so the script sees a plain
    // number.
    return static_cast<uint32_t>(Engine().GetMassType(part->GetMass()));
}

} // namespace

// Every entry takes a PhysicalPart first, so an id that names no entity, or one without a physical
// part, fails with the argument error before the bound function runs. RegisterMethod binds the
// part's own member, and the script's further arguments become its parameters.
void RegisterIPhysicsBodyFunctions(CScriptMetaTable& table)
{
    using P = CPhysicalEntity;
    table.RegisterHelper("isEntityInitialised", &isEntityInitialised);
    table.RegisterHelper("saveGeometryCache", &saveGeometryCache);
    table.RegisterHelper("geometryCacheExists", &geometryCacheExists);
    table.RegisterHelper("refreshEntity", &refreshEntity);
    table.RegisterMethod<PhysicalPart>("activateEntity", &P::Activate);
    table.RegisterMethod<PhysicalPart>("deactivateEntity", &P::Deactivate);
    table.RegisterMethod<PhysicalPart>("isEntityActive", &P::IsActive);
    table.RegisterMethod<PhysicalPart>("setEntityAutoDeactivationMode", &P::SetAutoDeactivation);
    table.RegisterMethod<PhysicalPart>("getEntityAutoDeactivationMode", &P::GetAutoDeactivation);
    table.RegisterMethod<PhysicalPart>("isEntityCollidable", &P::IsCollidable);
    table.RegisterMethod<PhysicalPart>("setEntityCollidable", &P::SetCollidable);
    // The setter binds the member directly, but the getter needs the table-building helper because
    // GetThresholds answers through out-parameters; the key names there are what scripts read.
    table.RegisterMethod<PhysicalPart>("setEntityThresholds", &P::SetThresholds);
    table.RegisterHelper("getEntityThresholds", &getEntityThresholds);
}

void RegisterIPhysicsDynamicsFunctions(CScriptMetaTable& table)
{
    using P = CPhysicalEntity;
    table.RegisterMethod<PhysicalPart>("getEntityMass", &P::GetMass);
    table.RegisterMethod<PhysicalPart>("setEntityMass", &P::SetMass);
    // This function is a helper, not a member binding, because the classification belongs to the
    // engine, not to the part.
    table.RegisterHelper("getEntityMassType", &getEntityMassType);
    table.RegisterMethod<PhysicalPart>("getEntityCollisionType", &P::GetCollisionType);
    table.RegisterMethod<PhysicalPart>("setEntityCollisionType", &P::SetCollisionType);
    // The getter returns the type's name, from GetPhysicsTypeName, while the setter takes whatever
    // SetType accepts.
    table.RegisterMethod<PhysicalPart>("getEntityType", &P::GetPhysicsTypeName);
    table.RegisterMethod<PhysicalPart>("setEntityType", &P::SetType);
    table.RegisterMethod<PhysicalPart>("getEntityCentreOfMass", &P::GetCentreOfMass);
    table.RegisterMethod<PhysicalPart>("setEntityCentreOfMass", &P::SetCentreOfMass);
    table.RegisterMethod<PhysicalPart>("getEntityMomentOfInertia", &P::GetMomentOfInertia);
    table.RegisterMethod<PhysicalPart>("setEntityMomentOfInertia", &P::SetMomentOfInertia);
    table.RegisterMethod<PhysicalPart>("getEntityConstantVelocity", &P::GetConstantVelocity);
    table.RegisterMethod<PhysicalPart>("getEntityConstantOmega", &P::GetConstantOmega);
    table.RegisterMethod<PhysicalPart>("getEntityBuoyancyParams", &P::GetBuoyancyParams);
    table.RegisterMethod<PhysicalPart>("getEntityConstantForce", &P::GetConstantForce);
    table.RegisterMethod<PhysicalPart>("getEntityConstantTorque", &P::GetConstantTorque);
    table.RegisterMethod<PhysicalPart>("getEntityImpulseForce", &P::GetImpulseForce);
    table.RegisterMethod<PhysicalPart>("getEntityImpulseTorque", &P::GetImpulseTorque);
    table.RegisterMethod<PhysicalPart>("setEntityImpulseDamping", &P::SetImpulseDamping);
    table.RegisterMethod<PhysicalPart>("getEntityImpulseDamping", &P::GetImpulseDamping);
    table.RegisterMethod<PhysicalPart>("setEntityConstantVelocity", &P::SetConstantVelocity);
    table.RegisterMethod<PhysicalPart>("setEntityConstantOmega", &P::SetConstantOmega);
    table.RegisterMethod<PhysicalPart>("setEntityBuoyancyParams", &P::SetBuoyancyParams);
    table.RegisterMethod<PhysicalPart>("setEntityConstantForce", &P::SetConstantForce);
    table.RegisterMethod<PhysicalPart>("setEntityConstantTorque", &P::SetConstantTorque);
    table.RegisterMethod<PhysicalPart>("setEntityImpulseForce", &P::SetImpulseForce);
    table.RegisterMethod<PhysicalPart>("setEntityImpulseTorque", &P::SetImpulseTorque);
    table.RegisterMethod<PhysicalPart>("addEntityConstantVelocity", &P::AddConstantVelocity);
    table.RegisterMethod<PhysicalPart>("addEntityConstantOmega", &P::AddConstantOmega);
    table.RegisterMethod<PhysicalPart>("addEntityConstantForce", &P::AddConstantForce);
    table.RegisterMethod<PhysicalPart>("addEntityConstantTorque", &P::AddConstantTorque);
    table.RegisterMethod<PhysicalPart>("addEntityImpulseForce", &P::AddImpulseForce);
    table.RegisterMethod<PhysicalPart>("addEntityImpulseForceOffset", &P::AddImpulseForceOffset);
    table.RegisterMethod<PhysicalPart>("addEntityImpulseTorque", &P::AddImpulseTorque);
    // GetVelocity fills a CVector out-parameter (as the fast call below shows), so it is
    // registered as an out-getter that hands the filled vector back to the script.
    table.RegisterOutGetter<PhysicalPart>("getEntityVelocity", &P::GetVelocity);
    // This declares an FFI fast path under the same script name, bound to the same member. Both
    // paths must name the same member, or scripts would see different values depending on the path
    // taken.
    ScriptFastCalls::Declare(table, "getEntityVelocity",
                             ScriptWorld::FastGetter<PhysicalPart, &P::GetVelocity>());
    table.RegisterMethod<PhysicalPart>("setEntityVelocity", &P::SetVelocity);
    ScriptFastCalls::Declare(table, "setEntityVelocity",
                             ScriptWorld::FastSetter<PhysicalPart, &P::SetVelocity>());
    table.RegisterMethod<PhysicalPart>("getEntitySpeed", &P::GetSpeed);
    table.RegisterMethod<PhysicalPart>("getEntitySpeedInDirection", &P::GetSpeedInDirection);
    table.RegisterMethod<PhysicalPart>("getEntityOmega", &P::GetOmega);
    // The omega getter and setter pair a plain RegisterMethod with a fast path, unlike the
    // velocity getter above.
    ScriptFastCalls::Declare(table, "getEntityOmega", ScriptWorld::FastGetter<PhysicalPart, &P::GetOmega>());
    table.RegisterMethod<PhysicalPart>("setEntityOmega", &P::SetOmega);
    ScriptFastCalls::Declare(table, "setEntityOmega", ScriptWorld::FastSetter<PhysicalPart, &P::SetOmega>());
    // Force and torque are also out-getters, but they have no fast path.
    table.RegisterOutGetter<PhysicalPart>("getEntityForce", &P::GetForce);
    table.RegisterOutGetter<PhysicalPart>("getEntityTorque", &P::GetTorque);
    table.RegisterMethod<PhysicalPart>("stopEntityMotion", &P::StopMotion);
    table.RegisterMethod<PhysicalPart>("setEntityLinearDamping", &P::SetLinearDamping);
    table.RegisterMethod<PhysicalPart>("getEntityLinearDamping", &P::GetLinearDamping);
    table.RegisterMethod<PhysicalPart>("setEntityAngularDamping", &P::SetAngularDamping);
    table.RegisterMethod<PhysicalPart>("getEntityAngularDamping", &P::GetAngularDamping);
}
