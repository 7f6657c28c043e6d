#pragma once

#include "core/io/Serializable.h"
#include "core/io/StoredFields.h"
#include "core/io/Uuid.h"

#include <string>
#include <string_view>

// One outgoing edge of a waypoint: an id of its own, the id of the waypoint
// it leads to (which need not exist) and what taking it costs. Saved as a
// "Connection{" block.
class CWaypointConnection : public Misc::Serialization::ISerializable
{
public:
    // A fresh id, no destination, cost 0.
    CWaypointConnection() = default;
    CWaypointConnection(const CWaypointConnection&) = default;
    CWaypointConnection& operator=(const CWaypointConnection&) = default;
    virtual ~CWaypointConnection() = default;

    std::string_view GetId() const { return m_id.GetId(); }
    // False, with the id kept, for text that is no UUID.
    bool SetId(const std::string& id) { return m_id.SetId(id); }
    const std::string& GetWaypoint() const { return m_waypoint; }
    void SetWaypoint(const std::string& waypoint) { m_waypoint = waypoint; }
    float GetCost() const { return m_cost; }
    void SetCost(float cost) { m_cost = cost; }

    bool Write(Misc::Serialization::IArchive& archive) override;
    // A value that does not read throws "[CWaypointConnection::Read] Value
    // of %s unreadable", an "-Id" that is no UUID
    // "[CWaypointConnection::Read] Invalid id:%s"; a missing "Connection{"
    // or "}" the archive's reading error.
    void Read(Misc::Serialization::IArchive& archive) override;
    // The same for the next of a list, which its "}" ends: false, with only
    // the first token read (the list's end), when it is no "Connection{".
    bool ReadInList(Misc::Serialization::IArchive& archive);
    const char* GetTypeName() const override { return "KVOWAYPOINTCONNECTION"; }

private:
    // The record's stored fields, in file order; Write and Read run over
    // them.
    static const Misc::Serialization::SStoredField<CWaypointConnection> kStoredFields[];

    CUuid m_id;
    std::string m_waypoint;
    float m_cost = 0.0f;
};
