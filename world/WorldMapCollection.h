#pragma once

// The world's per-kind collection of entities, CWorldMap<Kind>: a named,
// saveable table of one kind's managed entities keyed by id, with an
// ordered selection and a visibility flag. It is saved as one section of the
// world file: the section name and "{", each entity's block in id order,
// "}".

#include "core/io/Archive.h"
#include "core/io/Serializable.h"
#include "core/world/EntityStorage.h"
#include "world/ManagedEntity.h"
#include "world/EntityKey.h"
#include "world/storage/EntityNodePool.h"
#include "world/KindList.h"
#include "world/storage/WorldIdIndex.h"
#include "world/WorldMapInterface.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

template <class Kind>
class CWorldMap final : public IWorldMap,
                        public IUnitFactory<CManagedEntity<Kind>>,
                        public Misc::Serialization::ISerializable
{
public:
    using ManagedEntity = CManagedEntity<Kind>;
    // Destroys an entity and gives its block back to the pool it came from
    // (the general heap for none).
    struct SEntityDelete
    {
        CEntityNodePool* pool = nullptr;
        void operator()(ManagedEntity* entity) const;
    };
    // An entity where it was made, in a block of the collection's own.
    using EntityHolder = std::unique_ptr<ManagedEntity, SEntityDelete>;
    // Ids compare as byte strings, so walks and saves run in ascending byte
    // order of the id text. The table's nodes hold the entities, which lie
    // apart: the nodes stay small and close together (from a pool of their
    // own), so that the tree's work when an entity goes reads a few nearby
    // nodes, not a few kilobyte-sized entities scattered over the world.
    using Table = std::map<CEntityKey, EntityHolder, std::less<>,
                           CEntityNodeAllocator<std::pair<const CEntityKey, EntityHolder>>>;
    static_assert(Misc::World::kKeepsEntitiesInPlace<Table>);

    // Saved under the kind's plural ("Lights", ...).
    CWorldMap();
    ~CWorldMap() override;
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    // Entities leave their engines as they are destroyed.
    void Clear() override;
    uint32_t GetCount() const override { return static_cast<uint32_t>(GetStoredCount()); }
    // Throws "[CWorldMap::CopyUnit] Unit not found [id]".
    void CopyUnit(std::string_view id, Entity*& copy) override;
    // The entity leaves its engines as it is destroyed.
    void RemoveUnit(std::string_view id) override;
    // Throws "[CWorldMap::GetUnit] Unit not found [id]".
    void GetUnit(std::string_view id, Entity*& entity) override;
    Entity* GetUnit(std::string_view id) override;
    // An entity with the kind's defaults that belongs to no collection, and
    // `entity` pointing at it; AddAside stores a copy of it as AddUnit
    // does. For the files that see the kind's collection but not the kind.
    static EntityHolder NewAside(Entity*& entity);
    void AddAside(const EntityHolder& aside, Entity*& stored);
    // The concrete entity, found and failing as the other lookups.
    void GetUnit(std::string_view id, ManagedEntity*& entity);
    // The concrete entity; null when there is none.
    ManagedEntity* FindStored(std::string_view id)
    {
        const CWorldIdIndex::SEntry* found = m_ids->Find(id, this);
        return found != nullptr ? static_cast<ManagedEntity*>(found->entity) : nullptr;
    }
    void GetSelectedUnit(uint32_t index, Entity*& entity) override;
    Entity* GetSelectedUnit(uint32_t index) override;
    void GetUnits(std::vector<Entity*>& entities) override;
    void GetSelectedIds(std::vector<std::string>& ids) const override;
    uint32_t GetSelectedCount() const override { return static_cast<uint32_t>(m_selection.size()); }
    bool IsSelected(std::string_view id) const override;
    bool Select(std::string_view id) override;
    void SelectAll() override;
    bool Deselect(std::string_view id) override;
    void DeselectAll() override { m_selection.clear(); }
    bool Exists(std::string_view id) const override { return m_ids->Find(id, this) != nullptr; }
    bool IsVisible() const override { return m_visible; }
    // Stores the flag and passes it to every entity held now; entities
    // added later keep their own.
    void SetVisible(bool visible) override;
    bool CreateIterator(CWorldMapEntityIterator*& iterator) override { return CreateIterator(iterator, {}); }
    bool CreateIterator(CWorldMapEntityIterator*& iterator, std::string_view startId) override;
    Entity* FindUnit(std::string_view id) override;
    const std::string& GetSectionName() const override { return m_sectionName; }
    void JoinIdIndex(const std::shared_ptr<CWorldIdIndex>& index, uint32_t rank) override;

    // The factory.
    void CreateUnit(Entity*& created) override;
    void AddUnit(const ManagedEntity& entity, Entity*& stored) override;
    Entity* AddUnit(const ManagedEntity& entity) override;

    // The section. Reading adds to what the collection holds; blocks whose
    // ids are present are dropped. Each block is read straight into the
    // entity that is stored. A section that does not open with its
    // own name, or that does not end with "}" after its own blocks, throws
    // the archive's reading error.
    bool Write(Misc::Serialization::IArchive& archive) override;
    void Read(Misc::Serialization::IArchive& archive) override;
    const char* GetTypeName() const override { return "KVOWORLDMAP"; }
    // While a load may fail (CWorldLoadScope), the ids of the entities Read
    // stores are added to the list, so that a failed load can remove them;
    // null: none are noted.
    void NoteLoadedIds(std::vector<CEntityKey>* ids) { m_loadedIds = ids; }

    // Appends every entity, whether or not the table has taken it in yet,
    // in no particular order; the table is not put in order for it.
    void GetStoredUnits(std::vector<Entity*>& entities);
    size_t GetStoredCount() const { return m_entities.size() + m_unordered.size() - m_unorderedGone; }

    // The table, for the iterators over parts; every entity is in it.
    Table& GetTable()
    {
        Order();
        return m_entities;
    }

private:
    using Node = typename Table::node_type;
    using Position = typename Table::iterator;
    // An entity made but not yet in the table, and its entry in the index;
    // an empty node once the entity is removed.
    struct SUnordered
    {
        Node node;
        uint32_t entry;
    };

    [[noreturn]] static void ThrowNotFound(const wchar_t* method, std::string_view id);
    ManagedEntity& Stored(std::string_view id, const wchar_t* method);
    // A new entity with the kind's defaults, in a block of the pool.
    template <class... Arguments> EntityHolder NewEntity(Arguments&&... arguments);
    // A new entity in a node of the table's, not yet in the table.
    Node NewNode();
    // The same with the id drawn beforehand.
    Node NewNode(CUuid&& id);
    // Puts the node's entity in the table under its id; null, with the node
    // given back, when the id is present.
    ManagedEntity* Store(Node& node);
    // Files the entity at its place in the table.
    void File(Position at);
    // Files the entity unless the collection holds its id; the entry's name,
    // CWorldIdIndex::kNoEntry when the id was held.
    uint32_t FileIfAbsent(std::string_view id, ManagedEntity& entity);
    // The table takes the entities made since it was last in order.
    void Order();
    // Adds the stored entity's id to the load's notes.
    void NoteLoaded(ManagedEntity& entity);
    // Puts the node in the table, its id not there, and notes the place in
    // the entity's index entry.
    void Insert(Node& node, uint32_t entry);
    // The index entry's note of where the collection holds the entity: at a
    // position in the table (a tree position is a plain pointer's worth of
    // bytes, which the entry keeps), or at a place among the entities not
    // yet in it.
    enum EPlace : uint8_t
    {
        kInTable = 1,
        kWaiting = 2,
    };
    void NotePlace(uint32_t entry, Position at);
    void NoteWaiting(uint32_t entry, size_t at);
    static Position PlaceOf(const CWorldIdIndex::SEntry& entry);
    static size_t WaitingPlaceOf(const CWorldIdIndex::SEntry& entry);
    // Removes a waiting entity; its place stays empty until the next
    // Order, or until half of the waiting places are empty.
    void RemoveWaiting(const CWorldIdIndex::SEntry& entry);
    static_assert(std::is_trivially_copyable_v<Position> &&
                  sizeof(Position) == sizeof(CWorldIdIndex::SEntry::place) &&
                  sizeof(size_t) <= sizeof(CWorldIdIndex::SEntry::place));

    // The pools keep the blocks of entities and nodes destroyed up to this
    // many bytes (a unit takes some 1.6 KB: 160,000 units), so that a world
    // cleared or unloaded and built again reuses its memory; past it, blocks
    // go back to the heap.
    static constexpr size_t kKeptEntityBytes = size_t(256) << 20;
    static constexpr size_t kKeptNodeBytes = size_t(16) << 20;

    // Declared before everything that holds entities and nodes, so that
    // they go last.
    CEntityNodePool m_entityBlocks{kKeptEntityBytes};
    CEntityNodePool m_nodes{kKeptNodeBytes};
    Table m_entities;
    // Entities made but not yet in the table, in the order they were made.
    std::vector<SUnordered> m_unordered;
    // How many of them were removed since (their nodes are empty).
    size_t m_unorderedGone = 0;
    // The same entities by id, for lookups that do not walk the tree: an
    // index of the collection's own, or the one its group shares.
    std::shared_ptr<CWorldIdIndex> m_ids;
    uint32_t m_rank = 0;
    std::vector<std::string> m_selection;
    std::string m_sectionName;
    std::vector<CEntityKey>* m_loadedIds = nullptr;
    bool m_visible = true;
};

using CCursorMap = CWorldMap<Graphics::Scene::CGraphicalCursor>;
using CCameraMap = CWorldMap<Graphics::Scene::CGraphicalCamera>;
using CLightMap = CWorldMap<Graphics::Scene::CGraphicalLight>;
using CParticleSystemMap = CWorldMap<Graphics::Scene::CGraphicalParticleSystem>;
using CWaypointMap = CWorldMap<Graphics::Scene::CGraphicalWaypoint>;
using CTriggerMap = CWorldMap<Graphics::Scene::CGraphicalTrigger>;
using CBillboardMap = CWorldMap<Graphics::Scene::CGraphicalBillboard>;
using CWaterMap = CWorldMap<Graphics::Scene::CGraphicalWater>;
using CTerrainMap = CWorldMap<Graphics::Scene::CGraphicalTerrain>;
using CUnitMap = CWorldMap<Graphics::Scene::CGraphicalUnit>;
using CAgentMap = CWorldMap<Graphics::Scene::CGraphicalAgent>;

// Iterators over one collection that yield one part of each entity, for
// the code that hands the parts of every kind to an engine. Each starts as
// CreateIterator does and stores the new iterator the same way.
template <class Kind>
bool CreateGraphicalIterator(CWorldMap<Kind>& map,
                             CWorldMapIterator<Graphics::Scene::CGraphicalEntity>*& iterator,
                             std::string_view startId = {})
{
    return CreateTableIterator(map.GetTable(), iterator, startId);
}

template <class Kind>
bool CreatePhysicalIterator(CWorldMap<Kind>& map, CWorldMapIterator<CPhysicalEntity>*& iterator,
                            std::string_view startId = {})
{
    return CreateTableIterator(map.GetTable(), iterator, startId);
}

template <class Kind>
bool CreateSonicIterator(CWorldMap<Kind>& map, CWorldMapIterator<CSonicEntity>*& iterator,
                         std::string_view startId = {})
{
    return CreateTableIterator(map.GetTable(), iterator, startId);
}

// The kinds are built once, in WorldMapCollection.cpp.
#define HALVANE_DECLARE_WORLD_MAP(Class) extern template class CWorldMap<Graphics::Scene::Class>;
HALVANE_COLLECTED_KIND_CLASSES(HALVANE_DECLARE_WORLD_MAP)
#undef HALVANE_DECLARE_WORLD_MAP
