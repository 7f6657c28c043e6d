/*
 * Answers the graph's lookups from the world's waypoint collection, by id.
 */
#include "world/navigation/WaypointMapGraph.h"

#include "world/WorldMapCollection.h"

CManagedWaypoint* CWaypointMapGraph::FindWaypoint(const std::string& id)
{
    return m_waypoints.FindStored(id);
}

bool CWaypointMapGraph::IsWaypointSelected(const std::string& id) const
{
    return m_waypoints.IsSelected(id);
}
