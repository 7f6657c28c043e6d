#pragma once

#include "graphics/meshes/MeshLoad.h"
#include "graphics/meshes/MeshReaderClient.h"
#include "graphics/meshes/NamedFileGuard.h"
#include "irrlicht/ModelFormats.h"
#include "platform/FileStatus.h"

#include <IMeshLoader.h>
#include <path.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace irr::scene
{
class ISceneManager;
class IQ3LevelMesh;
} // namespace irr::scene

namespace Graphics
{

// The one way into Irrlicht's mesh loading. Added last to the scene
// manager, the gate is the first loader Irrlicht asks for every file,
// whatever its name; no model byte reaches one of Irrlicht's loaders in the
// engine's process unchecked. Where a format is read is the table of
// irrlicht/ModelFormats.h:
// - MD2, MD3 and Quake 3 maps (whose mesh types scripts use) are checked
//   structurally (CModelChecks) and then read by Irrlicht's own loader; the
//   shader scripts a map opens are checked as they are opened (an empty
//   script stands in for one that fails), and the map's buffers after it
//   is built;
// - every other format goes to the model reader process
//   (CMeshReaderClient), and the mesh is rebuilt from its checked
//   description (CMeshDescription);
// - a file of no listed format is refused.
// Irrlicht offers a file that one loader did not read to every other loader
// that claims its name, and those crash even on an empty file: so the gate
// never answers null. A refused file is answered with the gate's refusal
// mesh (empty), which a caller of Irrlicht's getMesh treats as no mesh
// (IsRefusal); the engine asks the gate itself (Load), which says why. A
// refusal is remembered for the run, with the file's identity, size and
// modification time: the same file is refused again at once (a file that
// ran into the reader's time limit would cost the whole limit every time),
// a changed one is read again.
//
// Every file a model names (a material library, textures, a map's shader
// scripts) is opened through the gate's opener, the engine's file access
// with its checks, never by Irrlicht's own file system (CNamedFileGuard).
// A file that exists but is refused logs one line, and a texture layer it
// would have filled stays empty.
class CMeshGate : public irr::scene::IMeshLoader
{
public:
    // The scene manager owns the gate (it is not grabbed). Without an
    // opener, named files are opened from the disk by OpenRegularFile.
    CMeshGate(irr::scene::ISceneManager* scene, CMeshReaderClient::SSettings settings,
              CNamedFileGuard::Opener opener = nullptr);
    ~CMeshGate() override;
    CMeshGate(const CMeshGate&) = delete;
    CMeshGate& operator=(const CMeshGate&) = delete;

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    irr::scene::IAnimatedMesh* createMesh(irr::io::IReadFile* file) override;

    // Files whose names end in the new extension, as written, are read as
    // files of the known one are; false when no loader reads the known one.
    // Extensions begin with ".".
    bool MapExtension(const irr::io::path& newExtension, const irr::io::path& knownExtension);

    // Whether the mesh is the answer to a refused file.
    bool IsRefusal(const irr::scene::IAnimatedMesh* mesh) const { return mesh == m_refusal; }

    // The file's model as Irrlicht's getMesh gives it with the gate as its
    // loader (a mesh cached under the file's name comes back as it is, a
    // mesh read joins the cache), or why the file was refused: then
    // nothing joins the cache. The requested name is the name the model is
    // asked for by (the file opened for it has the name it was found
    // under): a map is handed to Irrlicht's loader under it, as a game
    // using Irrlicht alone hands it (Irrlicht names the map's lightmap
    // textures after it); empty: the file's name.
    SMeshLoad Load(irr::io::IReadFile* file, const std::string& requestedName);

    CMeshReaderClient& GetReader() { return m_reader; }

    // The name of the model file being read (the opener is called while it
    // is); empty between reads.
    const std::string& GetFileBeingRead() const { return m_fileBeingRead; }

    // The largest model file read.
    static constexpr long kMaxFileBytes = static_cast<long>(CMeshReaderClient::kMaxFileBytes);
    // The largest file a model names that is read (a material library).
    static constexpr long kMaxNamedFileBytes = 64L * 1024 * 1024;

    // The file on the disk when it is a regular file of at most
    // kMaxNamedFileBytes, read whole (opened without waiting, so a FIFO or
    // device never blocks); null otherwise.
    static irr::io::IReadFile* OpenRegularFile(const std::string& name);

private:
    // Reads the model: the mesh (the caller's reference) or why not.
    SMeshLoad Read(irr::io::IReadFile* file);
    // The format of a file by its name (irrlicht/ModelFormats.h; null when
    // it is none), and the name its loader reads it by (with the known
    // extension of a mapped one).
    const SModelFormat* FormatOf(const irr::io::path& name, irr::io::path& readAs) const;
    // One of Irrlicht's own loaders that claims the name (not the gate).
    irr::scene::IMeshLoader* IrrlichtLoaderFor(const irr::io::path& name) const;
    irr::scene::IAnimatedMesh* ReadInProcess(const SModelFormat& format, const irr::io::path& fileName,
                                             const irr::io::path& readAs, std::string bytes,
                                             std::string& reason);
    irr::scene::IAnimatedMesh* ReadInReader(const SModelFormat& format, const irr::io::path& readAs,
                                            std::string_view bytes, std::string& reason);
    // The refusal remembered for the file as it is now (null when none),
    // and the identity a refusal of it is remembered with.
    const std::string* RememberedRefusal(const std::string& name, long size,
                                         Platform::SFileStatus& identity) const;

    // A file the model names, through the opener; a refused one (it exists
    // but was not opened) is logged once for the run.
    irr::io::IReadFile* OpenNamed(const std::string& name);

    // Whether one of Irrlicht's image loaders claims the name.
    bool IsImageName(const std::string& name) const;
    // A file a map opens that is not an image is a script that Irrlicht
    // parses as it opens it: the file when its parse is within bounds,
    // else an empty one in its place (logged once).
    irr::io::IReadFile* CheckedScript(const std::string& name, irr::io::IReadFile* file);

    // Logs the faces Irrlicht dropped from the map it built of the bytes
    // (their textures missing), when there are any.
    void ReportDroppedFaces(std::string_view bytes, irr::scene::IQ3LevelMesh& level,
                            const irr::io::path& name);

    // Answers a file the reader's loader opens.
    uint8_t Serve(const std::string& name, std::string& bytes);

    irr::scene::ISceneManager* m_scene;
    CMeshReaderClient m_reader;
    // The last description read (its memory is kept for the next).
    std::string m_description;
    std::vector<std::pair<irr::io::path, irr::io::path>> m_extensions;
    irr::scene::IAnimatedMesh* m_refusal;
    CNamedFileGuard::Opener m_opener;
    // While a map is read, and the names of the files it opened.
    bool m_readingMap = false;
    std::unordered_set<std::string> m_mapFilesOpened;
    // The name Load was given, while it reads.
    std::string m_requestedName;
    std::string m_fileBeingRead;
    // The named files refused (and logged).
    std::unordered_set<std::string> m_refusedNames;

    struct SRefused
    {
        Platform::SFileStatus identity;
        long size;
        std::string reason;
    };
    // By the file's name as opened.
    std::unordered_map<std::string, SRefused> m_refused;
};

} // namespace Graphics
