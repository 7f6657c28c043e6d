#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Graphics
{

// Structural checks of model files, made before Irrlicht's loader sees the
// bytes. MD2, MD3 and Quake 3 maps are read in the engine's own process
// (scripts use their special mesh types) by Irrlicht 1.8.5's loaders, which
// trust every count, offset and index of the file: each check guards
// exactly what that loader reads and the limits of its own structures
// (fields it never reads are not looked at), and bounds what it builds by
// the file's size and kMaxMeshBytes. A check refuses only what would make
// the loader read or write outside its memory, loop or spend without
// bound; a value that is merely odd (a number that is not finite, a
// normal past its table) is replaced in the bytes, and the file loads. An
// OBJ file is checked before it goes to the model reader process, so that
// a broken one is refused with a reason instead of being read past its
// arrays there.
class CModelChecks
{
public:
    // The most memory Irrlicht may take to build a model in the engine's
    // process: as much as a description from the model reader may hold.
    static constexpr uint64_t kMaxMeshBytes = 256u * 1024 * 1024;
    // The work Irrlicht's parser of Quake 3 scripts may do on a text beyond
    // 16 for each of its bytes (allocations, and bytes copied 64 to one):
    // about a third of a second.
    static constexpr uint64_t kMaxParseWork = uint64_t{1} << 24;

    // Whether Irrlicht's OBJ reader reads the text within its arrays: every
    // face corner names a position, and a texture coordinate and a normal
    // when it gives one, that the file defines before it (counted as the
    // reader counts them), and index words are short. The reason when not.
    static bool CheckObj(std::string_view text, std::string& reason);
    // The chunk tree of a B3D or 3DS file: every chunk lies inside its
    // parent and the file. (Irrlicht's readers of both loop for ever on a
    // chunk that runs past the end; the model reader would be stopped only
    // by its timeout.)
    static bool CheckB3dChunks(std::string_view bytes, std::string& reason);
    static bool Check3dsChunks(std::string_view bytes, std::string& reason);
    // The header of a PLY file: its first line "ply", its last
    // "end_header" (Irrlicht's reader loops for ever on a header without
    // its end), element counts that the bytes after it come near to holding
    // (a count of millions with nothing behind it would cost seconds of
    // reading).
    static bool CheckPlyHeader(std::string_view bytes, std::string& reason);
    // An MD2 model (version 8) as Irrlicht's loader reads it: the counts,
    // the texture coordinates, triangles and frames (never the skins nor
    // the drawing commands); odd values are replaced in the bytes.
    static bool CheckMd2(std::string& bytes, std::string& reason);
    // An MD3 model as Irrlicht's loader reads it: the counts, the tags and
    // the surfaces (never the names of the model, its frames or surfaces);
    // odd values are replaced in the bytes.
    static bool CheckMd3(std::string& bytes, std::string& reason);
    // A Quake 3 map (IBSP, versions 46 and 47, and RBSP, version 1, read as
    // Irrlicht reads them) as Irrlicht's loader reads it: the entity text,
    // the textures, fogs, models, vertices, mesh vertices, faces and
    // lightmaps (never the planes, nodes, leafs, brushes or visibility);
    // odd values are replaced in the bytes.
    static bool CheckBsp(std::string& bytes, std::string& reason);
    // The lumps a Quake 3 map's header names, and whether Irrlicht 1.8.5's
    // loader reads one: the entity text, textures, models, vertices, mesh
    // vertices, fogs, faces and lightmaps are read; planes, nodes, leafs,
    // brushes, the light grid and visibility never are.
    static constexpr int kMapLumps = 17;
    static constexpr bool IrrlichtReadsMapLump(int lump)
    {
        return lump == 0 || lump == 1 || lump == 7 || (lump >= 10 && lump <= 14);
    }
    // Text of the Quake 3 script grammar that Irrlicht parses (a map's
    // entities, shader scripts): its parser, which reads any text within
    // it, spends at most kMaxParseWork beyond 16 for each byte, and holds at
    // most kMaxMeshBytes.
    static bool CheckQuake3Text(std::string_view text, std::string& reason);
};

} // namespace Graphics
