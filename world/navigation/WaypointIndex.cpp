/*
 * Gives each waypoint id a number (slot) and keeps each waypoint's outgoing steps (destination
 * slot, cost) in one vector. The steps are read from the graph only when first needed. They are
 * reused until the graph's revision changes, and a revision of 0 forces a fresh read at every
 * call.
 */
#include "world/navigation/WaypointIndex.h"

#include "world/ManagedWaypoint.h"
#include "world/navigation/WaypointGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A destination that no waypoint holds still gets a slot; only reading its steps throws.
uint32_t CWaypointIndex::SlotOf(std::string_view id)
{
    const auto known = m_slotOf.find(id);
    if (known != m_slotOf.end())
        return known->second;
    const uint32_t slot = static_cast<uint32_t>(m_slots.size());
    // The map is keyed from the kept copy, not from `id`, which may not outlive the call.
    const std::string& kept = m_ids.emplace_back(id);
    m_slots.emplace_back();
    m_slotOf.emplace(kept, slot);
    return slot;
}

CWaypointIndex::SSteps CWaypointIndex::Read(IWaypointGraph& graph, uint32_t slot)
{
    // A graph that keeps no revision is read at every step.
    const uint64_t revision = graph.GetRevision();
    if (revision == 0 || revision != m_stepsRevision)
    {
        // The ranges handed out earlier point into m_steps and are stale after this.
        m_steps.clear();
        m_stepsRevision = revision;
        // Once the count wraps, slots of old stretches could pass for
        // this one's.
        if (++m_stretch == 0)
        {
            for (SSlot& stale : m_slots)
                stale.stretch = 0;
            m_stretch = 1;
        }
    }
    if (revision == 0 || m_slots[slot].stretch != m_stretch)
    {
        // Throws for a waypoint that is gone.
        const CManagedWaypoint& waypoint = graph.GetWaypoint(m_ids[slot]);
        const size_t first = m_steps.size();
        for (const CWaypointConnection& connection : waypoint.GetConnections())
            m_steps.push_back({SlotOf(connection.GetWaypoint()), StepCost(connection.GetCost())});
        // This is taken only after the loop, because SlotOf may grow m_slots and move the entry.
        SSlot& read = m_slots[slot];
        read.stretch = m_stretch;
        read.first = static_cast<uint32_t>(first);
        read.count = static_cast<uint32_t>(m_steps.size() - first);
    }
    const SSlot& known = m_slots[slot];
    return {m_steps.data() + known.first, m_steps.data() + known.first + known.count};
}

float CWaypointIndex::StepCost(float cost)
{
    // Negative or NaN costs count as free, and +infinity becomes the largest float: -3 gives 0.
    if (std::isnan(cost) || cost < 0.0f)
        return 0.0f;
    return std::min(cost, std::numeric_limits<float>::max());
}
