#pragma once

// A Quake 3 map as Irrlicht 1.8.5's loader reads it: only the lumps it
// reads are read, and what it made of the map is told (the faces it drops
// when it finds no texture for them).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace irr::io
{
class IReadFile;
}
namespace irr::scene
{
class IQ3LevelMesh;
}

namespace Graphics::MapFile
{

// The map's header and the lumps Irrlicht's loader reads, one after the
// other behind a header that names them where they now lie; every other
// lump is empty (a map's light grid and visibility, often most of its
// file, are neither read nor held). A file whose header or lumps do not
// fit is read whole, for the check to say why. The file is read forwards
// only, and to its last byte (a stream, an archive's entry, is checked
// there). False when the file is unreadable or larger than the limit.
bool ReadLumpsIrrlichtReads(irr::io::IReadFile* file, long limit, std::string& bytes);

struct SDroppedFaces
{
    // Faces Irrlicht builds (polygons, patches and meshes of the world and
    // its brush models), and those it left out.
    uint32_t built = 0;
    uint32_t dropped = 0;
    // The names of the textures it found neither as a file nor as a shader,
    // in the order of the map's list.
    std::vector<std::string> missingTextures;
};

// The faces Irrlicht left out of the map it built from these checked
// bytes: a face whose texture is neither a file it opened (opened: whether
// a name was opened while the map was read) nor a shader of the level is
// dropped from the mesh, as is one whose texture number is past the list.
SDroppedFaces FindDroppedFaces(std::string_view bytes, irr::scene::IQ3LevelMesh& level,
                               const std::function<bool(const std::string&)>& opened);

// One line for the log: how many faces were dropped and which textures
// were missing (at most a few named).
std::string DescribeDroppedFaces(const std::string& mapName, const SDroppedFaces& faces);

} // namespace Graphics::MapFile
