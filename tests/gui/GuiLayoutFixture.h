#pragma once

// What the GUI layout tests share: a test folder, layouts loaded from it or
// from the fixtures, and a seeded fuzz run of the layout readers.

#include "gui/GuiFixtures.h"
#include "gui/GuiManagerTestSupport.h"

#include "core/io/ArchiveTestUtil.h"

#include "support/TestFolder.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

class CGuiLayoutFixture : public CGuiManagerFixture
{
protected:
    // The lines that open a text layout of the version.
    static std::string Header(int version)
    {
        return "KVOGUI\r\nVersion{\r\n\t-Version " + std::to_string(version) + "\r\n}\r\n";
    }

    // The fixture copied into the test folder; its path.
    std::wstring Fixture(const std::string& name)
    {
        const std::string bytes = GuiTest::Fixture(name);
        EXPECT_FALSE(bytes.empty()) << name;
        folder.Write(name, bytes);
        return folder.Wide(name);
    }

    // Loads the layout, which must raise no error; what the load returned.
    bool Load(const std::wstring& path)
    {
        bool result = false;
        const std::wstring error = ErrorOf([&] { result = gui.Load(path); });
        EXPECT_EQ(error, L"");
        return result;
    }

    // Writes the layout and loads it; the error's message, or "" when the
    // load raised none. What the load returned is left in loaded.
    std::wstring LoadText(const std::string& text, const std::string& name = "gui.kvogui")
    {
        folder.Write(name, text);
        return ErrorOf([&] { loaded = gui.Load(folder.Wide(name)); });
    }

    // One to four random changes: a byte replaced, bytes cut, a run of one
    // character put in, or a piece of the layout repeated elsewhere.
    static void Mutate(std::string& bytes, std::mt19937& random)
    {
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes && !bytes.empty(); ++i)
        {
            // Bytes the readers treat specially: digits, signs, blanks,
            // block ends, quotes, NUL and a byte that is no ASCII.
            static constexpr char kPieces[] = {'0', '9', '-', ' ', '{', '}', '"', '\n', 'x', '\0', '\xff'};
            const size_t at = random() % bytes.size();
            switch (random() % 7)
            {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes.erase(at, 1 + random() % 8);
                break;
            case 2:
                bytes.insert(at, std::string(1 + random() % 4, static_cast<char>(random() % 128)));
                break;
            case 3:
                bytes[at] = kPieces[random() % sizeof(kPieces)];
                break;
            case 4:
                bytes.insert(at, std::to_string(static_cast<int32_t>(random())));
                break;
            case 5:
                bytes.resize(at);
                break;
            default:
                bytes.insert(at, bytes.substr(random() % bytes.size(), random() % 64));
                break;
            }
        }
    }

    // Loads `loads` mutants of the seeds, taken in turn (the same ones on
    // every run: a fixed seed, a fixed count); the GUI is cleared every
    // clearEvery loads. Each load ends, with a result or an error, and
    // leaves the GUI parent at the root.
    void FuzzLoads(const std::vector<std::string>& seeds, uint32_t seed, size_t loads, size_t clearEvery)
    {
        ASSERT_FALSE(seeds.empty());
        std::mt19937 random(seed);
        for (size_t runs = 0; runs < loads;)
        {
            std::string bytes = seeds[runs % seeds.size()];
            Mutate(bytes, random);
            folder.Write("fuzz", bytes);
            const std::vector<irr::gui::IGUIElement*> before = ChildrenOf(root());
            const std::vector<std::wstring> names = NamesOf(before);
            if (!ErrorOf([&] { gui.Load(folder.Wide("fuzz")); }).empty())
            {
                // A load that failed took out what it added, and the
                // elements there before are found by their names again (an
                // open context menu may have closed itself meanwhile).
                for (irr::gui::IGUIElement* element : ChildrenOf(root()))
                {
                    const auto at = std::find(before.begin(), before.end(), element);
                    ASSERT_NE(at, before.end()) << "mutant " << runs << " of seed " << runs % seeds.size();
                    EXPECT_EQ(NamesOf({element}).front(), names[at - before.begin()])
                        << "mutant " << runs << " of seed " << runs % seeds.size();
                }
            }
            EXPECT_EQ(gui.GetGuiParent(), root()) << "mutant " << runs << " of seed " << runs % seeds.size();
            ++runs;
            if (runs % clearEvery == 0)
                gui.Clear();
        }
    }

    static std::vector<irr::gui::IGUIElement*> ChildrenOf(irr::gui::IGUIElement* element)
    {
        std::vector<irr::gui::IGUIElement*> children;
        for (irr::gui::IGUIElement* child : element->getChildren())
            children.push_back(child);
        return children;
    }
    // The elements' names, each as its lookup by name finds it ("" when the
    // name finds another element).
    std::vector<std::wstring> NamesOf(const std::vector<irr::gui::IGUIElement*>& elements)
    {
        std::vector<std::wstring> names;
        for (irr::gui::IGUIElement* element : elements)
        {
            const std::wstring name = gui.GetElementName(element->getID(), false);
            names.push_back(gui.GetElement(name, false) == element ? name : std::wstring());
        }
        return names;
    }

    CTestFolder folder;
    bool loaded = false;
};
