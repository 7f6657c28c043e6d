// The element builders on a NULL device: what the library hides from
// scripts (title-bar buttons, the spin box's inner parts, the modal
// screen) checked on the elements themselves.

#include "gui/GuiLayoutFixture.h"

#include "core/foundation/Rect.h"
#include "core/io/ArchiveTestUtil.h"
#include "gui/sprites/GuiKVOSpriteBank.h"
#include "gui/elements/GuiElementProperties.h"

#include <fstream>
#include <iterator>

using namespace irr;

namespace
{

// Adds nothing to the layout fixture, so each test here starts from that fixture's test folder,
// loader and fuzz helpers.
class GuiManagerBuildersTest : public CGuiLayoutFixture
{
};

// The three trailing names pick the title-bar buttons: a button given an empty name is built
// hidden, so the first window shows only its close button.
TEST_F(GuiManagerBuildersTest, WindowShowsOnlyTheNamedTitleBarButtons)
{
    gui::IGUIWindow* onlyClose = gui.AddWindowNamed(L"first", nullptr, L"First",
                                                    CRect(0.1f, 0.1f, 0.5f, 0.5f), false, L"close", L"", L"");
    ASSERT_NE(onlyClose, nullptr);
    EXPECT_EQ(onlyClose->getParent(), root());
    EXPECT_TRUE(onlyClose->getCloseButton()->isVisible());
    // The close button takes the id registered under "close", so a script can find it by that
    // name.
    EXPECT_EQ(onlyClose->getCloseButton()->getID(), gui.GetElementId(L"close", true));
    EXPECT_FALSE(onlyClose->getMinimizeButton()->isVisible());
    EXPECT_FALSE(onlyClose->getMaximizeButton()->isVisible());

    // Nested under the first window and placed in pixels, where the first was placed by fractions
    // of the screen.
    gui::IGUIWindow* all = gui.AddWindowNamed(L"second", onlyClose, L"Second", CRect(10, 30, 200, 150), false,
                                              L"c", L"min", L"max");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->getParent(), onlyClose);
    const int32_t id = all->getID();
    // Ids one, two and three after the window's when free.
    EXPECT_EQ(all->getMinimizeButton()->getID(), gui.GetElementId(L"min", true));
    EXPECT_EQ(all->getMaximizeButton()->getID(), gui.GetElementId(L"max", true));
    EXPECT_TRUE(all->getMinimizeButton()->isVisible());
    EXPECT_TRUE(all->getMaximizeButton()->isVisible());
    // 2147483640 is seven below INT32_MAX, so id + 3 cannot overflow here; near the top of the
    // range the buttons' ids may wrap or be taken, and the exact spacing is not checked.
    if (id < 2147483640)
    {
        EXPECT_EQ(gui.GetElementId(L"max", true), id + 3);
    }
}

// The modal window is put under a screen element between it and the root, not directly under the
// root.
TEST_F(GuiManagerBuildersTest, ModalWindowsScreenCoversTheScreen)
{
    gui::IGUIWindow* window =
        gui.AddWindowNamed(L"modal", nullptr, L"", CRect(0.25f, 0.25f, 0.75f, 0.75f), true, L"", L"", L"");
    ASSERT_NE(window, nullptr);
    gui::IGUIElement* screen = window->getParent();
    ASSERT_NE(screen, root());
    EXPECT_EQ(screen->getParent(), root());
    // The screen spans the whole 800 by 600 device area.
    EXPECT_EQ(screen->getRelativePosition(), core::rect<s32>(0, 0, 800, 600));
    // The window's fractions are taken of that area: 0.25 × 800 = 200, 0.25 × 600 = 150, 0.75 ×
    // 800 = 600 and 0.75 × 600 = 450.
    EXPECT_EQ(window->getAbsolutePosition(), core::rect<s32>(200, 150, 600, 450));
}

TEST_F(GuiManagerBuildersTest, SpinBoxTabsThroughItsEditBoxAndNamesItsButtons)
{
    // Records what is published while the spin box is built; only records of kind 20 are compared
    // below.
    CGuiRecorder recorder;
    gui::IGUISpinBox* spin =
        gui.AddSpinBoxNamed(L"spin", L"", CRect(10, 10, 110, 40), 0.0f, 10.0f, 3.0f, 1, L"up", L"down");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(recorder.Of({20}), (std::vector<SGuiRecord>{{L"spin", 20}}));
    EXPECT_FALSE(spin->isTabStop());
    ASSERT_NE(spin->getEditBox(), nullptr);
    // The edit box shares the spin box's id, which is why the lookup by name below must still
    // return the outer spin box.
    EXPECT_EQ(spin->getEditBox()->getID(), spin->getID());
    EXPECT_TRUE(spin->getEditBox()->isTabStop());
    // The name still finds the spin box, not its edit box.
    EXPECT_EQ(gui.GetElement(L"spin", true), spin);

    // The second argument chooses the button: true for the up button, false for the down one.
    gui::IGUIButton* up = gui.GetElementProperties().GetSpinBoxButton(spin, true);
    gui::IGUIButton* down = gui.GetElementProperties().GetSpinBoxButton(spin, false);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_NE(up, down);
    EXPECT_EQ(up->getID(), gui.GetElementId(L"up", true));
    EXPECT_EQ(down->getID(), gui.GetElementId(L"down", true));

    // Tab stop, group and order are the edit box's.
    EXPECT_TRUE(gui.GetElementTabStop(spin));
    // Each tab setter on the spin box is expected to reach its inner edit box, since the edit box
    // is the part that takes focus.
    gui.SetElementTabStop(spin, false);
    EXPECT_FALSE(spin->getEditBox()->isTabStop());
    gui.SetElementTabOrder(spin, 9);
    EXPECT_EQ(spin->getEditBox()->getTabOrder(), 9);
    EXPECT_EQ(gui.GetElementTabOrder(spin), 9);
    gui.SetElementTabGroup(spin, true);
    EXPECT_TRUE(spin->getEditBox()->isTabGroup());

    // A text stands as the value: nothing published.
    recorder.records.clear();
    // Its initial text "4" sets the value in place of the minimum, and with empty button names it
    // publishes no record.
    gui::IGUISpinBox* texted =
        gui.AddSpinBoxNamed(L"texted", L"4", CRect(10, 50, 110, 80), 0.0f, 10.0f, 3.0f, 0, L"", L"");
    ASSERT_NE(texted, nullptr);
    EXPECT_TRUE(recorder.Of({20}).empty());
    EXPECT_FLOAT_EQ(texted->getValue(), 4.0f);
    // This spin box was given no button names, so its up button does not take the id that the
    // first spin box registered as "up".
    EXPECT_NE(gui.GetElementProperties().GetSpinBoxButton(texted, true)->getID(),
              gui.GetElementId(L"up", false));
}

// The file does not exist, yet the builder still returns an image with a texture and applies the
// scale and alpha flags.
TEST_F(GuiManagerBuildersTest, MissingImageShowsThePlaceholder)
{
    gui::IGUIImage* image =
        gui.AddImageNamed(L"image", L"no such file.png", CRect(0.1f, 0.1f, 0.2f, 0.2f), true, true);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->getImage(), nullptr);
    // The placeholder texture is reported under its own fixed name, so saving the layout does not
    // write the missing file's path.
    EXPECT_EQ(gui.GetElementProperties().GetImageTexture(image), L"___NULL_IMAGE___");
    EXPECT_TRUE(image->isImageScaled());
    EXPECT_TRUE(image->isAlphaChannelUsed());
}

// Each message names the method, then the element's name after the colon. The null element and the
// unnamed root leave that part empty.
TEST_F(GuiManagerBuildersTest, PropertiesRefuseOtherKinds)
{
    gui::IGUIButton* button =
        gui.AddButtonNamed(L"button", L"B", CRect(0, 0, 50, 20), L"", L"", L"", false, false, true);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ErrorOf([&] { gui.SetSpinBoxValue(button, 1.0f); }),
              L"[CGuiManager::SetSpinBoxValue] Gui element is not a spin box:button");
    EXPECT_EQ(ErrorOf([&] { gui.GetElementProperties().GetEditBoxSelection(nullptr); }),
              L"[CGuiManager::GetEditBoxSelection] Gui element is not an edit box:");
    EXPECT_EQ(ErrorOf([&] { gui.SetElementFont(root(), L""); }),
              L"[CGuiManager::SetElementFont] Gui element has no font:");
}

TEST_F(GuiManagerBuildersTest, EditBoxSelectionIsForgottenWithItsElement)
{
    // The last argument is 0 here; the fuzz test passes 9 in that place.
    gui::IGUIEditBox* box = gui.AddEditBoxNamed(L"box", L"abcdef", CRect(0, 0, 100, 20), true, L"", 0);
    ASSERT_NE(box, nullptr);
    gui.GetElementProperties().SetEditBoxSelection(box, 2, 4);
    EXPECT_EQ(gui.GetElementProperties().GetEditBoxSelection(box), std::make_pair(2, 4));
    // Another element that happens to take the address starts without one.
    const int32_t id = box->getID();
    // Changing the id while the address stays the same stands in for a new element that reuses the
    // address. The stored selection no longer matches it and reads as (0, 0).
    box->setID(id + 1);
    EXPECT_EQ(gui.GetElementProperties().GetEditBoxSelection(box), std::make_pair(0, 0));
}

TEST_F(GuiManagerBuildersTest, FontsAreNamedByTheFileOfTheirKey)
{
    // The font file is copied into the test folder, and a 16 by 8 opaque white image is written
    // beside it as tiny_font0.png.
    folder.Write("tiny_font.xml", GuiTest::Fixture("tiny_font.xml"));
    video::IVideoDriver* driver = simulation.graphics.GetDevice()->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(16, 8));
    image->fill(video::SColor(255, 255, 255, 255));
    driver->writeImageToFile(image, io::path((folder / "tiny_font0.png").c_str()));
    image->drop();
    const std::wstring file = folder.Wide("tiny_font.xml");
    // Registers the font under the key "tiny", so the builders and setters below can refer to it
    // by that key.
    ASSERT_TRUE(gui.SetFont(L"tiny", file));

    gui::IGUIButton* button =
        gui.AddButtonNamed(L"button", L"B", CRect(0, 0, 50, 20), L"tiny", L"", L"", false, false, true);
    ASSERT_NE(button, nullptr);
    // Naming the key when the button is built makes the registered font the button's override
    // font.
    EXPECT_EQ(button->getOverrideFont(), gui.GetFont(L"tiny", false));
    EXPECT_EQ(gui.GetElementProperties().GetElementFontFile(button), file);
    // Unregistered: the file of no key.
    gui::IGUIStaticText* text =
        gui.AddStaticTextNamed(L"text", L"T", CRect(0, 30, 50, 50), false, false, false, CColor(), L"");
    ASSERT_NE(text, nullptr);
    // The static text was built with no font key, so no file is reported for it until the key is
    // set at 375.
    EXPECT_EQ(gui.GetElementProperties().GetElementFontFile(text), std::nullopt);
    gui.SetElementFont(text, L"tiny");
    EXPECT_EQ(gui.GetElementProperties().GetElementFontFile(text), file);
    // An empty key removes the override, and with it the file reported for the button.
    gui.SetElementFont(button, L"");
    EXPECT_EQ(button->getOverrideFont(), nullptr);
    EXPECT_EQ(gui.GetElementProperties().GetElementFontFile(button), std::nullopt);
}

TEST_F(GuiManagerBuildersTest, ButtonSpritesComeFromTheBankByName)
{
    // The texture is added to the driver under the name "star.png", so the bank entry can refer to
    // it without any file on disk.
    video::IVideoDriver* driver = simulation.graphics.GetDevice()->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(16, 16));
    driver->addTexture("star.png", image);
    image->drop();
    // One 8 by 8 frame is stored under the name "star", and the call answers with that name.
    ASSERT_EQ(gui.AddSpriteBankEntry(L"star", L"star.png", {CRect(0, 0, 8, 8)}, 0), L"star");

    gui::IGUIButton* button =
        gui.AddButtonNamed(L"button", L"B", CRect(0, 0, 50, 20), L"", L"", L"", false, false, true);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ErrorOf([&] { gui.SetButtonSprite(button, gui::EGBS_BUTTON_DOWN, L"star", true); }), L"");
    // A name the bank does not have shows no sprite.
    EXPECT_EQ(ErrorOf([&] { gui.SetButtonSprite(button, gui::EGBS_BUTTON_UP, L"none", false); }), L"");
    // EGBS_COUNT, reported as 6, and -1 are both outside the valid states and are rejected with
    // the number given.
    EXPECT_EQ(ErrorOf([&] { gui.SetButtonSprite(button, gui::EGBS_COUNT, L"star", true); }),
              L"[CGuiManager::SetButtonSprite] Invalid button state:6");
    EXPECT_EQ(ErrorOf([&] { gui.SetButtonSprite(button, -1, L"star", true); }),
              L"[CGuiManager::SetButtonSprite] Invalid button state:-1");
    // A full draw pass runs with one sprite set and one unknown sprite name, to show that drawing
    // either of them does not fail.
    simulation.graphics.GetDevice()->getVideoDriver()->beginScene(true, true, video::SColor(0));
    environment()->drawAll();
    simulation.graphics.GetDevice()->getVideoDriver()->endScene();
}

TEST_F(GuiManagerBuildersTest, ButtonReadUnderAToolBarIsLaidOutByIt)
{
    // The toolbar is added straight through the library, and its name is registered by hand so the
    // manager can look it up.
    gui::IGUIToolBar* bar = environment()->addToolBar(root(), gui.RegisterElementName(L"bar", 0));
    ASSERT_NE(bar, nullptr);
    folder.Write("bar.kvogui",
                 "KVOGUI\r\nVersion{\r\n\t-Version 1019\r\n}\r\nGui{\r\n"
                 "Button{\r\n-IdName first\r\n-Position 300 300 400 400\r\n-Label \"One\"\r\n}\r\n"
                 "Button{\r\n-IdName second\r\n-Position 300 300 400 400\r\n-Label \"Two\"\r\n"
                 "-Border 0\r\n-IsPushButton 1\r\n}\r\n}\r\n");
    // Elements read from the layout go under the current GUI parent. Setting it first puts both
    // buttons under the bar; the next line resets it for later additions.
    gui.SetGuiParent(bar);
    EXPECT_TRUE(gui.Load(folder.Wide("bar.kvogui")));
    gui.SetGuiParent(nullptr);
    auto* first = static_cast<gui::IGUIButton*>(gui.GetElement(L"first", true));
    auto* second = static_cast<gui::IGUIButton*>(gui.GetElement(L"second", true));
    EXPECT_EQ(first->getParent(), bar);
    // The bar places its buttons itself, so the position written in the file is not kept.
    EXPECT_NE(first->getRelativePosition(), core::rect<s32>(300, 300, 400, 400));
    // One after the other.
    EXPECT_GT(second->getRelativePosition().UpperLeftCorner.X,
              first->getRelativePosition().UpperLeftCorner.X);
    EXPECT_TRUE(first->isDrawingBorder());
    EXPECT_FALSE(second->isDrawingBorder());
    EXPECT_TRUE(second->isPushButton());
}

// Mutated layouts of every builder kind in each file form: every load ends,
// with a result or an error, and the manager stays usable.
TEST_F(GuiManagerBuildersTest, FuzzedBuilderLayoutsLoadOrFailCleanly)
{
    // One element of each builder kind is created, several with settings away from their defaults,
    // so the saved seeds carry those properties.
    gui.AddButtonNamed(L"button", L"B", CRect(10, 10, 60, 30), L"", L"", L"", true, true, false);
    gui.AddImageNamed(L"image", L"", CRect(0.1f, 0.5f, 0.3f, 0.7f), true, true);
    gui::IGUIStaticText* text = gui.AddStaticTextNamed(L"text", L"Text", CRect(100, 10, 200, 30), true, true,
                                                       true, CColor(1, 0, 0, 1), L"");
    gui.GetElementProperties().SetStaticTextAlignment(text, 2, 1);
    gui::IGUIEditBox* box = gui.AddEditBoxNamed(L"box", L"edit", CRect(100, 40, 200, 60), true, L"", 9);
    gui.SetEditBoxPassword(box, true, L'#');
    gui.GetElementProperties().SetEditBoxColor(box, CColor(0, 1, 0, 1));
    gui.AddSpinBoxNamed(L"spin", L"", CRect(100, 70, 200, 90), 0.0f, 50.0f, 5.0f, 2, L"up", L"down");

    // Relative coordinates in the text seed, pixels in the binary and
    // compressed ones; and the older builder grammars the scripts load.
    std::vector<std::string> seeds;
    for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
    {
        // The fourth argument is true only on the first pass, so only the UTF8 seed is saved with
        // relative coordinates.
        ASSERT_TRUE(gui.Save(folder.Wide("seed"), mode, seeds.empty(), nullptr));
        seeds.push_back(folder.Read("seed"));
    }
    for (const char* name : {"builders_v1012.kvogui", "builders_v1019.kvogui"})
    {
        // The older fixtures are read from the source tree, which HALVANE_SOURCE_DIR names,
        // because that is where the scripts' fixtures live.
        std::ifstream in(std::string(HALVANE_SOURCE_DIR) + "/tests/scripts/igraphics/fixtures/" + name,
                         std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(seeds.back().empty()) << name;
    }
    // At least 11 mutants of each form whatever the machine's load.
    FuzzLoads(seeds, 20261211, 6000, 40);
    // Still a working GUI.
    EXPECT_NE(gui.AddButtonNamed(L"after", L"A", CRect(0, 0, 10, 10), L"", L"", L"", false, false, true),
              nullptr);
}

} // namespace
