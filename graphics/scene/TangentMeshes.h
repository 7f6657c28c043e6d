#pragma once

// Tangent copies of meshes, one for all the units that draw a mesh with a
// normal-map or parallax material. Irrlicht's tangent copy of a mesh takes
// more than the mesh (60-byte vertices, and room for one for every index
// while it is made): made once for each unit, a world that names a large
// model many times multiplied it. A copy is kept while some node holds
// it, and made anew when the mesh it came from has changed since (a
// script may change a mesh's vertices, and a unit made after that shows
// the change).
//
// Units read and change the vertices of their tangent copy: a unit that
// changes a shared copy gets a copy of its own first (see Unshare), so
// that no other unit changes with it.

#include <cstdint>
#include <memory>
#include <string>

namespace irr::scene
{
class IMesh;
class IMeshManipulator;
class ISceneNode;
} // namespace irr::scene

namespace Graphics
{

class CMeshCopyBudget;

class CTangentMeshes
{
public:
    CTangentMeshes();
    ~CTangentMeshes();
    CTangentMeshes(const CTangentMeshes&) = delete;
    CTangentMeshes& operator=(const CTangentMeshes&) = delete;

    // The tangent copy of the mesh: the one nodes hold when the mesh is as
    // it was when that was made, else a new one; null for a null mesh. One
    // reference is the caller's.
    irr::scene::IMesh* Get(irr::scene::IMeshManipulator* manipulator, irr::scene::IMesh* source);
    // The node draws the copy (from Get) of the source: the copy is shared
    // until the last node that holds it goes.
    void Hold(irr::scene::ISceneNode* node, irr::scene::IMesh* source, irr::scene::IMesh* copy);
    // Whether nodes share the mesh as a tangent copy.
    bool IsShared(const irr::scene::IMesh* mesh) const;
    // The mesh that the entity of the node may change instead of the
    // shared copy it draws: the copy itself when the node is the only one
    // that holds it (it is no longer shared), else a copy of it that the
    // node draws from now on (one reference is the caller's). Either is
    // counted in the budget as the node's; null with the reason when it
    // does not fit there.
    irr::scene::IMesh* Unshare(irr::scene::ISceneNode* node, irr::scene::IMesh* copy,
                               irr::scene::IMeshManipulator* manipulator, CMeshCopyBudget& budget,
                               std::string& reason);
    // The copies nodes share now.
    size_t GetCount() const;

private:
    struct SState;
    struct SEntry;
    // Shared with the nodes' holds, which may outlive the registry.
    std::shared_ptr<SState> m_state;
};

} // namespace Graphics
