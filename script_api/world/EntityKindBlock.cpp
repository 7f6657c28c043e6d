// The block of functions that every kind of entity repeats on IWorld,
// written once as a template over the kind's class.

#include "script_api/world/EntityKinds.h"

#include "core/app/Application.h"
#include "core/foundation/KVOError.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/File.h"
#include "core/script/lua/LuaObject.h"
#include "core/script/lua/LuaStackFunction.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "core/script/lua/ScriptNumbers.h"
#include "core/script/ScriptManager.h"
#include "script_api/core/EngineAccess.h"
#include "script_api/world/EntityArguments.h"
#include "script_api/world/WorldAccess.h"
#include "sound/SoundEngine.h"
#include "world/KindList.h"
#include "world/WorldEngines.h"
#include "world/WorldMapCollection.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace ScriptWorld
{

namespace
{

using LuaPlus::LuaObject;
using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;
namespace World = Misc::World;

template <class Kind, uint32_t TypeId> struct KindBlock
{
    using Map = CWorldMap<Kind>;
    using Entity = Unit<TypeId>;

    static Map& Collection() { return static_cast<Map&>(*GetScriptWorldMap(TypeId)); }

    // The stored entities leave the engines before they are destroyed.
    static void clear(LuaState*)
    {
        Map& map = Collection();
        // Without putting the table in order first: entities a script just
        // made leave in the order they were made, which is also the order of
        // their nodes in the scene.
        std::vector<World::IEntityInterface*> entities;
        entities.reserve(map.GetStoredCount());
        map.GetStoredUnits(entities);
        const CWorldEngines& engines = GetScriptWorldEngines();
        for (World::IEntityInterface* entity : entities)
            engines.Leave(*entity);
        map.Clear();
        ForgetErased(TypeId == World::kTypeIdWaypoint);
    }

    static bool areVisible(LuaState*) { return Collection().IsVisible(); }
    static void setVisible(LuaState*, bool visible) { Collection().SetVisible(visible); }

    static LuaObject getSelected(LuaState* state, LuaPlus::Index index)
    {
        LuaObject result;
        if (index.value < 0)
            return result;
        if (World::IEntityInterface* entity =
                Collection().GetSelectedUnit(static_cast<uint32_t>(index.value)))
            result.Assign(state, entity->GetId());
        return result;
    }

    static uint32_t getNumberOfSelected(LuaState*) { return Collection().GetSelectedCount(); }
    static uint32_t getTypeId(LuaState*) { return TypeId; }
    static uint32_t getNumber(LuaState*) { return Collection().GetCount(); }

    // The id is pushed straight from the entity: scripts make entities by
    // the thousand, and a copy of each id would be one more allocation.
    static std::string_view create(LuaState*)
    {
        World::IEntityInterface* created = nullptr;
        Collection().CreateUnit(created);
        return created != nullptr ? std::string_view(created->GetId()) : std::string_view();
    }

    static bool exists(LuaState*, const std::string& id) { return Collection().Exists(id); }

    // One entity from a file of its own, saved under the kind's type tag;
    // the empty string when no file opens or it does not read.
    static std::string load(LuaState*, const LuaPlus::ScriptPath& file, const std::string& id)
    {
        const std::unique_ptr<IFile, void (*)(IFile*)> opened(GetScriptApplication().OpenFile(file),
                                                              [](IFile* handle)
                                                              {
                                                                  if (handle != nullptr)
                                                                      handle->drop();
                                                              });
        if (!opened)
            return std::string();
        // The sounds an older file's sound records load go again unless the
        // load goes through: a file that does not read, or an id refused,
        // leaves nothing.
        CSoundEngine::CLoadScope sounds(GetScriptEngine().GetPart<CSoundEngine>());
        World::IEntityInterface* entity = nullptr;
        const typename Map::EntityHolder aside = Map::NewAside(entity);
        if (!Misc::Serialization::LoadSerializable(*entity, opened.get()))
            return std::string();
        if (!id.empty())
            entity->SetId(id.c_str());
        World::IEntityInterface* stored = nullptr;
        Collection().AddAside(aside, stored);
        if (stored == nullptr)
            return std::string();
        sounds.Keep();
        return stored->GetId();
    }

    // Over a copy of the ids: a callback may delete, clear or unload, and
    // an entity that has gone by its turn is skipped.
    static void walk(const LuaStackObject& callback, const LuaStackObject& userData, bool selectedOnly)
    {
        const LuaPlus::LuaStackFunction<bool> function(callback);
        std::vector<World::IEntityInterface*> entities;
        Collection().GetUnits(entities);
        for (const std::string& id : IdsOf(entities))
        {
            Map& map = Collection();
            if (!map.Exists(id) || (selectedOnly && !map.IsSelected(id)))
                continue;
            if (function(std::string_view(id), userData))
                break;
        }
    }
    static void forEachSelected(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
    {
        walk(callback, userData, true);
    }
    static void forEach(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
    {
        walk(callback, userData, false);
    }

    // An empty parent id puts the entity at the scene root.
    static void add(LuaState*, Entity entity, const std::string& parentId, const std::string& jointName)
    {
        World::IEntityInterface* parent = nullptr;
        if (!parentId.empty())
        {
            parent = FindAnyUnit(parentId);
            if (parent == nullptr)
                ThrowGroupUnitNotFound(parentId);
        }
        GetScriptWorldEngines().Enter(*entity, parent, jointName);
    }

    static void remove(LuaState*, Entity entity)
    {
        const std::string id = entity->GetId();
        GetScriptWorldEngines().Leave(*entity);
        Collection().RemoveUnit(id);
        ForgetErased(TypeId == World::kTypeIdWaypoint);
    }

    static void Register(CScriptMetaTable& table, const SKindBlockNames& names)
    {
        table.RegisterHelper(names.clear.c_str(), &clear);
        table.RegisterHelper(names.areVisible.c_str(), &areVisible);
        table.RegisterHelper(names.setVisible.c_str(), &setVisible);
        table.RegisterHelper(names.getSelected.c_str(), &getSelected);
        table.RegisterHelper(names.getNumberOfSelected.c_str(), &getNumberOfSelected);
        table.RegisterHelper(names.getTypeId.c_str(), &getTypeId);
        table.RegisterHelper(names.getNumber.c_str(), &getNumber);
        table.RegisterHelper(names.create.c_str(), &create);
        table.RegisterHelper(names.exists.c_str(), &exists);
        table.RegisterHelper(names.load.c_str(), &load);
        table.RegisterHelper(names.forEachSelected.c_str(), &forEachSelected);
        table.RegisterHelper(names.forEach.c_str(), &forEach);
        table.RegisterHelper(names.add.c_str(), &add);
        table.RegisterHelper(names.remove.c_str(), &remove);
    }
};

// The block of the collected kind of the id, if any: the kinds' classes
// stand in the Members order, so each class's id is the id of its rank there.
template <size_t... Index>
void RegisterKindBlockOf(CScriptMetaTable& table, const SKindBlockNames& names, uint32_t typeId,
                         std::index_sequence<Index...>)
{
    constexpr auto ids = World::KindIdsInOrder<World::EKindOrder::Members>();
    ((ids[Index] == typeId
          ? KindBlock<std::tuple_element_t<Index, CollectedKindClasses>, ids[Index]>::Register(table, names)
          : void()),
     ...);
}

} // namespace

void RegisterEntityKindBlock(CScriptMetaTable& table, uint32_t typeId)
{
    const SEntityKind* kind = KindOf(typeId);
    if (kind == nullptr)
        return;
    RegisterKindBlockOf(table, KindBlockNames(*kind), typeId,
                        std::make_index_sequence<std::tuple_size_v<CollectedKindClasses>>{});
}

} // namespace ScriptWorld
