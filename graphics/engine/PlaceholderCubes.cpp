/*
 * Add takes the shared cube mesh for an edge length from Mesh, which builds and caches one per
 * length, and wraps it in a private node that grabs the mesh and copies its first buffer's
 * material. The cache keeps one reference per length in m_cubes and each node keeps its own, so
 * Release frees only meshes that no node still draws. Add then gives up the node's creation
 * reference, leaving the parent's as the only one.
 */
#include "graphics/engine/PlaceholderCubes.h"

#include "irrlicht/IrrlichtConversions.h"

#include <irrlicht.h>

namespace Graphics
{

using namespace irr;

namespace
{

// Irrlicht's cube node over a shared mesh: it registers, draws (debug data
// included), bounds and answers its type as the cube node does, but holds
// only its material of its own.
class CPlaceholderCubeNode final : public scene::IMeshSceneNode
{
public:
    // m_material starts as a copy of the first buffer's material, so a change made through
    // getMaterial reaches this node only.
    CPlaceholderCubeNode(scene::IMesh* mesh, scene::ISceneNode* parent, scene::ISceneManager* scene, s32 id,
                         const core::vector3df& position, const core::vector3df& rotation,
                         const core::vector3df& scale)
        : scene::IMeshSceneNode(parent, scene, id, position, rotation, scale), m_mesh(mesh),
          m_material(mesh->getMeshBuffer(0)->getMaterial())
    {
        // Each node holds its own reference, given back in the destructor; a mesh the cache has
        // let go of lives until its last node goes.
        m_mesh->grab();
    }
    ~CPlaceholderCubeNode() override { m_mesh->drop(); }
    CPlaceholderCubeNode(const CPlaceholderCubeNode&) = delete;
    CPlaceholderCubeNode& operator=(const CPlaceholderCubeNode&) = delete;

    void OnRegisterSceneNode() override
    {
        // Only a visible node is queued for drawing; the base call still registers the children
        // either way.
        if (IsVisible)
            SceneManager->registerNodeForRendering(this);
        ISceneNode::OnRegisterSceneNode();
    }

    void render() override
    {
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        const scene::IMeshBuffer* buffer = m_mesh->getMeshBuffer(0);
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
        // The half-transparency debug mode swaps the type on this copy, so m_material itself never
        // changes while drawing.
        video::SMaterial material = m_material;
        if (DebugDataVisible & scene::EDS_HALF_TRANSPARENCY)
            material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
        driver->setMaterial(material);
        driver->drawMeshBuffer(buffer);
        // Without debug flags the solid pass is all that is drawn.
        if (DebugDataVisible == 0)
            return;
        // One unlit material without anti-aliasing serves the boxes and normals, and with
        // wireframe set, the overlay.
        video::SMaterial debug;
        debug.Lighting = false;
        debug.AntiAliasing = 0;
        driver->setMaterial(debug);
        if (DebugDataVisible & scene::EDS_BBOX)
            driver->draw3DBox(buffer->getBoundingBox(), video::SColor(255, 255, 255, 255));
        if (DebugDataVisible & scene::EDS_BBOX_BUFFERS)
            driver->draw3DBox(buffer->getBoundingBox(), video::SColor(255, 190, 128, 128));
        if (DebugDataVisible & scene::EDS_NORMALS)
        {
            io::IAttributes* parameters = SceneManager->getParameters();
            // Normal length and colour come from the scene manager's parameters, as for other mesh
            // nodes.
            driver->drawMeshBufferNormals(buffer, parameters->getAttributeAsFloat(scene::DEBUG_NORMAL_LENGTH),
                                          parameters->getAttributeAsColor(scene::DEBUG_NORMAL_COLOR));
        }
        if (DebugDataVisible & scene::EDS_MESH_WIRE_OVERLAY)
        {
            debug.Wireframe = true;
            driver->setMaterial(debug);
            // The wire overlay is drawn after the solid pass, so it lies on top of it.
            driver->drawMeshBuffer(buffer);
        }
    }

    const core::aabbox3d<f32>& getBoundingBox() const override
    {
        // Local bounds of the shared buffer, the same for every node of one edge length.
        return m_mesh->getMeshBuffer(0)->getBoundingBox();
    }
    // The index is ignored: every index gives the one material, matching a count of 1.
    video::SMaterial& getMaterial(u32) override { return m_material; }
    u32 getMaterialCount() const override { return 1; }
    scene::ESCENE_NODE_TYPE getType() const override { return scene::ESNT_CUBE; }

    // The mesh is shared: it is neither handed out nor replaced.
    void setMesh(scene::IMesh*) override {}
    scene::IMesh* getMesh() override { return nullptr; }
    scene::IShadowVolumeSceneNode* addShadowVolumeSceneNode(const scene::IMesh*, s32, bool, f32) override
    {
        return nullptr;
    }
    void setReadOnlyMaterials(bool) override {}
    // Never read-only, so render always uses the node's own material.
    bool isReadOnlyMaterials() const override { return false; }

private:
    scene::IMesh* m_mesh;
    video::SMaterial m_material;
};

} // namespace

scene::IMeshSceneNode* CPlaceholderCubes::Add(scene::ISceneManager* scene, float size,
                                              scene::ISceneNode* parent, int32_t id, const CVector& position,
                                              const CVector& rotation, const CVector& scale)
{
    // A mesh that could not be made gives null here, before any node exists.
    scene::IMesh* mesh = Mesh(scene, size);
    if (mesh == nullptr)
        return nullptr;
    // As the scene manager adds its own nodes: the parent (the root for
    // none) holds it.
    auto* node = new CPlaceholderCubeNode(mesh, parent != nullptr ? parent : scene->getRootSceneNode(), scene,
                                          id, ToIrrlicht(position), ToIrrlicht(rotation), ToIrrlicht(scale));
    // The parent's addChild in the node's constructor took its own reference; after this drop it
    // is the only one, so the pointer returned stays good while the node hangs there.
    node->drop();
    return node;
}

scene::IMesh* CPlaceholderCubes::Mesh(scene::ISceneManager* scene, float size)
{
    for (const SCube& cube : m_cubes)
    {
        // Exact float equality: 1.0f and 1.0f share a mesh, while 1.0f and 0.999f get two.
        if (cube.size == size)
            return cube.mesh;
    }
    // As the cube node makes its own.
    scene::IMesh* mesh = scene->getGeometryCreator()->createCubeMesh(core::vector3df(size));
    // A failed creation is not cached, so the next call for that length tries again.
    if (mesh != nullptr)
        m_cubes.push_back({size, mesh});
    return mesh;
}

void CPlaceholderCubes::Release()
{
    // Drops the reference each cached mesh got at creation; clearing afterwards means a second
    // Release, as from the destructor, drops nothing twice.
    for (const SCube& cube : m_cubes)
        cube.mesh->drop();
    m_cubes.clear();
}

} // namespace Graphics
