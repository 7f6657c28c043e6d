#include "world/WorldData.h"

#include "core/app/Application.h"
#include "core/foundation/CurrentDirectory.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/PathUtilities.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/FileOperations.h"
#include "core/io/FileVersions.h"
#include "core/io/SaveFile.h"
#include "core/world/TypeId.h"
#include "graphics/engine/GraphicsPorts.h"
#include "physics/PhysicsEngine.h"
#include "sound/SoundEngine.h"
#include "world/KindList.h"
#include "world/ManagedWaypoint.h"
#include "world/Sky.h"
#include "world/WorldEngines.h"
#include "world/WorldLoadScope.h"

#include <filesystem>
#include <system_error>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace World = Misc::World;

namespace
{

// The collections are declared in the kinds' Members order, as the list of
// kind classes is: the same class at each position.
template <size_t... Index> constexpr bool ListsCollectionsInMemberOrder(std::index_sequence<Index...>)
{
    using Collections = decltype(CWorldData::Collections());
    return std::tuple_size_v<Collections> == std::tuple_size_v<CollectedKindClasses> &&
           (std::is_same_v<std::tuple_element_t<Index, Collections>,
                           CWorldMap<std::tuple_element_t<Index, CollectedKindClasses>> CWorldData::*> &&
            ...);
}
static_assert(ListsCollectionsInMemberOrder(
                  std::make_index_sequence<std::tuple_size_v<decltype(CWorldData::Collections())>>{}),
              "Collections() lists one collection per kind, in the kinds' Members order");

} // namespace

CWorldData::CWorldData(const CWorldEngines* engines) : m_engines(engines), m_sky(std::make_unique<CSky>())
{
    ForEachKind<World::EKindOrder::GroupSearch>([this](IWorldMap& map) { m_group.AddMap(&map); });
}

void CWorldData::SetScript(const std::wstring& script)
{
    if (!script.empty())
        m_script = script;
}

namespace
{

// A folder argument cleaned with "/". Cleaning leaves nothing of the current
// folder ("", "." or "./") and of the root: they become "." and "/", so that
// a file path built on them stays where the folder is.
std::wstring FolderText(const std::wstring& folder)
{
    std::wstring text = folder + L"/";
    CleanPath(text, L"/");
    if (text.empty())
        text = !folder.empty() && (folder.front() == L'/' || folder.front() == L'\\') ? L"/" : L".";
    return text;
}

// The folder as an absolute, cleaned path, relative ones taken against the
// current directory.
std::wstring AbsolutePath(const std::wstring& folder)
{
    std::wstring absolute = FolderText(folder);
    if (absolute == L".")
        absolute = CCurrentDirectory().Get();
    else if (IsRelativePath(absolute))
        absolute = CCurrentDirectory().Get() + L"/" + absolute;
    CleanPath(absolute, L"/");
    return absolute.empty() ? std::wstring(L"/") : absolute;
}

} // namespace

std::wstring CWorldData::GetPathLong() const
{
    return m_path.empty() ? std::wstring() : AbsolutePath(m_path);
}

IWorldMap* CWorldData::GetMap(uint32_t typeId)
{
    // The walk in the Members order meets the kinds of that order's ids.
    constexpr auto ids = World::KindIdsInOrder<World::EKindOrder::Members>();
    IWorldMap* found = nullptr;
    size_t rank = 0;
    ForEachKind<World::EKindOrder::Members>(
        [&found, &rank, &ids, typeId](IWorldMap& map)
        {
            if (ids[rank++] == typeId)
                found = &map;
        });
    return found;
}

void CWorldData::Clear()
{
    m_path.clear();
    m_dataFilename.clear();
    m_script = L"world";
    m_dataBag.Clear();
    ForEachKind<World::EKindOrder::Clear>([](IWorldMap& map) { map.Clear(); });
    m_sky->Clear();
}

void CWorldData::RemoveInvalidWaypointConnections()
{
    for (auto& entry : m_waypoints.GetTable())
    {
        std::vector<std::string> gone;
        auto& waypoint = *entry.second;
        for (const CWaypointConnection& connection : waypoint.GetConnections())
        {
            if (!m_waypoints.Exists(connection.GetWaypoint()))
                gone.emplace_back(connection.GetId());
        }
        for (const std::string& connection : gone)
            waypoint.RemoveConnection(connection);
    }
}

CWorldData::~CWorldData() = default;

namespace
{

// True when both name one folder, also when spelled differently or reached
// through a link.
bool IsSameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    if (a == b)
        return true;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// True when the folder `inner` is the folder `outer` or lies below it.
bool IsAtOrBelow(const std::wstring& inner, const std::wstring& outer)
{
    const std::filesystem::path outerPath(ToNativePath(AbsolutePath(outer)));
    std::filesystem::path path(ToNativePath(AbsolutePath(inner)));
    for (;;)
    {
        if (IsSameFolder(path, outerPath))
            return true;
        if (!path.has_relative_path())
            return false;
        path = path.parent_path();
    }
}

} // namespace

std::wstring CWorldData::GetScriptPath() const
{
    if (m_script.empty() || !IsRelativePath(m_script))
        return {};
    const std::wstring folder = GetPathLong();
    std::wstring path = folder + L"/" + m_script;
    CleanPath(path, L"/");
    const std::wstring prefix = folder == L"/" ? folder : folder + L"/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return {};
    return path;
}

Misc::World::IEntityInterface* CWorldData::FindEntity(const std::string& id)
{
    return m_group.FindUnit(id);
}

SWorldEngines CWorldData::GetEngines() const
{
    return m_engines != nullptr ? m_engines->Get() : SWorldEngines();
}

namespace Field = Misc::Serialization::StoredField;

namespace
{

// An engine's record, written and read by the engine the world's engine
// object has; Write and Read have checked that there is one.
template <auto Engine> constexpr Misc::Serialization::SStoredField<CWorldData> EngineRecord(uint32_t since)
{
    return {nullptr, since,
            [](Misc::Serialization::IArchive& archive, CWorldData& data, const char*)
            { return (data.GetEngines().*Engine)->Write(archive); },
            [](Misc::Serialization::IArchive& archive, CWorldData& data, const char*)
            {
                (data.GetEngines().*Engine)->Read(archive);
                return true;
            }};
}

} // namespace

// Files before 1010 hold no graphics and sound engine records, and the
// physics engine's after the sky. A record that does not read in full
// leaves the rest to be read.
const Misc::Serialization::SStoredField<CWorldData> CWorldData::kStoredFields[] = {
    Field::WideText<&CWorldData::m_script>("-Script"),
    EngineRecord<&SWorldEngines::graphics>(FileVersion::kEngineRecords),
    EngineRecord<&SWorldEngines::physics>(FileVersion::kEngineRecords),
    EngineRecord<&SWorldEngines::sound>(FileVersion::kEngineRecords),
    Field::Object<&CWorldData::m_fog>(),
    {nullptr, 0,
     [](Misc::Serialization::IArchive& archive, CWorldData& data, const char*)
     { return static_cast<Misc::Serialization::ISerializable&>(*data.m_sky).Write(archive); },
     [](Misc::Serialization::IArchive& archive, CWorldData& data, const char*)
     {
         static_cast<Misc::Serialization::ISerializable&>(*data.m_sky).Read(archive);
         return true;
     }},
    Field::OlderPlace<CWorldData>(FileVersion::kEngineRecords,
                                  [](Misc::Serialization::IArchive& archive, CWorldData& data)
                                  { data.GetEngines().physics->Read(archive); }),
    Field::Object<&CWorldData::m_dataBag>(),
    // Each kind's section, in the file's order of kinds.
    {nullptr, 0,
     [](Misc::Serialization::IArchive& archive, CWorldData& data, const char*)
     {
         bool written = true;
         data.ForEachKind<World::EKindOrder::FileSections>([&](auto& map)
                                                           { written = map.Write(archive) && written; });
         return written;
     },
     [](Misc::Serialization::IArchive& archive, CWorldData& data, const char*)
     {
         data.ForEachKind<World::EKindOrder::FileSections>([&](auto& map) { map.Read(archive); });
         return true;
     }},
};

bool CWorldData::Write(Misc::Serialization::IArchive& archive)
{
    const SWorldEngines engines = GetEngines();
    // Without its engines the body would miss their records and not read.
    if (engines.graphics == nullptr || engines.physics == nullptr || engines.sound == nullptr)
        throw Misc::Error::CKVOError(L"[CWorldData::Write] Engines not initialised");
    return Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CWorldData::Read(Misc::Serialization::IArchive& archive)
{
    const SWorldEngines engines = GetEngines();
    if (engines.graphics == nullptr || engines.physics == nullptr || engines.sound == nullptr)
        throw Misc::Error::CKVOError(L"[CWorldData::Read] Engines not initialised");
    // Version 0 is an archive that does not know its version: the new
    // layout, as every version test passes it.
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

bool CWorldData::Load(const std::wstring& folder, const std::wstring& file, const std::wstring& script,
                      bool force)
{
    CApplication* application = m_engines != nullptr ? m_engines->GetApplication() : nullptr;
    if (application == nullptr)
        return false;
    const std::wstring path = FolderText(folder) + L"/" + file;
    CFilePtr opened(application->OpenFile(path));
    if (opened == nullptr)
        return false;
    Misc::Serialization::CArchiveHandle archive(opened.get(), false, GetTypeName(), GetMinimumVersion(),
                                                nullptr, m_maxFileSize);
    if (!archive.IsOpen())
        return false;
    // A file that does not read throws before the stored names change, so
    // that a later save does not go to the failed file, and gives back
    // what its records brought, wherever in the file it fails.
    CWorldLoadScope load(*this);
    SetScript(script);
    Read(archive);
    load.Keep();
    if (force || m_path.empty())
    {
        m_path = folder;
        m_dataFilename = file;
    }
    return true;
}

bool CWorldData::Save(const std::wstring& folder, const std::wstring& file, const std::string& mode,
                      bool copyFolder)
{
    const std::wstring oldFolder = m_path.empty() ? std::wstring() : FolderText(m_path);
    const std::wstring newFolder = FolderText(folder);
    std::wstring path = newFolder + L"/" + file;
    CleanPath(path, L"/");

    const CFileOperations operations;
    const bool folderMade = operations.IsDirectory(newFolder) || operations.CreatePath(newFolder, true);
    // A world never loaded has nothing to copy; the folder itself, or one
    // that holds the new one, would be copied into itself.
    if (folderMade && copyFolder && !oldFolder.empty() && oldFolder != newFolder &&
        !IsAtOrBelow(newFolder, oldFolder) && !operations.CopyPath(oldFolder, newFolder))
        return false;

    // A folder that could not be made fails the file's save, which says why.
    CSaveFile target(path);
    if (!target.IsOk() || !folderMade)
        return false;
    // The old file stays unless every write and the close succeeded; an
    // error thrown by the body leaves it too (the target is committed only
    // after the archive ended), and so does a file that Load would refuse.
    const bool written = Misc::Serialization::WriteArchive(
        target, mode.c_str(), GetTypeName(), GetVersion(),
        [this](Misc::Serialization::IArchive& archive) { return Write(archive); },
        L"[CWorldData::Save] World file", m_maxFileSize);
    if (!written || !target.Commit())
        return false;
    m_path = folder;
    m_dataFilename = file;
    return true;
}
