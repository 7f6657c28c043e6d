/*
 * Script functions over terrain entities. Terrain resolves an entity to its graphical terrain,
 * while TerrainUnit gives the entity itself so that its physical part can be reached. Most
 * functions bind CGraphicalTerrain members directly. Helpers cover the physics detail level, which
 * lives on the physical part, and the patch size, which is clamped before it is stored.
 */
#include "script_api/core/VectorScript.h"
#include "script_api/world/EntityArguments.h"
#include "script_api/world/kinds/KindFunctions.h"

#include "graphics/scene/GraphicalTerrain.h"
#include "physics/PhysicalEntity.h"

#include <cstdint>
#include <limits>

using Graphics::Scene::CGraphicalTerrain;
using LuaPlus::LuaState;

namespace
{

using Terrain = ScriptWorld::Unit<Misc::World::kTypeIdTerrain, CGraphicalTerrain>;
using TerrainUnit = ScriptWorld::Unit<Misc::World::kTypeIdTerrain>;

CPhysicalEntity& PhysicalPartOf(TerrainUnit terrain)
{
    // A terrain may have no physical part. RefuseMissingPart then reports it as a "physical" part
    // missing under the terrain's id.
    CPhysicalEntity* part = terrain->GetPhysicalPart();
    if (part == nullptr)
        ScriptWorld::RefuseMissingPart("physical", terrain->GetId());
    return *part;
}

uint32_t getTerrainPhysicsLOD(LuaState*, TerrainUnit terrain)
{
    // The physics detail level belongs to the physical entity, separate from the graphical MaxLOD.
    return PhysicalPartOf(terrain).GetDetailLevel();
}

void setTerrainPhysicsLOD(LuaState*, TerrainUnit terrain, uint32_t level)
{
    PhysicalPartOf(terrain).SetDetailLevel(level);
}

// The size is compared as an unsigned number: a negative request counts as
// a very large one, and so does one beyond 32 bits (never wrapped round to
// a small size).
void setTerrainPatchSize(LuaState*, Terrain terrain, int64_t size)
{
    // Examples: 64 is stored as 64, while -1 and 5000000000 are both stored as the uint32 maximum.
    const bool fits = size >= 0 && size <= std::numeric_limits<uint32_t>::max();
    terrain->SetPatchSize(fits ? static_cast<uint32_t>(size) : std::numeric_limits<uint32_t>::max());
}

} // namespace

void RegisterIWorldTerrainFunctions(CScriptMetaTable& table)
{
    using T = CGraphicalTerrain;
    table.RegisterMethod<Terrain>("getTerrainHeightMapName", &T::GetHeightmap);
    table.RegisterMethod<Terrain>("setTerrainHeightMapName", &T::SetHeightmap);
    table.RegisterMethod<Terrain>("getTerrainSmoothFactor", &T::GetSmoothFactor);
    table.RegisterMethod<Terrain>("setTerrainSmoothFactor", &T::SetSmoothFactor);
    // The getter is bound directly; the setter goes through setTerrainPatchSize so its argument
    // can be range-checked as a 64-bit number first.
    table.RegisterMethod<Terrain>("getTerrainPatchSize", &T::GetPatchSize);
    table.RegisterHelper("setTerrainPatchSize", &setTerrainPatchSize);
    table.RegisterMethod<Terrain>("getTerrainMaxLOD", &T::GetMaxLOD);
    table.RegisterMethod<Terrain>("setTerrainMaxLOD", &T::SetMaxLOD);
    table.RegisterHelper("getTerrainPhysicsLOD", &getTerrainPhysicsLOD);
    table.RegisterHelper("setTerrainPhysicsLOD", &setTerrainPhysicsLOD);
    table.RegisterMethod<Terrain>("setTerrainTextureScales", &T::SetTextureScales);
    table.RegisterMethod<Terrain>("getTerrainTextureScale1", &T::GetTextureScale1);
    table.RegisterMethod<Terrain>("getTerrainTextureScale2", &T::GetTextureScale2);
    table.RegisterMethod<Terrain>("getTerrainHeight", &T::GetHeight);
    // Registered as an out getter: GetCenter delivers the centre through an output argument, and
    // the registration returns that value to the script.
    table.RegisterOutGetter<Terrain>("getTerrainCenter", &CGraphicalTerrain::GetCenter);
    table.RegisterMethod<Terrain>("setTerrainLODDistance", &T::SetLODDistance);
    table.RegisterMethod<Terrain>("setTerrainMovementDelta", &T::SetCameraMoveDelta);
    table.RegisterMethod<Terrain>("setTerrainRotationDelta", &T::SetCameraRotationDelta);
}
