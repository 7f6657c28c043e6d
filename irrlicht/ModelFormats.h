#pragma once

// Which model formats the engine reads, and where: the one table that the
// mesh gate routes files by and the model reader process reads by. A
// format is a file name extension, compared without regard to case as
// Irrlicht's loaders compare it.
// - In the engine's process, behind a complete structural check: MD2, MD3
//   and Quake 3 maps, whose special mesh types scripts use.
// - In the model reader process, with Irrlicht's own loader there: every
//   other format, some after a quick check in the engine that refuses a
//   broken file with a reason. The engine's process needs no loader of its
//   own for these.
// A name whose extension is not listed is no model and is refused (so are
// the shader scripts and configurations that Irrlicht's map loader also
// claims).

#include <coreutil.h>
#include <path.h>

namespace Graphics
{

enum class EModelReading
{
    InProcess,
    InReader,
};

// The check a file passes before it is read.
enum class EModelCheck
{
    None,
    Md2,
    Md3,
    Bsp,
    Obj,
    B3dChunks,
    ThreeDsChunks,
    PlyHeader,
};

struct SModelFormat
{
    const char* extension;
    EModelReading reading;
    EModelCheck check;
};

inline constexpr SModelFormat kModelFormats[] = {
    {"md2", EModelReading::InProcess, EModelCheck::Md2},
    {"md3", EModelReading::InProcess, EModelCheck::Md3},
    {"bsp", EModelReading::InProcess, EModelCheck::Bsp},
    {"obj", EModelReading::InReader, EModelCheck::Obj},
    {"b3d", EModelReading::InReader, EModelCheck::B3dChunks},
    {"3ds", EModelReading::InReader, EModelCheck::ThreeDsChunks},
    {"ply", EModelReading::InReader, EModelCheck::PlyHeader},
    {"x", EModelReading::InReader, EModelCheck::None},
    {"ms3d", EModelReading::InReader, EModelCheck::None},
    {"irrmesh", EModelReading::InReader, EModelCheck::None},
    // COLLADA, or an Irrlicht mesh: the reader's loaders tell.
    {"xml", EModelReading::InReader, EModelCheck::None},
    {"dae", EModelReading::InReader, EModelCheck::None},
    {"lwo", EModelReading::InReader, EModelCheck::None},
    {"stl", EModelReading::InReader, EModelCheck::None},
    {"smf", EModelReading::InReader, EModelCheck::None},
    {"mesh", EModelReading::InReader, EModelCheck::None},
    {"my3d", EModelReading::InReader, EModelCheck::None},
    {"lmts", EModelReading::InReader, EModelCheck::None},
    {"dmf", EModelReading::InReader, EModelCheck::None},
    {"oct", EModelReading::InReader, EModelCheck::None},
    {"csm", EModelReading::InReader, EModelCheck::None},
    {"mdl", EModelReading::InReader, EModelCheck::None},
};

// The format of the named file; null when none is listed for its
// extension.
inline const SModelFormat* ModelFormatOf(const irr::io::path& name)
{
    for (const SModelFormat& format : kModelFormats)
    {
        if (irr::core::hasFileExtension(name, format.extension))
            return &format;
    }
    return nullptr;
}

} // namespace Graphics
