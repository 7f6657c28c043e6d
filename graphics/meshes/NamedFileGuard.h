#pragma once

#include "irrlicht/ArchiveInFront.h"

#include <functional>
#include <string>
#include <vector>

namespace irr::io
{
class IFileSystem;
class IReadFile;
} // namespace irr::io

namespace Graphics
{

// For its lifetime, every file that Irrlicht's code opens by name (the
// textures a mesh names, the shader scripts and textures of a map) is
// opened by the given opener, the engine's checked file access: an archive
// put in front of all others answers every name; where the opener finds
// nothing but the disk holds something under the name (which the opener
// refused), it answers an empty, withdrawn file. Irrlicht's file system
// reaches the disk behind it only for names with nothing there, never for
// a FIFO (whose open blocks for ever) or a device (which never ends).
class CNamedFileGuard
{
public:
    // Opens a file by name, or null (no such file, or refused).
    using Opener = std::function<irr::io::IReadFile*(const std::string& name)>;

    CNamedFileGuard(irr::io::IFileSystem* files, Opener opener);

private:
    CArchiveInFront m_inFront;
};

} // namespace Graphics
