// Real pixels on the Burnings renderer under xvfb-run (tests.cmake sets
// HALVANE_PIXEL_TESTS; elsewhere skipped): our billboard node drawn with its
// corners' colours, facing the camera, and a render target's texture put on
// an entity's material by the target's name.

#include "support/JoinedEntity.h"

#include "graphics/engine/RenderTarget.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

using namespace irr;

class ScenePixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("HALVANE_PIXEL_TESTS") == nullptr)
            GTEST_SKIP() << "runs under xvfb-run (ctest -R scene/pixels)";
        // The X server now and then refuses a connection right after
        // another client's close: try again a moment later.
        for (int attempt = 0; attempt < 5 && !engine.IsRunning(); ++attempt)
        {
            if (!engine.Init("SOFTWARE", 160, 120, false, 32, false, false, false, 60, 0, 0, -1, -1, false))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(engine.IsRunning());
        engine.SetBackgroundRenderingEnabled(true);
        engine.SetBackColor(CColor(0, 0, 1, 1));
    }

    uint32_t ScreenPixel(u32 x, u32 y)
    {
        video::IImage* shot = engine.GetDevice()->getVideoDriver()->createScreenShot();
        const uint32_t rgb = shot->getPixel(x, y).color & 0xFFFFFFu;
        shot->drop();
        return rgb;
    }

    // Every pixel of the frame drawn now.
    std::vector<uint32_t> Frame()
    {
        EXPECT_TRUE(engine.Draw(false, false, false));
        video::IImage* shot = engine.GetDevice()->getVideoDriver()->createScreenShot();
        std::vector<uint32_t> pixels;
        for (u32 y = 0; y < shot->getDimension().Height; ++y)
            for (u32 x = 0; x < shot->getDimension().Width; ++x)
                pixels.push_back(shot->getPixel(x, y).color & 0xFFFFFFu);
        shot->drop();
        return pixels;
    }

    Graphics::CGraphicsEngine engine{nullptr};
};

// Entities without a model show a cube drawn exactly as Irrlicht's cube
// node draws it with the same material, each in its own material.
TEST_F(ScenePixelTest, PlaceholderCubesDrawAsCubeNodes)
{
    CTestCameraEntity camera("00000000-0000-4000-8000-000000000001");
    camera.SetPosition(CVector(0, 2, -6));
    camera.SetRotation(CVector(20, 0, 0));
    camera.SetAspectRatio(160.0f / 120.0f);
    engine.Add(&camera, nullptr, "");
    CTestUnit left;
    left.SetId("00000000-0000-4000-8000-000000000002");
    left.SetPosition(CVector(-1.5f, 0, 0));
    left.SetRotation(CVector(0, 30, 0));
    CTestUnit right;
    right.SetId("00000000-0000-4000-8000-000000000003");
    right.SetPosition(CVector(1.5f, 0, 0));
    right.SetScale(CVector(1, 2, 1));
    engine.Add(&left, nullptr, "");
    engine.Add(&right, nullptr, "");
    // Lit without lights, a cube shows its emissive colour.
    left.SetLightingEnabled(true);
    right.SetLightingEnabled(true);
    left.SetMaterialEmissiveColor(CColor(1, 0, 0, 1), 0);
    right.SetMaterialEmissiveColor(CColor(0, 1, 0, 1), 0);
    const std::vector<uint32_t> placeholders = Frame();
    EXPECT_NE(std::count(placeholders.begin(), placeholders.end(), 0xFF0000u), 0);
    EXPECT_NE(std::count(placeholders.begin(), placeholders.end(), 0x00FF00u), 0);

    // The same cubes as Irrlicht's nodes with the entities' materials.
    scene::ISceneManager* scene = engine.GetDevice()->getSceneManager();
    for (CTestUnit* unit : {&left, &right})
    {
        scene::ISceneNode* node = unit->GetSceneNode();
        scene::ISceneNode* cube = scene->addCubeSceneNode(1.0f, nullptr, -1, node->getPosition(),
                                                          node->getRotation(), node->getScale());
        cube->getMaterial(0) = node->getMaterial(0);
        node->setVisible(false);
    }
    EXPECT_EQ(Frame(), placeholders);
}

TEST_F(ScenePixelTest, TheBillboardFacesTheCameraInItsCornersColours)
{
    CTestCameraEntity camera("00000000-0000-4000-8000-000000000001");
    camera.SetPosition(CVector(0, 0, -10));
    camera.SetAspectRatio(160.0f / 120.0f);
    engine.Add(&camera, nullptr, "");
    CTestBillboard billboard("00000000-0000-4000-8000-000000000002");
    billboard.SetScale(CVector(4, 1, 4));
    billboard.SetMaterialType(0, 0);
    engine.Add(&billboard, nullptr, "");
    for (uint32_t corner = 0; corner < 4; ++corner)
        billboard.SetVertexColor(corner, CColor(1, 0, 0, 1));
    ASSERT_TRUE(engine.Draw(false, false, false));
    EXPECT_EQ(ScreenPixel(80, 60), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(2, 2), 0x0000FFu);

    // Seen from the side, it still faces the camera.
    camera.SetPosition(CVector(-10, 0, 0));
    ASSERT_TRUE(engine.Draw(false, false, false));
    EXPECT_EQ(ScreenPixel(80, 60), 0xFF0000u);
}

TEST_F(ScenePixelTest, ARenderTargetsNameGivesItsTexture)
{
    CTestCameraEntity camera("00000000-0000-4000-8000-000000000001");
    engine.Add(&camera, nullptr, "");
    ASSERT_TRUE(engine.CreateRenderTarget(L"mirror", CPoint(64, 64), &camera, 0));
    CTestBillboard billboard("00000000-0000-4000-8000-000000000002");
    billboard.SetMaterialType(0, 0);
    engine.Add(&billboard, nullptr, "");
    billboard.SetMaterialTexture(L"mirror", 0, 0);
    video::ITexture* texture = engine.GetRenderTarget(L"mirror").GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(billboard.GetSceneNode()->getMaterial(0).getTexture(0), texture);
}

} // namespace
