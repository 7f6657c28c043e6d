/*
 * Keeps a waypoint's type text and its ordered outgoing connections, notes every change to them in
 * the waypoint revision, and draws the connections as arrows after the scene. SetFlags ties the
 * post-scene subscription to bit 2048, and SetVisible goes through SetFlags so the subscription is
 * worked out again. OnEvent looks up each connection's target in the world's waypoint graph. Write
 * and the two reads run over kStoredFields in one order: the entity record, the type, then the
 * connections. Read and ReadFile differ only in how the block's opening is taken.
 */
#include "world/ManagedWaypoint.h"

#include "core/foundation/KVOError.h"
#include "core/io/StoredBlock.h"
#include "graphics/engine/GraphicsPorts.h"

#include "world/navigation/WaypointArrow.h"
#include "world/navigation/WaypointGraph.h"

#include <algorithm>

using Graphics::Scene::CGraphicalWaypoint;
using DrawPostScene = Misc::Multicast::CMulticastOf<Misc::Multicast::Kind::DrawPostScene>;

CManagedEntity<CGraphicalWaypoint>::~CManagedEntity()
{
    // Before anything the handler reads goes.
    DrawPostScene::Unsubscribe(this);
}

void CManagedEntity<CGraphicalWaypoint>::SetId(const char* id)
{
    CManagedEntityBase::SetId(id);
    // The base takes the new id first, then the id change counts as a waypoint change in the
    // revision.
    NoteWaypointChange();
}

void CManagedEntity<CGraphicalWaypoint>::NewId()
{
    CManagedEntityBase::NewId();
    NoteWaypointChange();
}

void CManagedEntity<CGraphicalWaypoint>::SetFlags(uint32_t flags)
{
    CManagedEntityBase::SetFlags(flags);
    // Example: flags 2049 give 2049 & 2048 = 2048, so the waypoint subscribes and its arrows are
    // drawn; flags 1 give 0, so it unsubscribes.
    if ((flags & kArrowsFlag) != 0)
        DrawPostScene::Subscribe(this, 0);
    else
        DrawPostScene::Unsubscribe(this);
}

void CManagedEntity<CGraphicalWaypoint>::SetVisible(bool visible)
{
    CGraphicalWaypoint::SetVisible(visible);
    // The current flags are applied again, so the subscription is worked out from bit 2048 after
    // the visibility changes.
    SetFlags(GetFlags());
}

bool CManagedEntity<CGraphicalWaypoint>::OnEvent(const Graphics::Multicast::CEvtGraphicsDrawPostScene& event)
{
    Graphics::CGraphicsEngine* engine = CGraphicalWaypoint::GetEngine();
    // Only the event for this waypoint's own engine draws anything, and a waypoint with no engine
    // never draws.
    if (engine == nullptr || event.engine != engine)
        return false;
    IWaypointGraph* graph = GetWaypointGraph();
    if (graph == nullptr)
        return false;
    Misc::World::ILineSink& lines = *Graphics::WorldGraphicsOf(engine);
    // The line and arrow colors depend on whether the graph has this waypoint selected.
    const SWaypointArrowColors colors = SWaypointArrowColors::For(graph->IsWaypointSelected(GetId()));
    CVector from;
    GetAbsolutePosition(from);
    for (const CWaypointConnection& connection : m_connections)
    {
        // A new connection leads nowhere yet, and a world file may hold
        // connections to waypoints that are gone: nothing to draw.
        CManagedWaypoint* destination = graph->FindWaypoint(connection.GetWaypoint());
        if (destination == nullptr)
            continue;
        CVector to;
        destination->GetAbsolutePosition(to);
        // Each arrow is three lines: a shaft from this waypoint to the destination, and two wings
        // that meet at the tip.
        const SWaypointArrow arrow = SWaypointArrow::Between(from, to);
        lines.Draw3DLine(arrow.from, arrow.to, colors.line);
        lines.Draw3DLine(arrow.leftWing, arrow.tip, colors.arrow);
        lines.Draw3DLine(arrow.rightWing, arrow.tip, colors.arrow);
    }
    // Others still receive the event.
    return false;
}

CWaypointConnection& CManagedEntity<CGraphicalWaypoint>::GetConnection(const std::string& id)
{
    const auto found =
        std::find_if(m_connections.begin(), m_connections.end(),
                     [&id](const CWaypointConnection& connection) { return connection.GetId() == id; });
    // A missing id throws before the change note, so no revision change is made for it.
    if (found == m_connections.end())
        throw Misc::Error::CKVOError::Format(L"Invalid waypoint connection id:%S", id.c_str());
    // The caller may change it.
    NoteWaypointChange();
    return *found;
}

void CManagedEntity<CGraphicalWaypoint>::AddConnection(const CWaypointConnection& connection)
{
    // A copy first: the connection may be one of the list's own.
    const CWaypointConnection added = connection;
    // The connection with the same id is removed before the append, so it moves to the end.
    // Example: connections a, b, c plus an added b give a, c, b.
    RemoveConnection(added.GetId());
    m_connections.push_back(added);
    NoteWaypointChange();
}

void CManagedEntity<CGraphicalWaypoint>::RemoveConnection(std::string_view id)
{
    const auto found =
        std::find_if(m_connections.begin(), m_connections.end(),
                     [&id](const CWaypointConnection& connection) { return connection.GetId() == id; });
    // Only the first match is erased, so a duplicate id stays in the list.
    if (found != m_connections.end())
        m_connections.erase(found);
    // The change is noted even when no connection had the id.
    NoteWaypointChange();
}

void CManagedEntity<CGraphicalWaypoint>::Clear()
{
    m_waypointType.SetValue(std::wstring());
    m_connections.clear();
    CManagedEntityBase::Clear();
    NoteWaypointChange();
}

// Every field is required. The connections write and read their own
// blocks: the read of one takes the token after the last, the list's "}".
const Misc::Serialization::SStoredField<CManagedEntity<CGraphicalWaypoint>>
    CManagedEntity<CGraphicalWaypoint>::kStoredFields[] = {
        // The entity record every kind starts with.
        {nullptr, 0,
         [](Archive& archive, CManagedEntity& waypoint, const char*)
         { return waypoint.WriteRecord(archive); },
         [](Archive& archive, CManagedEntity& waypoint, const char*)
         {
             waypoint.ReadRecord(archive);
             return true;
         }},
        Misc::Serialization::StoredField::KeyedText<&CManagedEntity::m_waypointType>("-WaypointType"),
        // The list's "}" is left on an open line, which the block's end
        // closes.
        {"Connections{", 0,
         [](Archive& archive, CManagedEntity& waypoint, const char* key)
         {
             // The && chain stops writing at the first failure, and the result is then false.
             bool written = archive.WriteString(key) && archive.EndLine(+1);
             for (CWaypointConnection& connection : waypoint.m_connections)
                 written = written && connection.Write(archive);
             return written && archive.EndLine(-1) && archive.WriteString("}");
         },
         // Appended as they come, duplicates included.
         [](Archive& archive, CManagedEntity& waypoint, const char* key)
         {
             // The list's key must come first; the connections follow until ReadInList reports no
             // more.
             archive.ExpectToken(key);
             CWaypointConnection scratch;
             while (scratch.ReadInList(archive))
             {
                 waypoint.m_connections.push_back(scratch);
                 // Waypoint and cost are reset after each append, so the next entry reads into
                 // those empty values rather than into the last connection's.
                 scratch.SetWaypoint(std::string());
                 scratch.SetCost(0.0f);
             }
             return true;
         }},
};

bool CManagedEntity<CGraphicalWaypoint>::Write(Archive& archive)
{
    return Misc::Serialization::WriteBlock(
        archive, "Waypoint{",
        [&] { return Misc::Serialization::WriteFieldsWhileWritten(archive, *this, kStoredFields); });
}

void CManagedEntity<CGraphicalWaypoint>::Read(Archive& archive)
{
    // The opening key comes from the kind's table row, not from the "Waypoint{" literal that Write
    // uses.
    Misc::Serialization::ReadBlock(archive, KindRowOf<CGraphicalWaypoint>().block,
                                   [&] { ReadBody(archive); });
}

bool CManagedEntity<CGraphicalWaypoint>::ReadFile(Archive& archive)
{
    // The opening is checked here, and a missing one gives false instead of a throw; the rest of
    // the block then reads as in Read.
    if (!ReadOpening(archive))
        return false;
    Misc::Serialization::ReadOpenedBlock(archive, [&] { ReadBody(archive); });
    return true;
}

void CManagedEntity<CGraphicalWaypoint>::ReadBody(Archive& archive)
{
    // The change is noted before any field is read, so a read that throws partway still counts as
    // a waypoint change.
    NoteWaypointChange();
    Misc::Serialization::ReadRequiredFields(archive, *this, kStoredFields,
                                            &ManagedEntityReading::ThrowUnreadable);
}
