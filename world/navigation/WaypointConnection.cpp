/*
 * Writes and reads a waypoint connection as a "Connection{" block whose fields all come from
 * kStoredFields, so the record's layout is described only once. Read expects the opener as its
 * first token. ReadInList takes the opener itself, which lets a list stop at whatever token ends
 * it.
 */
#include "world/navigation/WaypointConnection.h"

#include "core/foundation/KVOError.h"
#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"

namespace
{

[[noreturn]] void ThrowUnreadable(const char* key)
{
    throw Misc::Error::CKVOError::Format(L"[CWaypointConnection::Read] Value of %S unreadable", key);
}

void ThrowInvalidId(const std::string& text)
{
    throw Misc::Error::CKVOError::Format(L"[CWaypointConnection::Read] Invalid id:%S", text.c_str());
}

} // namespace

namespace Field = Misc::Serialization::StoredField;

// Every field is required.
const Misc::Serialization::SStoredField<CWaypointConnection> CWaypointConnection::kStoredFields[] = {
    Field::Id<&CWaypointConnection::m_id, &ThrowInvalidId>("-Id"),
    Field::Text<&CWaypointConnection::m_waypoint>("-Waypoint"),
    Field::Float<&CWaypointConnection::m_cost>("-Cost"),
};

bool CWaypointConnection::Write(Misc::Serialization::IArchive& archive)
{
    // The result is WriteBlock's, for the opener, the fields and the close together.
    return Misc::Serialization::WriteBlock(
        archive, "Connection{",
        [&] { return Misc::Serialization::WriteFieldsWhileWritten(archive, *this, kStoredFields); });
}

void CWaypointConnection::Read(Misc::Serialization::IArchive& archive)
{
    Misc::Serialization::ReadBlock(
        archive, "Connection{",
        [&] { Misc::Serialization::ReadRequiredFields(archive, *this, kStoredFields, &ThrowUnreadable); });
}

bool CWaypointConnection::ReadInList(Misc::Serialization::IArchive& archive)
{
    // The token is consumed even when it is not the opener, so after false the caller has already
    // read the list's end.
    if (archive.GetString() != "Connection{")
        return false;
    // The opener was already read by the check, so the opened-block reader is used; ReadBlock
    // would look for it a second time.
    Misc::Serialization::ReadOpenedBlock(
        archive,
        [&] { Misc::Serialization::ReadRequiredFields(archive, *this, kStoredFields, &ThrowUnreadable); });
    return true;
}
