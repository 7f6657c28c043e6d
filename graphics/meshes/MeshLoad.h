#pragma once

#include <string>

namespace irr::scene
{
class IAnimatedMesh;
}

namespace Graphics
{

// What asking for a model came to: the mesh, or why there is none.
struct SMeshLoad
{
    // Null when the file was refused; the scene's mesh cache holds it.
    irr::scene::IAnimatedMesh* mesh = nullptr;
    // Why the file was refused; empty when it was read.
    std::string refusal;
    // The refusal was remembered from an earlier read of the same file
    // (its identity, size and modification time), and so was reported then.
    bool remembered = false;
};

} // namespace Graphics
