#pragma once

// The cube meshes that stand in for entities without a model of their own
// (a model that is missing or refused, the wireframe markers). Irrlicht's
// cube node builds a mesh of its own for every node; a world of placeholder
// entities then holds as many copies of the same twelve vertices, each with
// its buffer and material. Here every cube of one edge length is drawn from
// one shared mesh by a node of our own that keeps only its material (so
// each entity's material stays its own), and it registers, draws, bounds
// and answers its type exactly as the cube node does. The shared mesh is
// never handed out and never changed.

#include "core/foundation/Vector.h"

#include <cstdint>
#include <vector>

namespace irr::scene
{
class IMesh;
class IMeshSceneNode;
class ISceneManager;
class ISceneNode;
} // namespace irr::scene

namespace Graphics
{

class CPlaceholderCubes
{
public:
    CPlaceholderCubes() = default;
    ~CPlaceholderCubes() { Release(); }
    CPlaceholderCubes(const CPlaceholderCubes&) = delete;
    CPlaceholderCubes& operator=(const CPlaceholderCubes&) = delete;

    // A cube of the edge length centred on the node, added to the scene as
    // addCubeSceneNode adds one; null when the scene could not make it.
    irr::scene::IMeshSceneNode* Add(irr::scene::ISceneManager* scene, float size,
                                    irr::scene::ISceneNode* parent, int32_t id, const CVector& position,
                                    const CVector& rotation, const CVector& scale);
    // Lets go of the meshes (the device goes); nodes keep theirs.
    void Release();

private:
    struct SCube
    {
        float size;
        irr::scene::IMesh* mesh;
    };

    irr::scene::IMesh* Mesh(irr::scene::ISceneManager* scene, float size);

    // A few edge lengths at most (entities and markers).
    std::vector<SCube> m_cubes;
};

} // namespace Graphics
