// IWorld: the selection, entities of any kind by id, and their data bags.

#include "script_api/world/IWorldGroups.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Math3D.h"
#include "core/foundation/StringConversion.h"
#include "core/foundation/TextUtilities.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/DataBag.h"
#include "core/io/SaveFile.h"
#include "core/script/lua/LuaException.h"
#include "core/script/lua/LuaFunction.h"
#include "core/script/lua/LuaStackFunction.h"
#include "core/script/lua/ScriptNumbers.h"
#include "graphics/scene/GraphicalCamera.h"
#include "graphics/scene/GraphicalEntity.h"
#include "script_api/core/SaveModeArgument.h"
#include "script_api/core/VectorScript.h"
#include "script_api/world/EntityArguments.h"
#include "script_api/world/EntityFastCalls.h"
#include "script_api/world/WorldAccess.h"
#include "world/World.h"
#include "world/WorldEngines.h"
#include "world/WorldMapGroup.h"
#include "world/WorldMapInterface.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using LuaPlus::LuaObject;
using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;
using Misc::World::IEntityInterface;
using ScriptWorld::AnyUnit;
using ScriptWorld::GetScriptWorld;
namespace World = Misc::World;

// Each call fetches the script world's group again through GetScriptWorldGroup; every selection,
// count, lookup, copy and removal below goes through it.
CWorldMapGroup& Group()
{
    return ScriptWorld::GetScriptWorldGroup();
}

// The result stays unassigned for a null entity, so getSelectedEntity and copyEntity answer no id
// when nothing was found instead of an empty string.
LuaObject IdOrNil(LuaState* state, const IEntityInterface* entity)
{
    LuaObject result;
    if (entity != nullptr)
        result.Assign(state, entity->GetId());
    return result;
}

// Selection.

void selectEntity(LuaState*, const std::string& id)
{
    Group().Select(id);
}

void deselectEntity(LuaState*, const std::string& id)
{
    Group().Deselect(id);
}

bool isEntitySelected(LuaState*, const std::string& id)
{
    return Group().IsSelected(id);
}

void deselectAll(LuaState*)
{
    Group().DeselectAll();
}

uint32_t getNumberOfSelectedEntities(LuaState*)
{
    return Group().GetSelectedCount();
}

LuaObject getSelectedEntity(LuaState* state, LuaPlus::Index index)
{
    // A negative index is turned away before the cast; -1 cast to uint32_t would become 4294967295
    // and reach GetSelectedUnit.
    if (index.value < 0)
        return LuaObject();
    return IdOrNil(state, Group().GetSelectedUnit(static_cast<uint32_t>(index.value)));
}

// Over a copy of the ids: a callback may delete, clear or unload, and an
// entity that has gone by its turn is skipped.
void WalkEntities(const LuaStackObject& callback, const LuaStackObject& userData, bool selectedOnly)
{
    // The callback is wrapped once for the whole walk; its bool answer is read at each turn, and
    // true stops the walk.
    const LuaPlus::LuaStackFunction<bool> function(callback);
    std::vector<IEntityInterface*> entities;
    // The units are gathered once, and IdsOf turns them into strings before any callback runs, so
    // a callback that removes entities cannot pull pointers out from under the loop.
    Group().GetUnits(entities);
    for (const std::string& id : ScriptWorld::IdsOf(entities))
    {
        // Both tests are made again at every turn: if the callback at the second id deletes the
        // fourth, the fourth fails Exists at its turn and is skipped; an entity an earlier
        // callback deselected is skipped too when selectedOnly is set.
        if (!Group().Exists(id) || (selectedOnly && !Group().IsSelected(id)))
            continue;
        if (function(std::string_view(id), userData))
            break;
    }
}

void forEachSelectedEntity(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
{
    WalkEntities(callback, userData, true);
}

void forEachEntity(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
{
    WalkEntities(callback, userData, false);
}

// A copy of the entity, under a new id, in the running world at the scene
// root; null when the collection made none.
IEntityInterface* CopyIntoWorld(const std::string& id)
{
    // CopyUnit hands its copy out through the parameter, so the pointer starts null and only a
    // made copy is entered into the engines.
    IEntityInterface* copy = nullptr;
    Group().CopyUnit(id, copy);
    if (copy != nullptr)
        ScriptWorld::GetScriptWorldEngines().Enter(*copy, nullptr, std::string());
    return copy;
}

LuaObject copyEntity(LuaState* state, const std::string& id)
{
    return IdOrNil(state, CopyIntoWorld(id));
}

// The copies become the selection.
uint32_t copySelectedEntities(LuaState*)
{
    // The answer is the count selected before copying, not the count of copies made: with 3
    // selected and one copy refused, it answers 3 and leaves 2 selected.
    const uint32_t count = Group().GetSelectedCount();
    if (count == 0)
        return 0;
    std::vector<std::string> ids;
    // The ids are taken before DeselectAll, so the loop runs over a list that the selection
    // changes below cannot touch.
    Group().GetSelectedIds(ids);
    Group().DeselectAll();
    for (const std::string& id : ids)
    {
        // The copy is selected by its own new id, so the selection ends as the copies alone.
        if (IEntityInterface* copy = CopyIntoWorld(id))
            Group().Select(copy->GetId());
    }
    return count;
}

// Out of the engines, then out of its collection.
void Erase(IEntityInterface& entity)
{
    // The id is held in a string of its own before anything is removed, and that string serves the
    // deselect and the removal alike. The steps run in this order: deselect, leave the engines,
    // remove from the collection.
    const std::string id = entity.GetId();
    Group().Deselect(id);
    ScriptWorld::GetScriptWorldEngines().Leave(entity);
    Group().RemoveUnit(id);
}

bool deleteEntity(LuaState*, AnyUnit<> entity)
{
    // The type is read before Erase, which takes the entity out of its collection; ForgetErased is
    // then told whether the erased entity was a waypoint.
    const bool waypoint = entity->GetTypeId() == World::kTypeIdWaypoint;
    Erase(*entity);
    ScriptWorld::ForgetErased(waypoint);
    return true;
}

uint32_t deleteSelectedEntities(LuaState*)
{
    std::vector<std::string> ids;
    Group().GetSelectedIds(ids);
    // ForgetErased runs once after the whole batch, and only if at least one entity went, passing
    // true whatever kinds were erased.
    bool erased = false;
    for (const std::string& id : ids)
    {
        // An id whose entity is already gone is skipped but still counted in the answer: with 4
        // ids selected and 1 not found, 3 are erased and 4 is returned.
        if (IEntityInterface* entity = Group().FindUnit(id))
        {
            Erase(*entity);
            erased = true;
        }
    }
    Group().DeselectAll();
    if (erased)
        ScriptWorld::ForgetErased(true);
    return static_cast<uint32_t>(ids.size());
}

// One step of a move, scale or rotation. Off the world axes, x runs along
// the active camera's facing snapped to the nearer horizontal world axis, z
// along its right-hand side and y up.
void Manipulate(IEntityInterface& entity, const std::string& operation, CVector delta, bool worldAxes)
{
    // Camera axes, traced: camera at (0,0,0) looking at (10,0,2) gives a=10, b=2; |b|<|a|, s=1, so
    // delta (1,2,3) becomes (1,2,-3). Looking at (0,0,-5) gives a=0, b=-5; the else branch with
    // s=-1 turns (1,2,3) into (-3,2,-1).
    if (!worldAxes)
    {
        IWorldMap& cameras = *ScriptWorld::GetScriptWorldMap(World::kTypeIdCamera);
        IEntityInterface* camera = nullptr;
        // The active camera is fetched by its id from the cameras' collection, not from the group.
        cameras.GetUnit(GetScriptWorld().GetActiveCameraId(), camera);
        // The cameras collection holds cameras only.
        const CVector& lookAt =
            static_cast<const Graphics::Scene::CGraphicalCamera*>(camera->GetGraphicalPart())->GetLookAt();
        // Only the signs and the ratio of the horizontal components count,
        // so the look direction need not be normalised.
        const float a = lookAt.x - camera->GetPosition().x;
        const float b = lookAt.z - camera->GetPosition().z;
        CVector relative(0.0f, delta.y, 0.0f);
        // A tie, |a| equal to |b|, takes the z branch; with a and b both 0 (looking straight down)
        // s is -1.
        if (std::fabs(b) < std::fabs(a))
        {
            const float s = a > 0.0f ? 1.0f : -1.0f;
            relative.x = s * delta.x;
            relative.z = -s * delta.z;
        }
        else
        {
            const float s = b > 0.0f ? 1.0f : -1.0f;
            relative.z = s * delta.x;
            relative.x = s * delta.z;
        }
        delta = relative;
    }
    // Move and scale add the delta component by component; rotation goes through RotationAdd
    // instead.
    const auto plus = [&delta](const CVector& value)
    { return CVector(value.x + delta.x, value.y + delta.y, value.z + delta.z); };
    // An operation other than these three changes nothing, and manipulateEntity still answers
    // true.
    if (operation == "move")
        entity.SetPosition(plus(entity.GetPosition()));
    else if (operation == "scale")
        entity.SetScale(plus(entity.GetScale()));
    else if (operation == "rotate")
        entity.SetRotation(RotationAdd(entity.GetRotation(), delta));
}

bool manipulateEntity(LuaState*, AnyUnit<> entity, const std::string& operation, float x, float y, float z,
                      bool worldAxes)
{
    Manipulate(*entity, operation, CVector(x, y, z), worldAxes);
    return true;
}

uint32_t manipulateSelectedEntities(LuaState*, const std::string& operation, float x, float y, float z,
                                    bool worldAxes)
{
    // The selected count is read again at every turn, and a null selected unit is skipped; the
    // answer is the count after the loop.
    for (uint32_t index = 0; index < Group().GetSelectedCount(); ++index)
    {
        if (IEntityInterface* entity = Group().GetSelectedUnit(index))
            Manipulate(*entity, operation, CVector(x, y, z), worldAxes);
    }
    return Group().GetSelectedCount();
}

// Entities by id.

// Through the lookup the entity argument types use: an id a script names
// again and again is not copied or hashed each time.
bool entityExists(LuaState*, ScriptWorld::UnitOrNull entity)
{
    // UnitOrNull converts to false when no entity has the id; the fast call declared for
    // entityExists makes the same test through the slots.
    return static_cast<bool>(entity);
}

uint32_t getNumberOfEntities(LuaState*)
{
    return Group().GetCount();
}

uint32_t getEntityEditMode(LuaState*, AnyUnit<> entity, uint32_t mask)
{
    const uint32_t flags = entity->GetFlags();
    // A mask of 0 answers every flag; otherwise only the masked bits, e.g. flags 0b1011 with mask
    // 0b0010 answer 0b0010.
    return mask == 0 ? flags : flags & mask;
}

void setEntityEditMode(LuaState*, AnyUnit<> entity, bool on, uint32_t mask)
{
    uint32_t flags = entity->GetFlags();
    // A mask of 0 sets all 32 bits or none; otherwise only the masked bits change, e.g. flags
    // 0b1010, on false, mask 0b0010 give 0b1000.
    if (mask == 0)
        flags = on ? 0xFFFFFFFFu : 0u;
    else
        flags = on ? flags | mask : flags & ~mask;
    entity->SetFlags(flags);
}

void refreshEntity(LuaState*, AnyUnit<> entity)
{
    ScriptWorld::GetScriptWorldEngines().Rejoin(*entity);
}

// The global function "<script>_<name>" with the id and six further
// arguments; nothing when there is no such function.
template <typename... Extra>
bool CallEntityScript(LuaState* state, IEntityInterface& entity, const std::string& name,
                      const Extra&... extra)
{
    using Misc::Text::Utf8ToWide;
    using Misc::Text::WideToUtf8;
    // The name is joined as wide text and turned back into UTF-8: script L"door" and name "open"
    // give the global "door_open".
    const std::string global = WideToUtf8(entity.GetScript() + L"_" + Utf8ToWide(name));
    const LuaObject target = state->GetGlobals().Get(global.c_str());
    // A global that is not a function, nil included, is passed over without an error, and the
    // answer is true either way.
    if (target.IsFunction())
    {
        // The id is copied into its own string before any script code runs.
        const std::string id = entity.GetId();
        const LuaPlus::LuaFunction<void> call(target);
        call(std::string_view(id), extra...);
    }
    return true;
}

bool callEntityScript(LuaState* state, AnyUnit<> entity, const std::string& name)
{
    // The six nullptr values fill the six further arguments; callEntityScript1 puts its argument
    // first and pads the remaining five.
    return CallEntityScript(state, *entity, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool callEntityScript1(LuaState* state, AnyUnit<> entity, const std::string& name,
                       const LuaStackObject& argument)
{
    return CallEntityScript(state, *entity, name, argument, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Every failure, an unknown id included, answers false and says why.
bool saveEntity(LuaState*, const std::string& id, const LuaPlus::ScriptPath& file, const SaveMode& mode)
{
    try
    {
        // Group().FindUnit finds the entity across every kind; a missing id falls through to the
        // report, whose text has the id's control characters escaped and names the file.
        IEntityInterface* entity = Group().FindUnit(id);
        if (entity != nullptr)
            return Misc::Serialization::SaveSerializable(*entity, file, mode.c_str(), L"IWorld::saveEntity");
        ReportSaveFailure(L"[IWorld::saveEntity] Save refused, no entity has the id " +
                          EscapeControlCharacters(Misc::Text::Utf8ToWide(id)) + L": " + file);
    }
    catch (const Misc::Error::CKVOError& error)
    {
        // A CKVOError brings its own message, reported as it stands; other std::exception failures
        // are wrapped with the function name and file.
        ReportSaveFailure(error.GetMessage());
    }
    catch (const std::exception& error)
    {
        ReportSaveFailure(L"[IWorld::saveEntity] Save failed [" + file + L"]: " +
                          Misc::Text::Utf8ToWide(error.what()));
    }
    return false;
}

// Entity data: text stored by the entity's own rules, "%i" and "%f", read
// back as decimal text.

CDataBag& Data(IEntityInterface& entity)
{
    return entity.GetData();
}

bool dataExistsEntity(LuaState*, AnyUnit<> entity, const std::wstring& key)
{
    return Data(*entity).Exists(key);
}

std::wstring getEntityData(LuaState*, AnyUnit<> entity, const std::wstring& key)
{
    std::wstring value;
    Data(*entity).Get(key, value);
    return value;
}

int32_t getEntityDataInt(LuaState* state, AnyUnit<> entity, const std::wstring& key)
{
    // wcstol reads leading decimal digits only: "12abc" gives 12, and "abc" or an empty value
    // gives 0.
    return static_cast<int32_t>(std::wcstol(getEntityData(state, entity, key).c_str(), nullptr, 10));
}

float getEntityDataFloat(LuaState* state, AnyUnit<> entity, const std::wstring& key)
{
    float value = 0.0f;
    // Text that does not scan as a number answers 0: "" and "abc" give 0.0, while "2.5x" gives
    // 2.5.
    if (std::swscanf(getEntityData(state, entity, key).c_str(), L"%f", &value) != 1)
        return 0.0f;
    return value;
}

bool getEntityDataBool(LuaState* state, AnyUnit<> entity, const std::wstring& key)
{
    // Goes through the integer read, so "1" and "2" are true, while "0" and "true" are false
    // (wcstol reads "true" as 0).
    return getEntityDataInt(state, entity, key) != 0;
}

void setEntityData(LuaState*, AnyUnit<> entity, const std::wstring& key, const std::wstring& value)
{
    Data(*entity).Set(key, value);
}

void setEntityDataInt(LuaState*, AnyUnit<> entity, const std::wstring& key, int32_t value)
{
    // Written as plain decimal text, which getEntityDataInt reads back with wcstol.
    Data(*entity).Set(key, std::to_wstring(value));
}

void setEntityDataFloat(LuaState*, AnyUnit<> entity, const std::wstring& key, float value)
{
    wchar_t text[512];
    // %f writes six decimals, so 2.5 is stored as "2.500000"; the float is widened to double
    // explicitly for the variadic call.
    std::swprintf(text, sizeof text / sizeof text[0], L"%f", static_cast<double>(value));
    Data(*entity).Set(key, text);
}

void setEntityDataBool(LuaState*, AnyUnit<> entity, const std::wstring& key, bool value)
{
    // Stored as "1" or "0", the text getEntityDataBool reads back through the integer path.
    Data(*entity).Set(key, value ? L"1" : L"0");
}

void deleteEntityData(LuaState*, AnyUnit<> entity, const std::wstring& key)
{
    Data(*entity).Delete(key);
}

void clearEntityData(LuaState*, AnyUnit<> entity)
{
    Data(*entity).Clear();
}

uint32_t getEntityDataCount(LuaState*, AnyUnit<> entity)
{
    return static_cast<uint32_t>(Data(*entity).GetCount());
}

// The entity's bag found again by its id: a callback may delete the entity.
const CDataBag* EntityBag(const std::string* id)
{
    // The id points at the string the caller keeps for the whole walk; the bag is found afresh
    // each time, and the answer is null once the entity is gone.
    IEntityInterface* entity = Group().FindUnit(*id);
    return entity != nullptr ? &Data(*entity) : nullptr;
}

void forEachEntityData(LuaState*, AnyUnit<> entity, const LuaStackObject& callback,
                       const LuaStackObject& userData)
{
    // The id is copied out of the entity so EntityBag can look it up again after a callback
    // deletes it; the string lives in this frame for as long as WalkDataBag runs.
    const std::string id = entity->GetId();
    ScriptWorld::WalkDataBag(&EntityBag, callback, userData, &id);
}

std::wstring getEntityModelName(LuaState*, ScriptWorld::GraphicalPart part)
{
    return part->GetModelName();
}

void setEntityModelName(LuaState*, ScriptWorld::GraphicalPart part, const std::wstring& name)
{
    part->SetModelName(name);
}

} // namespace

// Each Declare follows the registration of the same name and pairs a fast call with the same
// Target and method; only entityExists and the position, scale and rotation getters and setters
// have fast calls.
void RegisterIWorldEntityFunctions(CScriptMetaTable& table)
{
    using Any = AnyUnit<>;
    using ScriptWorld::FastGetter;
    using ScriptWorld::FastSetter;
    table.RegisterHelper("selectEntity", &selectEntity);
    table.RegisterHelper("deselectEntity", &deselectEntity);
    table.RegisterHelper("isEntitySelected", &isEntitySelected);
    table.RegisterHelper("deselectAll", &deselectAll);
    table.RegisterHelper("getNumberOfSelectedEntities", &getNumberOfSelectedEntities);
    table.RegisterHelper("getSelectedEntity", &getSelectedEntity);
    table.RegisterHelper("forEachSelectedEntity", &forEachSelectedEntity);
    table.RegisterHelper("copySelectedEntities", &copySelectedEntities);
    table.RegisterHelper("deleteSelectedEntities", &deleteSelectedEntities);
    table.RegisterHelper("manipulateSelectedEntities", &manipulateSelectedEntities);

    table.RegisterHelper("entityExists", &entityExists);
    ScriptFastCalls::Declare(table, "entityExists", ScriptWorld::FastEntityTest());
    table.RegisterHelper("getNumberOfEntities", &getNumberOfEntities);
    // RegisterMethod binds an IEntityInterface member directly, with the entity found from the
    // script's id through AnyUnit<>.
    table.RegisterMethod<Any>("getEntityTypeId", &IEntityInterface::GetTypeId);
    table.RegisterMethod<Any>("getEntityName", &IEntityInterface::GetName);
    table.RegisterMethod<Any>("setEntityName", &IEntityInterface::SetName);
    table.RegisterHelper("getEntityModelName", &getEntityModelName);
    table.RegisterHelper("setEntityModelName", &setEntityModelName);
    table.RegisterMethod<Any>("getEntityPosition", &IEntityInterface::GetPosition);
    ScriptFastCalls::Declare(table, "getEntityPosition", FastGetter<Any, &IEntityInterface::GetPosition>());
    table.RegisterMethod<Any>("setEntityPosition", &IEntityInterface::SetPosition);
    ScriptFastCalls::Declare(table, "setEntityPosition", FastSetter<Any, &IEntityInterface::SetPosition>());
    table.RegisterMethod<Any>("getEntityScale", &IEntityInterface::GetScale);
    ScriptFastCalls::Declare(table, "getEntityScale", FastGetter<Any, &IEntityInterface::GetScale>());
    table.RegisterMethod<Any>("setEntityScale", &IEntityInterface::SetScale);
    ScriptFastCalls::Declare(table, "setEntityScale", FastSetter<Any, &IEntityInterface::SetScale>());
    table.RegisterMethod<Any>("getEntityRotation", &IEntityInterface::GetRotation);
    ScriptFastCalls::Declare(table, "getEntityRotation", FastGetter<Any, &IEntityInterface::GetRotation>());
    table.RegisterMethod<Any>("setEntityRotation", &IEntityInterface::SetRotation);
    ScriptFastCalls::Declare(table, "setEntityRotation", FastSetter<Any, &IEntityInterface::SetRotation>());
    table.RegisterMethod<Any>("getEntityFrontVector", &IEntityInterface::GetFrontVector);
    table.RegisterMethod<Any>("getEntityUpVector", &IEntityInterface::GetUpVector);
    table.RegisterHelper("getEntityEditMode", &getEntityEditMode);
    table.RegisterHelper("setEntityEditMode", &setEntityEditMode);
    table.RegisterHelper("refreshEntity", &refreshEntity);
    table.RegisterMethod<Any>("getEntityScript", &IEntityInterface::GetScript);
    table.RegisterMethod<Any>("setEntityScript", &IEntityInterface::SetScript);
    table.RegisterHelper("callEntityScript", &callEntityScript);
    table.RegisterHelper("callEntityScript1", &callEntityScript1);
    table.RegisterHelper("copyEntity", &copyEntity);
    table.RegisterHelper("saveEntity", &saveEntity);
    table.RegisterHelper("deleteEntity", &deleteEntity);
    table.RegisterHelper("forEachEntity", &forEachEntity);
    table.RegisterHelper("manipulateEntity", &manipulateEntity);

    table.RegisterHelper("dataExistsEntity", &dataExistsEntity);
    table.RegisterHelper("getEntityData", &getEntityData);
    table.RegisterHelper("getEntityDataInt", &getEntityDataInt);
    table.RegisterHelper("getEntityDataFloat", &getEntityDataFloat);
    table.RegisterHelper("getEntityDataBool", &getEntityDataBool);
    table.RegisterHelper("setEntityData", &setEntityData);
    table.RegisterHelper("setEntityDataInt", &setEntityDataInt);
    table.RegisterHelper("setEntityDataFloat", &setEntityDataFloat);
    table.RegisterHelper("setEntityDataBool", &setEntityDataBool);
    table.RegisterHelper("deleteEntityData", &deleteEntityData);
    table.RegisterHelper("clearEntityData", &clearEntityData);
    table.RegisterHelper("getEntityDataCount", &getEntityDataCount);
    table.RegisterHelper("forEachEntityData", &forEachEntityData);
}
