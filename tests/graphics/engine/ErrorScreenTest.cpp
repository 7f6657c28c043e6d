// The script error shown in the game's own window. The pixel cases run
// under xvfb-run (see tests.cmake), which sets HALVANE_PIXEL_TESTS.
#include "graphics/engine/ErrorScreen.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace irr;
using Graphics::CErrorScreen;

IrrlichtDevice* MakeDevice(video::E_DRIVER_TYPE driver)
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = driver;
    parameters.WindowSize = core::dimension2d<u32>(200, 150);
    parameters.LoggingLevel = ELL_NONE;
    return createDeviceEx(parameters);
}

// Every character of the text is on one of the lines, in order, and no line
// but one of a single character is wider than asked.
TEST(ErrorScreen, TheTextIsWrappedToTheWidthWithNothingLost)
{
    IrrlichtDevice* device = MakeDevice(video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    gui::IGUIFont* font = device->getGUIEnvironment()->getBuiltInFont();
    const std::wstring text =
        L"main.lua|12|attempt to call a nil value (global 'spawnEnemy')\n\nsecond paragraph " +
        std::wstring(300, L'x') + L"\n";
    for (const u32 width : {1u, 40u, 120u, 1000u})
    {
        SCOPED_TRACE(width);
        const std::vector<std::wstring> lines = CErrorScreen::WrapLines(*font, text, width);
        std::wstring joined;
        for (const std::wstring& line : lines)
        {
            EXPECT_TRUE(line.size() <= 1 || font->getDimension(line.c_str()).Width <= width) << line.size();
            joined += line;
        }
        std::wstring expected = text;
        expected.erase(std::remove(expected.begin(), expected.end(), L'\n'), expected.end());
        EXPECT_EQ(joined, expected);
    }
    device->drop();
}

class ErrorScreenPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("HALVANE_PIXEL_TESTS") == nullptr)
            GTEST_SKIP() << "runs under xvfb-run (ctest -R pixels)";
        device = MakeDevice(video::EDT_BURNINGSVIDEO);
        ASSERT_NE(device, nullptr) << "the Burnings renderer needs a display";
    }
    void TearDown() override
    {
        if (device != nullptr)
            device->drop();
    }

    // Shows the screen; `step` runs after each frame with the frame's number
    // (from 1). The frames drawn.
    int Show(const std::function<void(int frame)>& step)
    {
        int frames = 0;
        CErrorScreen::Show(*device, L"Game", L"main.lua|3|the level is broken",
                           [&]
                           {
                               ++frames;
                               step(frames);
                               // A screen that never ends fails the case, not the run.
                               if (frames > 50)
                                   device->closeDevice();
                           });
        return frames;
    }

    void Key(EKEY_CODE key, bool down)
    {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = key;
        event.KeyInput.PressedDown = down;
        device->postEventFromUser(event);
    }

    IrrlichtDevice* device = nullptr;
};

// The text is drawn in the window: text-coloured pixels at the top (the
// title and the message) and at the bottom (how to end it), the background
// elsewhere. A key pressed and released ends it.
TEST_F(ErrorScreenPixelTest, TheTextIsDrawnUntilAKeyIsPressedAndReleased)
{
    const auto count = [&](video::IImage* image, s32 top, s32 bottom)
    {
        int text = 0;
        for (s32 y = top; y < bottom; ++y)
            for (s32 x = 0; x < 200; ++x)
                text += image->getPixel(x, y) == CErrorScreen::kTextColor ? 1 : 0;
        return text;
    };
    int top = 0;
    int middle = 0;
    int bottom = 0;
    video::SColor corner;
    const int frames = Show(
        [&](int frame)
        {
            if (frame != 1)
                return;
            video::IImage* shot = device->getVideoDriver()->createScreenShot();
            ASSERT_NE(shot, nullptr);
            corner = shot->getPixel(1, 1);
            top = count(shot, 0, 60);
            middle = count(shot, 75, 100);
            bottom = count(shot, 125, 150);
            shot->drop();
            Key(KEY_SPACE, true);
            Key(KEY_SPACE, false);
        });
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(corner, CErrorScreen::kBackground);
    EXPECT_GT(top, 50);
    EXPECT_EQ(middle, 0);
    EXPECT_GT(bottom, 50);
}

// A key held when the error came (the one whose press raised it, say) ends
// nothing when it is let go; nor does a mouse click. The events go to the
// screen alone, and the device's receiver is given back afterwards.
TEST_F(ErrorScreenPixelTest, OnlyAKeyPressedWhileItShowsEndsIt)
{
    struct CRecorder : IEventReceiver
    {
        bool OnEvent(const SEvent& event) override
        {
            events +=
                event.EventType == EET_KEY_INPUT_EVENT || event.EventType == EET_MOUSE_INPUT_EVENT ? 1 : 0;
            return true;
        }
        int events = 0;
    } recorder;
    device->setEventReceiver(&recorder);
    const int frames = Show(
        [&](int frame)
        {
            if (frame == 1)
            {
                Key(KEY_KEY_W, false);
                SEvent click{};
                click.EventType = EET_MOUSE_INPUT_EVENT;
                click.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
                device->postEventFromUser(click);
            }
            if (frame == 3)
                Key(KEY_RETURN, true);
            if (frame == 4)
                Key(KEY_RETURN, false);
        });
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(recorder.events, 0);
    EXPECT_EQ(device->getEventReceiver(), &recorder);
}

// Closing the window ends it too.
TEST_F(ErrorScreenPixelTest, ClosingTheWindowEndsIt)
{
    EXPECT_EQ(Show(
                  [&](int frame)
                  {
                      if (frame == 2)
                          device->closeDevice();
                  }),
              2);
}

} // namespace
