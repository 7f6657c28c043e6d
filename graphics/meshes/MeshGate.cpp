#include "graphics/meshes/MeshGate.h"

#include "graphics/meshes/MapFile.h"

#include "core/foundation/Logger.h"
#include "irrlicht/ExtensionMappers.h"
#include "irrlicht/ImageGate.h"
#include "irrlicht/IrrlichtFile.h"
#include "irrlicht/MeshDescription.h"
#include "irrlicht/MeshReaderProtocol.h"
#include "irrlicht/ModelChecks.h"
#include "irrlicht/BytesFile.h"
#include "irrlicht/WithdrawableFile.h"
#include "platform/FileAccess.h"

#include <irrlicht.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace Graphics
{

using namespace irr;
namespace Protocol = MeshReaderProtocol;

namespace
{

// The status of the file on disk that holds the named one: the file itself,
// or the archive whose entry it is ("data.zip/models/a.obj"). Missing when
// nothing on disk holds it (a file in memory).
Platform::SFileStatus HoldingFileStatus(std::string name)
{
    for (;;)
    {
        const Platform::SFileStatus status = Platform::GetFileStatus(name);
        if (status.Exists() || name.empty())
            return status.IsRegular() ? status : Platform::SFileStatus();
        const size_t slash = name.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return Platform::SFileStatus();
        name.resize(slash);
    }
}

// The file's size, or -1 when it is larger than the limit.
long SizeWithin(io::IReadFile* file, long limit)
{
    const long size = file->getSize();
    return size < 0 || size > limit ? -1 : size;
}

// The whole file into size bytes at `into`.
bool ReadInto(io::IReadFile* file, long size, char* into)
{
    return file->seek(0) && (size == 0 || file->read(into, static_cast<u32>(size)) == size);
}

// The lumps of a map that Irrlicht reads. An engine file (an archive's
// entry) is read as a stream: what is not read is neither held nor unzipped
// into memory of its own.
bool ReadMap(io::IReadFile* file, std::string& bytes)
{
    auto* engineFile = dynamic_cast<CIrrlichtFile*>(file);
    if (engineFile != nullptr)
        engineFile->GetFile()->ReadAsStream();
    return MapFile::ReadLumpsIrrlichtReads(file, CMeshGate::kMaxFileBytes, bytes) &&
           (engineFile == nullptr || engineFile->GetFile()->IsOk());
}

// Why a model file was not read.
std::string UnreadableReason()
{
    return "the file is unreadable or larger than " + std::to_string(CMeshGate::kMaxFileBytes) + " bytes";
}

// The whole file, or false when it is larger than the limit or unreadable.
bool ReadAll(io::IReadFile* file, long limit, std::string& bytes)
{
    const long size = SizeWithin(file, limit);
    if (size < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return ReadInto(file, size, bytes.data());
}

// The complete check that lets a file be read in this process; a format
// without one is never read here.
bool CheckedInFull(EModelCheck check, std::string& bytes, std::string& reason)
{
    switch (check)
    {
    case EModelCheck::Md2:
        return CModelChecks::CheckMd2(bytes, reason);
    case EModelCheck::Md3:
        return CModelChecks::CheckMd3(bytes, reason);
    case EModelCheck::Bsp:
        return CModelChecks::CheckBsp(bytes, reason);
    default:
        reason = "no check makes files of this kind safe to read in the engine";
        return false;
    }
}

// The quick check a file for the model reader passes first, so that a
// broken one is refused with a reason; true for a format without one.
bool PassesQuickCheck(EModelCheck check, std::string_view bytes, std::string& reason)
{
    switch (check)
    {
    case EModelCheck::Obj:
        return CModelChecks::CheckObj(bytes, reason);
    case EModelCheck::B3dChunks:
        return CModelChecks::CheckB3dChunks(bytes, reason);
    case EModelCheck::ThreeDsChunks:
        return CModelChecks::Check3dsChunks(bytes, reason);
    case EModelCheck::PlyHeader:
        return CModelChecks::CheckPlyHeader(bytes, reason);
    default:
        return true;
    }
}

// Every buffer of the mesh holds whole triangles whose corners are its own
// vertices. Irrlicht's map loader sometimes shrinks a buffer's vertices
// below what indices it added before name (when a face of many vertices and
// no indices follows others, in a map of over a thousand faces), and takes
// corners from the file as they are.
bool WholeTriangles(const scene::IMesh* mesh)
{
    for (u32 b = 0; mesh != nullptr && b < mesh->getMeshBufferCount(); ++b)
    {
        const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        const u32 vertices = buffer->getVertexCount();
        const u32 count = buffer->getIndexCount();
        if (count % 3 != 0)
            return false;
        for (u32 at = 0; at < count; ++at)
        {
            const u32 index = buffer->getIndexType() == video::EIT_32BIT
                                  ? reinterpret_cast<const u32*>(buffer->getIndices())[at]
                                  : buffer->getIndices()[at];
            if (index >= vertices)
                return false;
        }
    }
    return true;
}

// The same for every mesh of a map: its geometry, the parts drawn by shader
// scripts, fog and the rest, and its brush models.
bool MapOfWholeTriangles(scene::IAnimatedMesh* map)
{
    auto* level = static_cast<scene::IQ3LevelMesh*>(map);
    for (s32 part = 0; part < scene::quake3::E_Q3_MESH_SIZE; ++part)
    {
        if (!WholeTriangles(level->getMesh(part)))
            return false;
    }
    for (s32 model = 1; const scene::IMesh* brushes = level->getBrushEntityMesh(model); ++model)
    {
        if (!WholeTriangles(brushes))
            return false;
    }
    return true;
}

} // namespace

CMeshGate::CMeshGate(scene::ISceneManager* scene, CMeshReaderClient::SSettings settings,
                     CNamedFileGuard::Opener opener)
    : m_scene(scene), m_reader(std::move(settings)), m_refusal(new scene::SAnimatedMesh()),
      m_opener(opener ? std::move(opener) : CNamedFileGuard::Opener(&CMeshGate::OpenRegularFile))
{
}

io::IReadFile* CMeshGate::OpenRegularFile(const std::string& name)
{
    const int descriptor = name.empty() ? -1 : Platform::OpenForReading(name);
    if (descriptor < 0)
        return nullptr;
    const Platform::SFileStatus status = Platform::GetDescriptorStatus(descriptor);
    std::string bytes;
    bool read = status.IsRegular() && status.size <= static_cast<uint64_t>(kMaxNamedFileBytes);
    if (read)
    {
        bytes.resize(static_cast<size_t>(status.size));
        read =
            Platform::ReadAt(descriptor, 0, bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
    }
    Platform::CloseDescriptor(descriptor);
    if (!read)
        return nullptr;
    io::IReadFile* file = new CBytesFile(name.c_str(), std::move(bytes));
    io::IReadFile* wrapped = CWithdrawableFile::Wrap(file);
    file->drop();
    return wrapped;
}

io::IReadFile* CMeshGate::OpenNamed(const std::string& name)
{
    // Irrlicht makes a name of a folder ("skin.png/") of one it cannot
    // resolve, and tries the name as given next: no file has that name.
    if (name.empty() || name.back() == '/')
        return nullptr;
    io::IReadFile* file = m_opener(name);
    if (file != nullptr && m_readingMap)
    {
        m_mapFilesOpened.insert(name);
        if (!IsImageName(name))
            return CheckedScript(name, file);
    }
    if (file != nullptr || !Platform::GetFileStatus(name).Exists() || !m_refusedNames.insert(name).second)
        return file;
    // Something is there that the engine does not open (a FIFO, a device,
    // a folder, a file too large).
    Misc::CLogger::WriteSystem(
        L"[CMeshGate::createMesh] File refused [%S]: not a regular file of at most %d bytes", name,
        static_cast<int>(kMaxNamedFileBytes));
    std::fprintf(stderr,
                 "[CMeshGate::createMesh] File refused [%s]: not a regular file of at most %ld bytes\n",
                 name.c_str(), kMaxNamedFileBytes);
    return nullptr;
}

CMeshGate::~CMeshGate()
{
    m_refusal->drop();
}

const std::string* CMeshGate::RememberedRefusal(const std::string& name, long size,
                                                Platform::SFileStatus& identity) const
{
    identity = HoldingFileStatus(name);
    const auto found = m_refused.find(name);
    if (found == m_refused.end() || !identity.Exists() || found->second.size != size ||
        !found->second.identity.SameVersion(identity))
        return nullptr;
    return &found->second.reason;
}

bool CMeshGate::isALoadableFileExtension(const io::path&) const
{
    return true;
}

scene::IMeshLoader* CMeshGate::IrrlichtLoaderFor(const io::path& name) const
{
    // Asked as Irrlicht asks them: the loader added last first.
    for (u32 index = m_scene->getMeshLoaderCount(); index > 0; --index)
    {
        scene::IMeshLoader* loader = m_scene->getMeshLoader(index - 1);
        if (loader != nullptr && loader != this && loader->isALoadableFileExtension(name))
            return loader;
    }
    return nullptr;
}

const SModelFormat* CMeshGate::FormatOf(const io::path& name, io::path& readAs) const
{
    readAs = name;
    for (size_t index = m_extensions.size(); index > 0; --index)
    {
        if (EndsWithExtension(name, m_extensions[index - 1].first))
        {
            readAs = name + m_extensions[index - 1].second;
            break;
        }
    }
    return ModelFormatOf(readAs);
}

bool CMeshGate::MapExtension(const io::path& newExtension, const io::path& knownExtension)
{
    io::path readAs;
    if (FormatOf(io::path("gate") + knownExtension, readAs) == nullptr)
        return false;
    m_extensions.emplace_back(newExtension, knownExtension);
    // Files refused under the old reading may read under the new.
    m_refused.clear();
    return true;
}

scene::IAnimatedMesh* CMeshGate::createMesh(io::IReadFile* file)
{
    if (file == nullptr)
        return nullptr;
    const SMeshLoad load = Read(file);
    if (load.mesh != nullptr)
        return load.mesh;
    // No loader behind the gate is asked.
    m_refusal->grab();
    return m_refusal;
}

SMeshLoad CMeshGate::Load(io::IReadFile* file, const std::string& requestedName)
{
    scene::IMeshCache* cache = m_scene->getMeshCache();
    if (scene::IAnimatedMesh* cached = cache->getMeshByName(file->getFileName()))
        return SMeshLoad{cached, std::string(), false};
    m_requestedName = requestedName;
    file->seek(0);
    SMeshLoad load = Read(file);
    m_requestedName.clear();
    if (load.mesh != nullptr)
    {
        cache->addMesh(file->getFileName(), load.mesh);
        load.mesh->drop();
    }
    return load;
}

SMeshLoad CMeshGate::Read(io::IReadFile* file)
{
    std::string refusal;
    bool remembered = false;
    scene::IAnimatedMesh* mesh = nullptr;
    // Whatever Irrlicht opens by name while the model is read goes through
    // the opener.
    const CNamedFileGuard guard(m_scene->getFileSystem(),
                                [this](const std::string& named) { return OpenNamed(named); });
    const std::string name(file->getFileName().c_str(), file->getFileName().size());
    struct SReading
    {
        SReading(std::string& reading, const std::string& name) : m_reading(reading), m_outer(reading)
        {
            m_reading = name;
        }
        ~SReading() { m_reading = m_outer; }
        SReading(const SReading&) = delete;
        SReading& operator=(const SReading&) = delete;
        std::string& m_reading;
        std::string m_outer;
    } reading(m_fileBeingRead, name);
    Platform::SFileStatus identity;
    bool passing = false;
    // No exception may cross back into Irrlicht.
    try
    {
        io::path readAs;
        const SModelFormat* format = FormatOf(file->getFileName(), readAs);
        if (const std::string* known = RememberedRefusal(name, file->getSize(), identity))
        {
            refusal = *known;
            remembered = true;
        }
        else if (format == nullptr)
        {
            refusal = "no model reader reads files of this kind";
        }
        else if (format->reading == EModelReading::InReader)
        {
            // Read straight into the memory the reader reads it from.
            const long size = SizeWithin(file, kMaxFileBytes);
            char* buffer = size < 0 ? nullptr : m_reader.FileBuffer(static_cast<size_t>(size));
            if (size >= 0 && buffer == nullptr)
            {
                passing = true;
                refusal = "the memory shared with the model reader could not be made";
            }
            else if (buffer == nullptr || !ReadInto(file, size, buffer))
                refusal = UnreadableReason();
            else
            {
                mesh = ReadInReader(*format, readAs, std::string_view(buffer, static_cast<size_t>(size)),
                                    refusal);
                passing = mesh == nullptr && m_reader.LastRefusalWasPassing();
            }
        }
        else
        {
            std::string bytes;
            const bool read = format->check == EModelCheck::Bsp ? ReadMap(file, bytes)
                                                                : ReadAll(file, kMaxFileBytes, bytes);
            if (!read)
                refusal = UnreadableReason();
            else
                mesh = ReadInProcess(*format, file->getFileName(), readAs, std::move(bytes), refusal);
        }
    }
    catch (const std::exception& error)
    {
        refusal = error.what();
        mesh = nullptr;
        passing = true;
    }
    m_readingMap = false;
    if (mesh == nullptr)
    {
        if (refusal.empty())
            refusal = "the file holds no mesh";
        if (!remembered && !passing && identity.Exists())
            m_refused[name] = SRefused{identity, file->getSize(), refusal};
    }
    return SMeshLoad{mesh, std::move(refusal), remembered};
}

scene::IAnimatedMesh* CMeshGate::ReadInProcess(const SModelFormat& format, const io::path& fileName,
                                               const io::path& readAs, std::string bytes, std::string& reason)
{
    if (!CheckedInFull(format.check, bytes, reason))
        return nullptr;
    scene::IMeshLoader* loader = IrrlichtLoaderFor(readAs);
    if (loader == nullptr)
    {
        reason = "no loader reads files of this kind";
        return nullptr;
    }
    io::IFileSystem* files = m_scene->getFileSystem();
    // The scripts a map opens are parsed by Irrlicht as they are opened.
    m_readingMap = format.check == EModelCheck::Bsp;
    m_mapFilesOpened.clear();
    // A map under the name it was asked for (with the extension it is read
    // by, when that is a mapped one).
    io::path loaderName = readAs;
    if (format.check == EModelCheck::Bsp && !m_requestedName.empty())
    {
        const u32 named = fileName.size();
        loaderName = io::path(m_requestedName.c_str()) +
                     readAs.subString(named, static_cast<s32>(readAs.size() - named));
    }
    io::IReadFile* checkedFile =
        files->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), loaderName, false);
    scene::IAnimatedMesh* mesh = loader->createMesh(checkedFile);
    m_readingMap = false;
    checkedFile->drop();
    if (mesh == nullptr)
        reason = "Irrlicht's loader made no mesh of the file";
    else if (format.check == EModelCheck::Bsp && !MapOfWholeTriangles(mesh))
    {
        reason = "Irrlicht's loader made a map buffer of broken triangles";
        mesh->drop();
        mesh = nullptr;
    }
    else if (format.check == EModelCheck::Bsp)
        ReportDroppedFaces(bytes, static_cast<scene::IQ3LevelMesh&>(*mesh), loaderName);
    m_mapFilesOpened.clear();
    return mesh;
}

void CMeshGate::ReportDroppedFaces(std::string_view bytes, scene::IQ3LevelMesh& level, const io::path& name)
{
    const MapFile::SDroppedFaces faces = MapFile::FindDroppedFaces(
        bytes, level, [this](const std::string& file) { return m_mapFilesOpened.count(file) != 0; });
    if (faces.dropped == 0)
        return;
    const std::string text = MapFile::DescribeDroppedFaces(std::string(name.c_str(), name.size()), faces);
    Misc::CLogger::WriteSystem(L"[CMeshGate::createMesh] %S", text);
    std::fprintf(stderr, "[CMeshGate::createMesh] %s\n", text.c_str());
}

bool CMeshGate::IsImageName(const std::string& name) const
{
    const io::path path = name.c_str();
    video::IVideoDriver* driver = m_scene->getVideoDriver();
    for (u32 index = 0; driver != nullptr && index < driver->getImageLoaderCount(); ++index)
    {
        video::IImageLoader* loader = driver->getImageLoader(index);
        if (loader != nullptr && dynamic_cast<CImageGate*>(loader) == nullptr &&
            loader->isALoadableFileExtension(path))
            return true;
    }
    return false;
}

io::IReadFile* CMeshGate::CheckedScript(const std::string& name, io::IReadFile* file)
{
    std::string text;
    std::string why = "unreadable";
    const bool sound = ReadAll(file, kMaxNamedFileBytes, text) && CModelChecks::CheckQuake3Text(text, why);
    if (sound)
        return file;
    file->drop();
    // Logged once for the run; an empty script stands in.
    if (m_refusedNames.insert(name).second)
    {
        Misc::CLogger::WriteSystem(L"[CMeshGate::createMesh] Shader script refused [%S]: %S", name, why);
        std::fprintf(stderr, "[CMeshGate::createMesh] Shader script refused [%s]: %s\n", name.c_str(),
                     why.c_str());
    }
    return new CBytesFile(name.c_str(), std::string());
}

uint8_t CMeshGate::Serve(const std::string& name, std::string& bytes)
{
    bytes.clear();
    io::IReadFile* file = OpenNamed(name);
    if (file == nullptr)
        return Protocol::kAbsent;
    // An image is only named by a mesh: the reader needs to know that it
    // exists, as the engine's texture lookup would find it.
    if (IsImageName(name))
    {
        file->drop();
        return Protocol::kImage;
    }
    // A file the engine cannot read whole is an empty one to the reader.
    if (!ReadAll(file, kMaxNamedFileBytes, bytes))
        bytes.clear();
    file->drop();
    return Protocol::kBytes;
}

scene::IAnimatedMesh* CMeshGate::ReadInReader(const SModelFormat& format, const io::path& readAs,
                                              std::string_view bytes, std::string& reason)
{
    if (!PassesQuickCheck(format.check, bytes, reason))
        return nullptr;
    // The reader's loaders see the scene's loader parameters.
    std::vector<CMeshReaderClient::SParameter> parameters;
    io::IAttributes* attributes = m_scene->getParameters();
    for (u32 index = 0; index < attributes->getAttributeCount(); ++index)
    {
        CMeshReaderClient::SParameter parameter{attributes->getAttributeName(index), Protocol::kString, "",
                                                0};
        switch (attributes->getAttributeType(index))
        {
        case io::EAT_BOOL:
            parameter.kind = Protocol::kBool;
            parameter.number = attributes->getAttributeAsBool(index) ? 1 : 0;
            break;
        case io::EAT_INT:
            parameter.kind = Protocol::kInt;
            parameter.number = static_cast<uint32_t>(attributes->getAttributeAsInt(index));
            break;
        case io::EAT_FLOAT:
        {
            parameter.kind = Protocol::kFloat;
            const f32 value = attributes->getAttributeAsFloat(index);
            std::memcpy(&parameter.number, &value, sizeof value);
            break;
        }
        case io::EAT_STRING:
            parameter.text = attributes->getAttributeAsString(index).c_str();
            break;
        default:
            continue;
        }
        parameters.push_back(std::move(parameter));
    }
    if (!m_reader.Read(
            readAs.c_str(), parameters, bytes,
            [this](const std::string& name, std::string& content) { return Serve(name, content); },
            m_description, reason))
        return nullptr;
    scene::IAnimatedMesh* mesh = CMeshDescription::Rebuild(m_scene, m_description, reason);
    if (mesh == nullptr)
        reason = "the model reader's description was refused: " + reason;
    return mesh;
}

} // namespace Graphics
