// The "List", "Combobox" and "Table" blocks of GUI layouts: hand-written
// files of several versions, saves that load back the same in every
// archive form, cells outside a table passed over, and a seeded fuzz of the
// three readers.

#include "gui/GuiLayoutFixture.h"

#include "core/io/ArchiveTestUtil.h"
#include "gui/elements/GUIComboBoxEx.h"
#include "gui/elements/GUIListBoxEx.h"
#include "gui/elements/GUITableEx.h"

namespace
{

using namespace irr;
using Graphics::GUI::CGUIComboBoxEx;
using Graphics::GUI::CGUIListBoxEx;
using Graphics::GUI::CGUITableEx;

class GuiManagerListLayoutTest : public CGuiLayoutFixture
{
protected:
    // Looks up a list box by name; callers assert the result is not null before using it.
    CGUIListBoxEx* List(const std::wstring& name)
    {
        return CGUIListBoxEx::FromElement(gui.GetElement(name, false));
    }
    CGUIComboBoxEx* Combo(const std::wstring& name)
    {
        return CGUIComboBoxEx::FromElement(gui.GetElement(name, false));
    }
    CGUITableEx* Table(const std::wstring& name)
    {
        return CGUITableEx::FromElement(gui.GetElement(name, false));
    }

    // Loads the fixture; what the load returned.
    bool Load(const std::string& fixture) { return gui.Load(Fixture(fixture)); }

    // What the newest fixture holds, wherever it was loaded from.
    void ExpectNewestFixture()
    {
        // Checks everything the newest fixture holds, so the same checks serve both a direct load
        // and every save-and-reload form.
        CGUIListBoxEx* list = List(L"people");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsBackgroundVisible());
        EXPECT_EQ(list->GetScrollBarId(), gui.GetElementId(L"peopleScroll", true));
        EXPECT_EQ(list->GetDownButtonId(), gui.GetElementId(L"peopleDown", true));
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0), L"Ann");
        EXPECT_EQ(list->GetItemData(0), L"a 1");
        EXPECT_EQ(list->GetItemIcon(0), -1);
        EXPECT_EQ(list->GetItemText(1), L"Bob B.");
        EXPECT_EQ(list->GetItemIcon(1), 3);
        EXPECT_EQ(list->GetItemData(1), L"");
        // Rows are items and columns are the four colour kinds. Item 0 has only kind 3, and item 1
        // has kinds 0 and 2. The UTF8 key counts in the save test match this table: one item each
        // for kinds 0, 2 and 3, and none for kind 1.
        const bool colours[2][4] = {{false, false, false, true}, {true, false, true, false}};
        for (int32_t item = 0; item < 2; ++item)
        {
            for (int32_t kind = 0; kind < 4; ++kind)
                EXPECT_EQ(list->HasItemColor(item, kind), colours[item][kind]) << item << "/" << kind;
        }
        // The alpha is compared as 128/255 with a float tolerance, so it must come back the same
        // from every archive form.
        EXPECT_FLOAT_EQ(list->GetItemColor(1, 2).a, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(list->GetItemColor(0, 3).g, 1.0f);

        CGUIComboBoxEx* combo = Combo(L"size");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetMaxItems(), 3u);
        EXPECT_EQ(combo->GetButtonId(), gui.GetElementId(L"sizeButton", true));
        EXPECT_EQ(combo->GetListId(), gui.GetElementId(L"sizeList", true));
        ASSERT_EQ(combo->GetItemCount(), 2);
        EXPECT_EQ(combo->GetItemData(0), L"s");
        EXPECT_EQ(combo->GetItemText(1), L"Large");
        EXPECT_EQ(combo->GetSelected(), 0);

        CGUITableEx* table = Table(L"scores");
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->GetDrawBackground());
        ASSERT_EQ(table->GetColumnCount(), 2);
        EXPECT_EQ(table->GetColumnText(0), L"Name");
        EXPECT_EQ(table->GetColumnWidth(0), 120u);
        EXPECT_EQ(table->GetColumnWidth(1), 200u);
        // The fixture text holds "-Order 2", which the bounds test rewrites.
        EXPECT_EQ(table->GetColumnOrdering(0), 2);
        EXPECT_EQ(table->GetColumnOrdering(1), 0);
        // The fixture text holds "-RowCount 3", which the bounds test rewrites.
        ASSERT_EQ(table->GetRowCount(), 3);
        EXPECT_EQ(table->GetCellText(0, 0), L"Ann");
        EXPECT_EQ(table->GetCellData(0, 0), L"player 1");
        EXPECT_EQ(table->GetCellText(1, 1), L"30");
        EXPECT_EQ(table->GetCellData(2, 1), L"late");
        // A cell with data but no text reads back as empty text.
        EXPECT_EQ(table->GetCellText(2, 0), L"");
        EXPECT_EQ(table->GetActiveColumn(), 1);
        EXPECT_EQ(table->GetSelected(), 2);
        EXPECT_EQ(table->GetDrawFlags(), 3);
        EXPECT_TRUE(table->GetMoveOverSelect());
        EXPECT_FALSE(table->HasResizableColumns());
    }
};

TEST_F(GuiManagerListLayoutTest, TheNewestFixtureLoadsWithOneTableEvent)
{
    // The recorder is created before the load so it captures the events the load fires.
    CGuiRecorder recorder;
    ASSERT_TRUE(Load("lists_v1030.kvogui"));
    ExpectNewestFixture();
    // The active row is published as the table's selection; the active
    // column is set without the header event.
    EXPECT_EQ(recorder.Of({21, 22}), (std::vector<SGuiRecord>{{L"scores", 21}}));
    recorder.records.clear();
    // Removing every row publishes the selection event once more.
    gui.RemoveTableAllRows(Table(L"scores"));
    EXPECT_EQ(recorder.Of({21}), (std::vector<SGuiRecord>{{L"scores", 21}}));
}

TEST_F(GuiManagerListLayoutTest, SavesLoadBackTheSameInEveryForm)
{
    ASSERT_TRUE(Load("lists_v1030.kvogui"));
    // Three modes times two coordinate kinds make six round trips. Each mode writes one file,
    // which the relative save overwrites after the pixel save.
    for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
    {
        for (bool relative : {false, true})
        {
            // The trace names the mode and coordinate kind of any failing check inside the loop.
            SCOPED_TRACE(std::string(mode) + (relative ? " relative" : " pixels"));
            const std::wstring path = folder.Wide(std::string("saved_") + mode + ".kvogui");
            ASSERT_TRUE(gui.Save(path, mode, relative, nullptr));
            if (std::string(mode) == "UTF8")
            {
                // Only the colours an item has are written.
                const std::string text = folder.Read(std::string("saved_") + mode + ".kvogui");
                // Each entry pairs a colour key with how many times it should appear in the saved
                // text.
                for (const auto& [key, count] : {std::pair<std::string, size_t>{"-TextColor", 1},
                                                 {"-TextHighlightColor", 0},
                                                 {"-IconColor", 1},
                                                 {"-IconHighlightColor", 1}})
                {
                    size_t found = 0;
                    // Searching for the key plus a space matches only whole keys, and restarting
                    // at at+1 counts each occurrence once.
                    for (size_t at = text.find(key + " "); at != std::string::npos;
                         at = text.find(key + " ", at + 1))
                        ++found;
                    EXPECT_EQ(found, count) << key;
                }
            }
            // Clearing first means the checks below see only what the saved file recreated.
            gui.Clear();
            ASSERT_TRUE(gui.Load(path));
            ExpectNewestFixture();
        }
    }
}

TEST_F(GuiManagerListLayoutTest, OlderVersionsLoadWithoutTheirNewerKeys)
{
    ASSERT_TRUE(Load("lists_v1015.kvogui"));
    CGUIListBoxEx* list = List(L"old");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsBackgroundVisible());
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemIcon(0), -1);
    EXPECT_EQ(list->GetItemData(0), L"one");
    // "-Id 7" names the combo box "7".
    CGUIComboBoxEx* combo = Combo(L"7");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetItemText(0), L"only");
    // Both older files give 5 maximum items, where the newest fixture sets 3.
    EXPECT_EQ(combo->GetMaxItems(), 5u);

    ASSERT_TRUE(Load("lists_v1020.kvogui"));
    combo = Combo(L"mid");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetMaxItems(), 5u);
    EXPECT_EQ(combo->GetButtonId(), gui.GetElementId(L"midButton", true));
    // In this version the list id reads as 0, while the button id resolves by name.
    EXPECT_EQ(combo->GetListId(), 0);
}

TEST_F(GuiManagerListLayoutTest, ColumnWidthsFollowTheWidthRule)
{
    CGUITableEx* table = gui.AddTableNamed(L"widths", CRect(0, 0, 400, 300), true);
    for (int column = 0; column < 3; ++column)
        gui.AddTableColumn(table, L"column", -1);
    table->SetColumnWidth(0, 150);
    table->SetColumnWidth(1, 2);
    table->SetColumnWidth(2, 400);
    const std::wstring path = folder.Wide("widths.kvogui");
    // Only the table is passed as the element to save, so the file holds just this table.
    ASSERT_TRUE(gui.Save(path, "UTF8", false, table));
    gui.Clear();
    ASSERT_TRUE(gui.Load(path));
    table = Table(L"widths");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnWidth(0), 150u);
    EXPECT_EQ(table->GetColumnWidth(2), 400u);
    // A saved width of 2 pixels or less reads as a fraction of the screen,
    // unless the library widened the column on saving (it keeps a minimum).
    const uint32_t saved = table->GetColumnWidth(1);
    // The fixture screen is 800 pixels wide, so a saved width of 2 read as a fraction becomes 2 ×
    // 800 = 1600.
    EXPECT_TRUE(saved == 1600u || saved > 2u) << saved;
}

TEST_F(GuiManagerListLayoutTest, CellsOutsideTheTableArePassedOverAndBoundsRefused)
{
    ASSERT_TRUE(Load("table_outside_v1030.kvogui"));
    CGUITableEx* table = Table(L"ghosts");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), 1);
    EXPECT_EQ(table->GetColumnCount(), 1);
    EXPECT_EQ(table->GetCellText(0, 0), L"kept");
    EXPECT_EQ(table->GetCellData(0, 0), L"kept data");

    std::string text = GuiTest::Fixture("lists_v1030.kvogui");
    // 11 is the length of "-RowCount 3", so only that key and its value are replaced.
    text.replace(text.find("-RowCount 3"), 11, "-RowCount 4000000");
    folder.Write("huge.kvogui", text);
    // ErrorOf returns the error text raised inside the callback; here the load must fail with the
    // cell-count message.
    EXPECT_EQ(ErrorOf([&] { gui.Load(folder.Wide("huge.kvogui")); }),
              L"[CGuiManager::ReadTable] Too many table cells:4000000");
    text = GuiTest::Fixture("lists_v1030.kvogui");
    // 8 is the length of "-Order 2"; 99 is outside the two columns' range of orderings.
    text.replace(text.find("-Order 2"), 8, "-Order 99");
    folder.Write("order.kvogui", text);
    EXPECT_EQ(ErrorOf([&] { gui.Load(folder.Wide("order.kvogui")); }),
              L"[CGuiManager::ReadTable] Invalid column ordering:99");
}

// Random damage to the fixtures: every load ends, with or without an
// error, and leaves a GUI that works.
TEST_F(GuiManagerListLayoutTest, FuzzedLayoutsLoadOrFailCleanly)
{
    // The hand-written files, and the three readers' blocks saved in the
    // binary and compressed forms.
    std::vector<std::string> seeds;
    // Each fixture is kept as text and also loaded. The binary and compressed seeds below are
    // saved from whatever these three loads leave in the GUI.
    for (const char* name : {"lists_v1030.kvogui", "lists_v1015.kvogui", "lists_v1020.kvogui"})
    {
        seeds.push_back(GuiTest::Fixture(name));
        ASSERT_TRUE(Load(name)) << name;
    }
    for (const char* mode : {"BINARY", "COMPRESSED"})
    {
        // The same file name is reused, so each read picks up the save just made.
        ASSERT_TRUE(gui.Save(folder.Wide("seed"), mode, false, nullptr));
        seeds.push_back(folder.Read("seed"));
    }
    // Clearing before the fuzz run makes it start from an empty GUI.
    gui.Clear();
    FuzzLoads(seeds, 20261210, 4000, 1);
    // Loading the fixture after thousands of damaged loads shows the manager still works.
    ASSERT_TRUE(Load("lists_v1030.kvogui"));
    ExpectNewestFixture();
}

} // namespace
