// The element registry on its own, over a bare GUI environment: an id is
// taken once an element carries it (a name registered again before its
// element is made keeps its id), also when the ids in use are gathered
// afresh from the tree; without a GUI names are kept but lead to no
// element.

#include "gui/GuiTestDevice.h"

#include "gui/manager/GuiElementRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace irr;
using Graphics::GUI::CGuiElementRegistry;

// The GUI the registry names: the environment's root is the GUI parent.
class CBareTree final : public Graphics::GUI::IGuiElementTree
{
public:
    explicit CBareTree(gui::IGUIEnvironment* environment) : m_environment(environment)
    {
        if (m_environment != nullptr)
            m_environment->getRootGUIElement()->setID(0);
    }
    gui::IGUIElement* GetGuiParent() override
    {
        return m_environment != nullptr ? m_environment->getRootGUIElement() : nullptr;
    }
    uint64_t GetGeneration() const override { return 0; }
    Graphics::CGraphicsEngine* GetEventSource() const override { return nullptr; }

private:
    gui::IGUIEnvironment* m_environment;
};

// A registry over a GUI of its own, whose root is the GUI parent.
class GuiElementRegistryTest : public testing::Test
{
protected:
    CGuiTestDevice device;
    gui::IGUIEnvironment* environment = device.Environment();
    CBareTree tree{environment};
    CGuiElementRegistry registry{tree};
    const core::rect<s32> rect{0, 0, 1, 1};

    void SetUp() override { registry.SetRoot(environment->getRootGUIElement()); }
};

TEST_F(GuiElementRegistryTest, AnIdIsTakenOnceAnElementCarriesItAlsoWhenIdsAreGatheredAgain)
{

    // Registered twice before its element is made (as the layout reader
    // does for a list box), a name keeps its id.
    const int32_t pending = registry.RegisterElementName(L"pending", 700);
    ASSERT_EQ(pending, 700);
    EXPECT_EQ(registry.RegisterElementName(L"pending", 700), pending);
    EXPECT_EQ(registry.GetElement(L"pending", false), nullptr) << "not made yet";
    gui::IGUIElement* made = environment->addStaticText(L"", rect, false, true, nullptr, pending);
    EXPECT_EQ(registry.GetElement(L"pending", true), made);
    EXPECT_EQ(registry.RegisterElementName(L"next", 700), 701);

    // Elements made and removed behind the registry's back make it gather
    // the ids in use from the tree again.
    gui::IGUIElement* first = environment->addStaticText(L"", rect);
    environment->addStaticText(L"", rect, false, true, nullptr, 702);
    first->remove();
    environment->addStaticText(L"", rect, false, true, nullptr, 701);
    EXPECT_EQ(registry.RegisterElementName(L"later", 700), 703);

    // Renamed, the id leaves its old name behind.
    EXPECT_EQ(registry.RenameElement(pending, L"renamed"), L"pending");
    EXPECT_EQ(registry.GetElement(L"renamed", true), made);
    EXPECT_EQ(registry.FindNamedId(L"pending"), nullptr);
}

// A name's entry keeps the element its last lookup found: every later
// lookup answers what a fresh one would after the element is renamed,
// removed behind the registry's back, replaced under the same name or id,
// moved out of the GUI, or let go by the index. Run under the sanitizer,
// a kept element that was let go would be read freed.
TEST_F(GuiElementRegistryTest, ALookupByNameAnswersWhatTheNameLeadsToNow)
{
    const auto make = [&](const wchar_t* name, gui::IGUIElement* parent = nullptr) {
        return environment->addStaticText(L"", rect, false, true, parent,
                                          registry.RegisterElementName(name, 0));
    };

    gui::IGUIElement* label = make(L"label");
    EXPECT_EQ(registry.GetElement(L"label", true), label);
    EXPECT_EQ(registry.GetElement(L"label", true), label) << "the kept element";

    // Renamed: the old name leads nowhere, the new one to the element.
    registry.RenameElement(label->getID(), L"caption");
    EXPECT_EQ(registry.GetElement(L"label", false), nullptr);
    EXPECT_EQ(registry.GetElement(L"caption", true), label);
    EXPECT_EQ(registry.GetElement(L"caption", true), label);

    // A second element of the name takes it over (no one takes the conflict).
    gui::IGUIElement* second = make(L"caption");
    EXPECT_NE(second->getID(), label->getID());
    EXPECT_EQ(registry.GetElement(L"caption", true), second);

    // Removed behind the registry's back, with its name left behind; then
    // its id given to a new element of the same name.
    const int32_t id = second->getID();
    second->remove();
    EXPECT_EQ(registry.GetElement(L"caption", false), nullptr);
    registry.SetElementName(L"caption", id);
    gui::IGUIElement* again = environment->addStaticText(L"", rect, false, true, nullptr, id);
    EXPECT_EQ(registry.GetElement(L"caption", true), again);

    // The name forgotten; an element moved below a detached one.
    registry.RemoveElementName(id);
    EXPECT_EQ(registry.GetElement(L"caption", false), nullptr);
    gui::IGUIElement* inner = make(L"inner", again);
    EXPECT_EQ(registry.GetElement(L"inner", true), inner);
    gui::IGUIElement* detached = environment->addStaticText(L"", rect);
    detached->grab();
    detached->remove();
    detached->addChild(inner);
    EXPECT_EQ(registry.GetElement(L"inner", false), nullptr) << "not below the root";
    again->addChild(inner);
    EXPECT_EQ(registry.GetElement(L"inner", true), inner);
    detached->drop();

    // Many elements let go meanwhile (the index sweeps), then a lookup.
    for (int i = 0; i < 600; ++i)
    {
        gui::IGUIElement* passing = make((L"passing" + std::to_wstring(i)).c_str());
        EXPECT_EQ(registry.GetElement(L"passing" + std::to_wstring(i), true), passing);
        passing->remove();
    }
    EXPECT_EQ(registry.GetElement(L"inner", true), inner);
    EXPECT_EQ(registry.GetElement(L"passing0", false), nullptr);

    registry.Clear();
    EXPECT_EQ(registry.GetElement(L"inner", false), nullptr);
}

TEST(GuiElementRegistryWithoutGuiTest, NamesAreKeptButLeadToNoElement)
{
    CBareTree tree(nullptr);
    CGuiElementRegistry registry(tree);
    EXPECT_EQ(registry.RegisterElementName(L"a", 5), 5);
    EXPECT_EQ(registry.GetElementId(L"a", true), 5);
    EXPECT_EQ(registry.GetElement(L"a", false), nullptr);
    EXPECT_EQ(registry.GetElement(L"", false), nullptr) << "no GUI parent";
    EXPECT_FALSE(registry.RemoveElementName(6));
    EXPECT_TRUE(registry.RemoveElementName(5));
    EXPECT_EQ(registry.GetElementName(5, false), L"");
}

} // namespace
