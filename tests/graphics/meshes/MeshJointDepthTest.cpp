// A model's joints nest at most 1024 deep once rebuilt in the engine:
// Irrlicht walks a skinned mesh's joints, and the scene nodes it makes for
// them, by recursion.

#include "irrlicht/MeshDescription.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>

namespace
{

using namespace irr;
using Graphics::CMeshDescription;

struct CDeviceDrop
{
    void operator()(IrrlichtDevice* device) const { device->drop(); }
};

// A triangle moved by the last of a chain of joints, each below the one
// before it.
std::string JointChain(scene::ISceneManager* scene, u32 depth)
{
    scene::ISkinnedMesh* mesh = scene->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    for (int corner = 0; corner < 3; ++corner)
        buffer->Vertices_Standard.push_back(video::S3DVertex(static_cast<f32>(corner == 1),
                                                             static_cast<f32>(corner == 2), 0, 0, 0, -1,
                                                             video::SColor(255, 255, 255, 255), 0, 0));
    for (u16 index : {0, 1, 2})
        buffer->Indices.push_back(index);
    scene::ISkinnedMesh::SJoint* joint = nullptr;
    for (u32 level = 0; level < depth; ++level)
    {
        joint = mesh->addJoint(joint);
        joint->Name = ("joint" + std::to_string(level)).c_str();
    }
    scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(joint);
    weight->buffer_id = 0;
    weight->vertex_id = 0;
    weight->strength = 1.0f;
    mesh->finalize();
    std::string bytes;
    std::string reason;
    EXPECT_TRUE(CMeshDescription::Describe(mesh, bytes, reason)) << reason;
    mesh->drop();
    return bytes;
}

TEST(MeshJointDepthTest, AChainOfJointsNestsAtMost1024Deep)
{
    const std::unique_ptr<IrrlichtDevice, CDeviceDrop> device(createDevice(video::EDT_NULL));
    ASSERT_NE(device, nullptr);
    scene::ISceneManager* scene = device->getSceneManager();
    std::string reason;
    scene::IAnimatedMesh* deepest = CMeshDescription::Rebuild(scene, JointChain(scene, 1024), reason);
    ASSERT_NE(deepest, nullptr) << reason;
    EXPECT_EQ(static_cast<scene::ISkinnedMesh*>(deepest)->getJointCount(), 1024u);
    deepest->drop();
    EXPECT_EQ(CMeshDescription::Rebuild(scene, JointChain(scene, 1025), reason), nullptr);
    EXPECT_NE(reason.find("joints nest deeper than 1024 levels"), std::string::npos) << reason;
}

} // namespace
