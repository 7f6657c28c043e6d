#pragma once

#include <string>
#include <string_view>

namespace Graphics
{

// Structural checks of model files, made before Irrlicht's loader sees the
// bytes. MD2, MD3 and Quake 3 maps are read in the engine's own process
// (scripts use their special mesh types), by loaders that trust every
// count, offset and index of the file: each check passes only a file whose
// every header field is sound, whose every record lies inside the file and
// whose every cross-reference that a loader follows names a record that
// exists. A check refuses only what would make a loader read outside its
// memory, loop or divide by zero; a value that is merely odd (a number that
// is not finite, a normal past its table, an effect or lightmap that does
// not exist) is replaced in the bytes, and the file loads. An OBJ file is
// checked before it goes to the model reader process, so that a broken one
// is refused with a reason instead of being read past its arrays there.
class CModelChecks
{
public:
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
    // An MD2 model (version 8); odd values are replaced in the bytes.
    static bool CheckMd2(std::string& bytes, std::string& reason);
    // An MD3 model (version 15); odd values are replaced in the bytes.
    static bool CheckMd3(std::string& bytes, std::string& reason);
    // A Quake 3 map (IBSP, versions 46 and 47), its entity text included;
    // odd values are replaced in the bytes.
    static bool CheckBsp(std::string& bytes, std::string& reason);
    // Text of the Quake 3 script grammar that Irrlicht parses (a map's
    // entities, shader scripts): no zero byte before its end, quotes closed
    // on their line, braces balanced and nested at most a few deep.
    static bool CheckQuake3Text(std::string_view text, std::string& reason);
};

} // namespace Graphics
