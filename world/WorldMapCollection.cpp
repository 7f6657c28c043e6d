#include "world/WorldMapCollection.h"

#include "core/foundation/KVOError.h"
#include "core/io/StoredBlock.h"
#include "world/KindClasses.h"
#include "world/KindList.h"
#include "world/ManagedCamera.h"
#include "world/ManagedEntity.h"
#include "world/ManagedWaypoint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#include <new>

// The collection of each kind is built here, with every managed kind whole:
// this is the one file of the engine that needs them all (the others see a
// kind's collection through CWorldMap's members, built here, or through
// IWorldMap). Each managed kind is built once, in ManagedEntity.cpp.
HALVANE_COLLECTED_KIND_CLASSES(HALVANE_DECLARE_MANAGED_KIND)

template <class Kind>
CWorldMap<Kind>::CWorldMap()
    : m_entities(typename Table::allocator_type(&m_nodes)), m_ids(std::make_shared<CWorldIdIndex>()),
      m_sectionName(KindRowOf<Kind>().plural)
{
}

template <class Kind> CWorldMap<Kind>::~CWorldMap()
{
    Clear();
}

template <class Kind> void CWorldMap<Kind>::Clear()
{
    m_selection.clear();
    // Each entity is filed once: an index holding as many ids holds only
    // this collection's, and is emptied without hashing one. One holding
    // mostly this collection's ids is walked once, not searched per id.
    const size_t count = GetStoredCount();
    if (m_ids->GetCount() == count)
        m_ids->Clear();
    else if (count * 2 >= m_ids->GetCount())
        m_ids->RemoveHolder(this);
    else
    {
        for (SUnordered& unordered : m_unordered)
        {
            if (!unordered.node.empty())
                m_ids->Remove(unordered.node.key(), this);
        }
        for (auto& entry : m_entities)
            m_ids->Remove(entry.first, this);
    }
    // The collection is empty from here on, for anything the entities'
    // leaving the engines asks of it.
    std::vector<SUnordered> unordered;
    unordered.swap(m_unordered);
    m_unorderedGone = 0;
    Table entities(std::move(m_entities));
    m_entities.clear();
    // Destroyed about in the order they were made, block by block of their
    // pool: in id order a large collection would miss the cache at every
    // entity, and the scene, built in the order they were made (or, loaded,
    // in id order, the order of the file), lets their nodes go as they go.
    // Their addresses would not do: the heap may hand the later blocks out
    // below the earlier ones. Entities from the general heap go last of the table's. The
    // table's nodes go after, without taking them out one by one.
    struct SMade
    {
        uint64_t order;
        EntityHolder* holder;
    };
    std::vector<SMade> holders;
    holders.reserve(entities.size());
    for (auto& entry : entities)
    {
        const CEntityNodePool* pool = entry.second.get_deleter().pool;
        holders.push_back({pool != nullptr ? pool->OrderOf(entry.second.get()) : UINT64_MAX, &entry.second});
    }
    std::sort(holders.begin(), holders.end(),
              [](const SMade& a, const SMade& b) {
                  return a.order != b.order ? a.order < b.order
                                            : std::less<>()(a.holder->get(), b.holder->get());
              });
    for (const SMade& made : holders)
        made.holder->reset();
    unordered.clear();
    entities.clear();
}

template <class Kind>
void CWorldMap<Kind>::JoinIdIndex(const std::shared_ptr<CWorldIdIndex>& index, uint32_t rank)
{
    if (index == nullptr || index == m_ids)
        return;
    Order();
    for (auto& entry : m_entities)
        m_ids->Remove(entry.first, this);
    m_ids = index;
    m_rank = rank;
    m_ids->Reserve(m_ids->GetCount() + m_entities.size());
    for (auto at = m_entities.begin(); at != m_entities.end(); ++at)
        File(at);
}

template <class Kind> void CWorldMap<Kind>::File(Position at)
{
    ManagedEntity* entity = at->second.get();
    NotePlace(m_ids->Add(at->first, CWorldIdIndex::SEntry{this, entity, entity, m_rank}), at);
}

template <class Kind> uint32_t CWorldMap<Kind>::FileIfAbsent(std::string_view id, ManagedEntity& entity)
{
    uint32_t entry = CWorldIdIndex::kNoEntry;
    m_ids->AddIfAbsent(id, CWorldIdIndex::SEntry{this, &entity, &entity, m_rank}, &entry);
    return entry;
}

template <class Kind> void CWorldMap<Kind>::NotePlace(uint32_t entry, Position at)
{
    CWorldIdIndex::SEntry& noted = m_ids->EntryAt(entry);
    std::memcpy(noted.place, &at, sizeof at);
    noted.placed = kInTable;
}

template <class Kind> void CWorldMap<Kind>::NoteWaiting(uint32_t entry, size_t at)
{
    CWorldIdIndex::SEntry& noted = m_ids->EntryAt(entry);
    std::memcpy(noted.place, &at, sizeof at);
    noted.placed = kWaiting;
}

template <class Kind> size_t CWorldMap<Kind>::WaitingPlaceOf(const CWorldIdIndex::SEntry& entry)
{
    size_t at = 0;
    std::memcpy(&at, entry.place, sizeof at);
    return at;
}

template <class Kind> void CWorldMap<Kind>::RemoveWaiting(const CWorldIdIndex::SEntry& entry)
{
    SUnordered& waiting = m_unordered[WaitingPlaceOf(entry)];
    m_ids->Remove(entry);
    // The entity goes with its node.
    waiting.node = Node();
    ++m_unorderedGone;
    if (m_unorderedGone * 2 < m_unordered.size())
        return;
    // Half are empty: the rest close up, in the order they were made.
    size_t kept = 0;
    for (SUnordered& unordered : m_unordered)
    {
        if (unordered.node.empty())
            continue;
        if (&m_unordered[kept] != &unordered)
            m_unordered[kept] = std::move(unordered);
        NoteWaiting(m_unordered[kept].entry, kept);
        ++kept;
    }
    m_unordered.resize(kept);
    m_unorderedGone = 0;
}

template <class Kind>
typename CWorldMap<Kind>::Position CWorldMap<Kind>::PlaceOf(const CWorldIdIndex::SEntry& entry)
{
    Position at;
    std::memcpy(&at, entry.place, sizeof at);
    return at;
}

template <class Kind> void CWorldMap<Kind>::Order()
{
    if (m_unordered.empty())
        return;
    // Sorted by the ids' first eight characters held beside the nodes, the
    // whole ids only among equal ones: the nodes themselves are not touched
    // until they go in, in id order, mostly at the end of the table.
    struct SOrdered
    {
        uint64_t prefix;
        SUnordered* unordered;
    };
    std::vector<SOrdered> order;
    order.reserve(m_unordered.size());
    for (SUnordered& unordered : m_unordered)
    {
        if (unordered.node.empty())
            continue;
        uint64_t prefix = 0;
        const std::string_view id = unordered.node.key();
        for (size_t at = 0; at < 8; ++at)
            prefix = prefix << 8 | (at < id.size() ? static_cast<unsigned char>(id[at]) : 0u);
        order.push_back({prefix, &unordered});
    }
    std::sort(order.begin(), order.end(),
              [](const SOrdered& a, const SOrdered& b) {
                  return a.prefix != b.prefix ? a.prefix < b.prefix
                                              : a.unordered->node.key() < b.unordered->node.key();
              });
    // The entities go into nodes made now, in id order, while the nodes
    // they were made in are still held: the new ones come out of the pool
    // in a row, so that a walk of the table in id order (a save, a
    // deletion in id order, the tree's own steps between neighbours) reads
    // its nodes one after another, not scattered in the order the entities
    // were made.
    std::vector<Node> fresh;
    fresh.reserve(order.size());
    try
    {
        Table maker(m_entities.get_allocator());
        for (const SOrdered& entry : order)
        {
            Node& made = entry.unordered->node;
            fresh.push_back(
                maker.extract(maker.try_emplace(maker.end(), made.key(), std::move(made.mapped()))));
        }
    }
    catch (...)
    {
        // Out of memory part way: the entities moved so far go back to the
        // nodes the index still views, and all stay waiting.
        for (size_t at = 0; at < fresh.size(); ++at)
            order[at].unordered->node.mapped() = std::move(fresh[at].mapped());
        throw;
    }
    // The emptied nodes go back as they lie in memory, in the order they
    // were made.
    for (SUnordered& unordered : m_unordered)
        unordered.node = Node();
    for (size_t at = 0; at < order.size(); ++at)
    {
        const uint32_t entry = order[at].unordered->entry;
        m_ids->Rekey(entry, fresh[at].key().View().data());
        Insert(fresh[at], entry);
    }
    m_unordered.clear();
    m_unorderedGone = 0;
}

template <class Kind> void CWorldMap<Kind>::Insert(Node& node, uint32_t entry)
{
    // Ids that come in ascending order (a saved world, a sorted batch) go
    // in at the end without a search.
    Position at;
    if (m_entities.empty() || std::prev(m_entities.end())->first < node.key())
        at = m_entities.insert(m_entities.end(), std::move(node));
    else
        at = m_entities.insert(std::move(node)).position;
    NotePlace(entry, at);
}

template <class Kind> void CWorldMap<Kind>::ThrowNotFound(const wchar_t* method, std::string_view id)
{
    throw Misc::Error::CKVOError::Format(L"[CWorldMap::%s] Unit not found [%S]", method,
                                         std::string(id).c_str());
}

template <class Kind>
typename CWorldMap<Kind>::ManagedEntity& CWorldMap<Kind>::Stored(std::string_view id, const wchar_t* method)
{
    const CWorldIdIndex::SEntry* found = m_ids->Find(id, this);
    if (found == nullptr)
        ThrowNotFound(method, id);
    return *static_cast<ManagedEntity*>(found->entity);
}

template <class Kind> void CWorldMap<Kind>::CopyUnit(std::string_view id, Entity*& copy)
{
    // A copy made aside, so that the source stays as it is and the stored
    // copy is made by the one assignment every stored entity goes through.
    ManagedEntity scratch(Stored(id, L"CopyUnit"));
    scratch.NewId();
    AddUnit(scratch, copy);
}

template <class Kind> void CWorldMap<Kind>::RemoveUnit(std::string_view id)
{
    // The index entry says where the table holds the entity: a large
    // table is not searched (each step of that search would miss the
    // cache twice, at a node and at its id's text).
    const CWorldIdIndex::SEntry* found = m_ids->Find(id, this);
    if (found == nullptr)
        return;
    // One made since the table was last walked is not in it yet: it goes
    // from where it waits, and the table is not put in order for it.
    if (found->placed == kWaiting)
    {
        Deselect(id);
        RemoveWaiting(*found);
        return;
    }
    const Position at = PlaceOf(*found);
    Deselect(id);
    m_ids->Remove(*found);
    m_entities.erase(at);
}

template <class Kind> void CWorldMap<Kind>::GetUnit(std::string_view id, Entity*& entity)
{
    entity = FindUnit(id);
    if (entity == nullptr)
        ThrowNotFound(L"GetUnit", id);
}

template <class Kind> Misc::World::IEntityInterface* CWorldMap<Kind>::GetUnit(std::string_view id)
{
    Entity* entity = nullptr;
    GetUnit(id, entity);
    return entity;
}

template <class Kind> void CWorldMap<Kind>::GetUnit(std::string_view id, ManagedEntity*& entity)
{
    entity = &Stored(id, L"GetUnit");
}

template <class Kind> void CWorldMap<Kind>::GetSelectedUnit(uint32_t index, Entity*& entity)
{
    entity = index < m_selection.size() ? FindUnit(m_selection[index]) : nullptr;
}

template <class Kind> Misc::World::IEntityInterface* CWorldMap<Kind>::GetSelectedUnit(uint32_t index)
{
    Entity* entity = nullptr;
    GetSelectedUnit(index, entity);
    return entity;
}

template <class Kind> void CWorldMap<Kind>::GetUnits(std::vector<Entity*>& entities)
{
    Order();
    entities.reserve(entities.size() + m_entities.size());
    for (auto& [id, entity] : m_entities)
        entities.push_back(entity.get());
}

template <class Kind> void CWorldMap<Kind>::GetSelectedIds(std::vector<std::string>& ids) const
{
    ids.insert(ids.end(), m_selection.begin(), m_selection.end());
}

template <class Kind> bool CWorldMap<Kind>::IsSelected(std::string_view id) const
{
    return std::find(m_selection.begin(), m_selection.end(), id) != m_selection.end();
}

template <class Kind> bool CWorldMap<Kind>::Select(std::string_view id)
{
    if (!Exists(id) || IsSelected(id))
        return false;
    m_selection.emplace_back(id);
    return true;
}

template <class Kind> void CWorldMap<Kind>::SelectAll()
{
    DeselectAll();
    Order();
    m_selection.reserve(m_entities.size());
    for (const auto& entry : m_entities)
        m_selection.emplace_back(entry.first);
}

template <class Kind> bool CWorldMap<Kind>::Deselect(std::string_view id)
{
    const auto found = std::find(m_selection.begin(), m_selection.end(), id);
    if (found == m_selection.end())
        return false;
    m_selection.erase(found);
    return true;
}

template <class Kind> void CWorldMap<Kind>::SetVisible(bool visible)
{
    m_visible = visible;
    for (auto& entry : GetTable())
        entry.second->SetVisible(visible);
}

template <class Kind>
bool CWorldMap<Kind>::CreateIterator(CWorldMapEntityIterator*& iterator, std::string_view startId)
{
    return CreateTableIterator(GetTable(), iterator, startId);
}

template <class Kind> Misc::World::IEntityInterface* CWorldMap<Kind>::FindUnit(std::string_view id)
{
    // The group asks every collection in turn; an empty one answers
    // without hashing the id.
    if (GetStoredCount() == 0)
        return nullptr;
    const CWorldIdIndex::SEntry* found = m_ids->Find(id, this);
    return found == nullptr ? nullptr : found->face;
}

template <class Kind> void CWorldMap<Kind>::GetStoredUnits(std::vector<Entity*>& entities)
{
    for (SUnordered& unordered : m_unordered)
    {
        if (!unordered.node.empty())
            entities.push_back(unordered.node.mapped().get());
    }
    for (auto& entry : m_entities)
        entities.push_back(entry.second.get());
}

template <class Kind> typename CWorldMap<Kind>::EntityHolder CWorldMap<Kind>::NewAside(Entity*& entity)
{
    // From the general heap, as the pools are a collection's own.
    EntityHolder made(new ManagedEntity(), SEntityDelete{nullptr});
    entity = made.get();
    return made;
}

template <class Kind> void CWorldMap<Kind>::AddAside(const EntityHolder& aside, Entity*& stored)
{
    AddUnit(*aside, stored);
}

template <class Kind> void CWorldMap<Kind>::SEntityDelete::operator()(ManagedEntity* entity) const
{
    entity->~ManagedEntity();
    if (pool != nullptr)
        pool->Release(entity);
    else
        ::operator delete(entity);
}

template <class Kind>
template <class... Arguments>
typename CWorldMap<Kind>::EntityHolder CWorldMap<Kind>::NewEntity(Arguments&&... arguments)
{
    CEntityNodePool* pool = &m_entityBlocks;
    void* block = pool->Allocate(sizeof(ManagedEntity), alignof(ManagedEntity));
    if (block == nullptr)
    {
        pool = nullptr;
        block = ::operator new(sizeof(ManagedEntity));
    }
    try
    {
        return EntityHolder(new (block) ManagedEntity(std::forward<Arguments>(arguments)...),
                            SEntityDelete{pool});
    }
    catch (...)
    {
        if (pool != nullptr)
            pool->Release(block);
        else
            ::operator delete(block);
        throw;
    }
}

template <class Kind> typename CWorldMap<Kind>::Node CWorldMap<Kind>::NewNode()
{
    // A node is made by a table and taken out of it again: it is keyed once
    // the entity's id is known, and its key's text stays where it is (the
    // index views it) when the node goes into the table.
    Table maker(m_entities.get_allocator());
    return maker.extract(maker.try_emplace(CEntityKey(), NewEntity()).first);
}

template <class Kind> typename CWorldMap<Kind>::Node CWorldMap<Kind>::NewNode(CUuid&& id)
{
    Table maker(m_entities.get_allocator());
    return maker.extract(maker.try_emplace(CEntityKey(), NewEntity(std::move(id))).first);
}

template <class Kind> typename CWorldMap<Kind>::ManagedEntity* CWorldMap<Kind>::Store(Node& node)
{
    node.key() = node.mapped()->GetId();
    ManagedEntity& entity = *node.mapped();
    const uint32_t entry = FileIfAbsent(node.key(), entity);
    if (entry == CWorldIdIndex::kNoEntry)
        return nullptr;
    Insert(node, entry);
    return &entity;
}

template <class Kind> void CWorldMap<Kind>::CreateUnit(Entity*& created)
{
    // The id is drawn first, so that its slot in the index is on its way
    // into the cache while the entity is made.
    CUuid id;
    m_ids->Prefetch(id.GetId());
    Node node = NewNode(std::move(id));
    node.key() = node.mapped()->GetId();
    ManagedEntity& entity = *node.mapped();
    // A new id that is taken already is drawn again.
    uint32_t entry = FileIfAbsent(node.key(), entity);
    while (entry == CWorldIdIndex::kNoEntry)
    {
        entity.NewId();
        node.key() = entity.GetId();
        entry = FileIfAbsent(node.key(), entity);
    }
    // The table takes it in order when it is next walked: scripts make
    // many entities in a row, and random ids would each search the tree.
    m_unordered.push_back(SUnordered{std::move(node), entry});
    NoteWaiting(entry, m_unordered.size() - 1);
    created = &entity;
}

template <class Kind> void CWorldMap<Kind>::AddUnit(const ManagedEntity& entity, Entity*& stored)
{
    // A new entity is made in its node and then given the settings, so it
    // never moves once stored; a present id keeps its entity.
    Order();
    const std::string_view id = entity.GetId();
    auto position = m_entities.lower_bound(id);
    if (position == m_entities.end() || position->first != id)
    {
        position = m_entities.emplace_hint(position, id, NewEntity());
        File(position);
        *position->second = entity;
    }
    stored = position->second.get();
}

template <class Kind> Misc::World::IEntityInterface* CWorldMap<Kind>::AddUnit(const ManagedEntity& entity)
{
    Entity* stored = nullptr;
    AddUnit(entity, stored);
    return stored;
}

namespace
{

// Asks for an entity's memory and the text of its id and name ahead of
// their use.
template <class Entity> void FetchAhead(const Entity& entity)
{
    const char* bytes = reinterpret_cast<const char*>(&entity);
    for (size_t at = 0; at < sizeof(Entity); at += 64)
        __builtin_prefetch(bytes + at);
}

template <class Entity> void FetchTextAhead(const Entity& entity)
{
    __builtin_prefetch(entity.GetId());
    __builtin_prefetch(entity.GetName().data());
}

} // namespace

template <class Kind> bool CWorldMap<Kind>::Write(Misc::Serialization::IArchive& archive)
{
    const auto entities = [&]
    {
        // The file holds the entities in id order, and they lie in memory in
        // the order they were made: in a large world each would miss the
        // cache. So the walk takes the entities in order first and fetches
        // each a few writes ahead of its own, its text once the entity is in.
        constexpr size_t kAhead = 8;
        constexpr size_t kTextAhead = 4;
        std::vector<ManagedEntity*> inOrder;
        inOrder.reserve(GetTable().size());
        for (auto& entry : m_entities)
            inOrder.push_back(entry.second.get());
        for (size_t at = 0; at < inOrder.size(); ++at)
        {
            if (at + kAhead < inOrder.size())
                FetchAhead(*inOrder[at + kAhead]);
            if (at + kTextAhead < inOrder.size())
                FetchTextAhead(*inOrder[at + kTextAhead]);
            if (!inOrder[at]->Write(archive))
                return false;
        }
        return true;
    };
    return archive.EndLine(0) &&
           Misc::Serialization::WriteBlock(archive, (m_sectionName + "{").c_str(), entities);
}

template <class Kind> void CWorldMap<Kind>::Read(Misc::Serialization::IArchive& archive)
{
    // Only the section's own "}" ends it: another kind's block here would
    // otherwise be lost along with the rest of the section.
    Misc::Serialization::ReadBlock(archive, (m_sectionName + "{").c_str(),
                                   [&]
                                   {
                                       while (archive.TestToken(KindRowOf<Kind>().block, true))
                                       {
                                           // A block whose id is present goes with its node.
                                           Node node = NewNode();
                                           node.mapped()->Read(archive);
                                           ManagedEntity* stored = Store(node);
                                           if (stored != nullptr && m_loadedIds != nullptr)
                                               NoteLoaded(*stored);
                                       }
                                   });
}

template <class Kind> void CWorldMap<Kind>::NoteLoaded(ManagedEntity& entity)
{
    try
    {
        m_loadedIds->emplace_back(entity.GetId());
    }
    catch (...)
    {
        // An entity the notes cannot hold would stay after a failed load.
        RemoveUnit(std::string(entity.GetId()));
        throw;
    }
}

#define HALVANE_BUILD_WORLD_MAP(Class) template class CWorldMap<Graphics::Scene::Class>;
HALVANE_COLLECTED_KIND_CLASSES(HALVANE_BUILD_WORLD_MAP)
#undef HALVANE_BUILD_WORLD_MAP
