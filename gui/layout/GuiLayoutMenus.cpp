// Menus and tool bars in GUI layouts: the "Menu" and "ContextMenu" blocks
// with their items, and the "Toolbar" block with the buttons older files
// keep inside it.

#include "core/foundation/Color.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/events/GuiEventType.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "gui/layout/GuiLayoutReader.h"
#include "gui/layout/GuiLayoutWriter.h"
#include "gui/layout/IGuiLayoutHost.h"
#include "gui/layout/LayoutArchive.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::GUI
{

using Layout::Require;

using namespace irr;
using Misc::Serialization::BlockClose;
using Misc::Serialization::ExpectBlockEnd;
using Misc::Serialization::IArchive;
using Misc::Serialization::ReadBlock;
using Misc::Serialization::ReadEachBlock;
using Misc::Serialization::ReadOpenedBlock;
using Misc::Serialization::WriteBlock;

namespace
{

// Items enclosed in "MenuItems{" from this version on.
constexpr uint32_t kEnclosedMenuItemsVersion = FileVersion::kGuiElementLinks;
// Tool bars carry their position and their buttons' fonts and shortcuts
// from this version on, their buttons from the second.
constexpr uint32_t kToolbarPositionVersion = FileVersion::kToolbarPosition;
constexpr uint32_t kToolbarButtonsVersion = FileVersion::kGuiElementLinks;

} // namespace

// A menu bar and a context menu share one reader; the flag only picks which host call creates the
// element.
gui::IGUIElement* CGuiLayoutReader::ReadMenu(IArchive& archive)
{
    return ReadMenu(archive, false);
}

gui::IGUIElement* CGuiLayoutReader::ReadContextMenu(IArchive& archive)
{
    return ReadMenu(archive, true);
}

gui::IGUIElement* CGuiLayoutReader::ReadMenu(IArchive& archive, bool context)
{
    const int32_t id = ReadElementIdName(archive);
    CRect rect;
    // The position is optional; when it is absent, rect keeps its default value.
    if (archive.TestToken("-Position", true))
        rect = ReadElementPosition(archive);
    // A menu's font is the skin's: the key is read and has no effect.
    if (archive.TestToken("-Font"))
    {
        std::wstring font;
        Require(archive.ReadWString(font), "-Font");
    }
    // Only a context menu is placed by the rect, converted from screen units to pixels; a menu bar
    // reads any position it has and leaves it unused.
    gui::IGUIContextMenu* menu =
        context ? m_host.AddContextMenu(id, m_host.ScreenRectToPixels(rect)) : m_host.AddMenu(id);
    // A null menu means the host had no GUI environment, and reading stops with an error instead
    // of reading items into nothing.
    if (menu == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::ReadMenu] Gui environment not available.");
    ReadToolTip(archive, menu);
    {
        // Each item added would size the menu with all its sub-menus again:
        // it is sized once, when all are in.
        struct SRestore
        {
            IGuiLayoutHost& host;
            bool held;
            ~SRestore() { host.HoldMenuSizing(held); }
        } restore{m_host, m_host.HoldMenuSizing(true)};
        loadMenuItems(menu, archive);
    }
    // Runs once restore has set the hold back, so a menu is sized with all its items and sub-menus
    // in place.
    m_host.RecalculateMenuSize(menu);
    return menu;
}

void CGuiLayoutReader::loadMenuItems(gui::IGUIContextMenu* menu, IArchive& archive)
{
    // Files from kEnclosedMenuItemsVersion on wrap the list in "MenuItems{...}"; earlier ones list
    // the items straight inside the menu or sub-menu block.
    const bool enclosed = archive.IsVersionAtLeast(kEnclosedMenuItemsVersion);
    if (enclosed)
        archive.ExpectToken("MenuItems{");
    // Older files end the list with the menu's own "}", or with the
    // tooltip block that follows a sub-menu's items.
    while (!archive.TestToken("}", true) && (enclosed || !archive.TestToken("Tooltip{", true)))
    {
        if (archive.TestToken("Item{"))
        {
            int32_t id = 0;
            std::wstring label;
            bool enabled = true;
            bool checked = false;
            ReadOpenedBlock(archive,
                            [&]
                            {
                                id = ReadElementIdName(archive);
                                // -Label and -Enable are required; -Checked may be missing, and
                                // then the item reads as unchecked.
                                Require(archive.ReadKeyWString("-Label", label), "-Label");
                                Require(archive.ReadKeyBool("-Enable", enabled), "-Enable");
                                if (archive.TestToken("-Checked"))
                                    Require(archive.ReadBool(checked), "-Checked");
                                // The shortcut is bound by the item's registered name and raises
                                // kGuiMenuItemSelected.
                                ReadShortcut(archive, kGuiMenuItemSelected, m_host.GetElementName(id, false));
                            });
            m_host.addMenuItem(menu, label, id, enabled, checked, -1);
        }
        else if (archive.TestToken("Separator{"))
        {
            // A separator block carries no keys and must close at once.
            ExpectBlockEnd(archive);
            m_host.AddMenuSeparator(menu, std::wstring(), -1);
        }
        else if (archive.TestToken("SubMenu{"))
        {
            ReadOpenedBlock(archive,
                            [&]
                            {
                                // Each sub-menu counts as a read level, so a chain of nested
                                // sub-menus throws once the levels reach kMaxLayoutDepth rather
                                // than recursing without bound.
                                const CReadLevel level(*this, L"loadMenuItems");
                                const int32_t id = ReadElementIdName(archive);
                                std::wstring label;
                                bool enabled = true;
                                Require(archive.ReadKeyWString("-Label", label), "-Label");
                                Require(archive.ReadKeyBool("-Enable", enabled), "-Enable");
                                ReadShortcut(archive, kGuiMenuItemSelected, m_host.GetElementName(id, false));
                                gui::IGUIContextMenu* subMenu =
                                    m_host.addSubMenu(menu, label, id, enabled, -1);
                                if (subMenu == nullptr)
                                    throw Misc::Error::CKVOError(
                                        L"[CGuiManager::loadMenuItems] Gui environment not available.");
                                // A tooltip is taken both before the items and after them; the
                                // writer puts it after, which is also where an older item list
                                // stops at "Tooltip{".
                                ReadToolTip(archive, subMenu);
                                loadMenuItems(subMenu, archive);
                                ReadToolTip(archive, subMenu);
                            });
        }
        else
        {
            // The unknown token is taken only to name it in the error; any block other than Item,
            // Separator or SubMenu ends the read.
            const std::wstring token = archive.GetWString();
            throw Misc::Error::CKVOError::Format(L"[CGuiManager::loadMenuItems] Unknown menu item:%s",
                                                 token.c_str());
        }
    }
    if (enclosed)
        ExpectBlockEnd(archive);
    m_host.RecalculateMenuSize(menu);
}

bool CGuiLayoutWriter::WriteMenu(IArchive& archive, gui::IGUIElement* element)
{
    // Null and every kind other than menu bar and context menu are refused with false.
    if (element == nullptr ||
        (element->getType() != gui::EGUIET_MENU && element->getType() != gui::EGUIET_CONTEXT_MENU))
        return false;
    bool ok = WriteElementIdName(archive, element);
    // The new result is put first in each && so every key is written even after an earlier one
    // failed.
    ok = WriteElementPosition(archive, element) && ok;
    // A menu bar is cast like a context menu: Irrlicht's IGUIMenu derives from IGUIContextMenu, so
    // both carry the item calls used below.
    return WriteMenuItems(archive, static_cast<gui::IGUIContextMenu*>(element)) && ok;
}

bool CGuiLayoutWriter::WriteMenuItems(IArchive& archive, gui::IGUIContextMenu* menu)
{
    // Every item and key is written whatever failed before it, as the
    // element writers go on past an element.
    const auto item = [&](u32 index)
    {
        const std::wstring name = m_host.GetElementName(menu->getItemCommandId(index), false);
        const wchar_t* text = menu->getItemText(index);
        // An item without text is written with an empty label rather than a null string.
        const std::wstring label = text != nullptr ? text : L"";
        gui::IGUIContextMenu* subMenu = menu->getSubMenu(index);
        bool ok = archive.WriteKeyWString("-IdName", name);
        ok = archive.WriteKeyWString("-Label", label) && ok;
        ok = archive.WriteKeyBool("-Enable", menu->isItemEnabled(index)) && ok;
        // Only plain items write -Checked; the SubMenu reader reads no such key.
        if (subMenu == nullptr)
            ok = archive.WriteKeyBool("-Checked", menu->isItemChecked(index)) && ok;
        ok = WriteShortcut(name, archive) && ok;
        if (subMenu != nullptr)
        {
            // The sub-menu's items come before its tooltip, the order in which loadMenuItems and
            // its second ReadToolTip read them back.
            ok = WriteMenuItems(archive, subMenu) && ok;
            ok = WriteToolTip(subMenu, archive) && ok;
        }
        return ok;
    };
    const auto items = [&]
    {
        bool ok = true;
        for (u32 index = 0; index < menu->getItemCount(); ++index)
        {
            // Separators are items with an empty label: they read back as
            // separators.
            const char* opening = menu->getSubMenu(index) != nullptr ? "SubMenu{" : "Item{";
            const bool written = WriteBlock(
                archive, opening, [&] { return item(index); }, BlockClose::Always);
            ok = written && ok;
        }
        return ok;
    };
    // Items are always written enclosed, the form the reader expects from
    // kEnclosedMenuItemsVersion on; an empty menu writes an empty block.
    return WriteBlock(archive, "MenuItems{", items, BlockClose::Always);
}

gui::IGUIElement* CGuiLayoutReader::ReadToolbar(IArchive& archive)
{
    const int32_t id = ReadElementIdName(archive);
    CRect rect;
    // Older files store no position, and the tool bar is created from a default rect.
    if (archive.IsVersionAtLeast(kToolbarPositionVersion))
        rect = ReadElementPosition(archive);
    gui::IGUIToolBar* toolbar = m_host.AddToolbar(id, m_host.ScreenRectToPixels(rect));
    if (toolbar == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::ReadToolbar] Gui environment not available.");
    // Button blocks inside the tool bar are read only from kToolbarButtonsVersion; for older files
    // nothing more is read here.
    if (archive.IsVersionAtLeast(kToolbarButtonsVersion))
        ReadToolbarButtons(toolbar, archive);
    return toolbar;
}

void CGuiLayoutReader::ReadToolbarButtons(gui::IGUIElement* toolbar, IArchive& archive)
{
    // The -Font key and the button shortcut arrive with the same version as the tool bar's
    // position.
    const bool withFonts = archive.IsVersionAtLeast(kToolbarPositionVersion);
    // The list ends where the tool bar's own trailing blocks or its "}"
    // begin.
    ReadEachBlock(archive, "Button{",
                  [&]
                  {
                      // Every key up to -UseAlpha is required, in this order; -Font joins them in
                      // files that carry fonts.
                      const int32_t id = ReadElementIdName(archive);
                      std::wstring label;
                      std::wstring image;
                      std::wstring pressedImage;
                      std::wstring font;
                      bool pushButton = false;
                      bool useAlpha = false;
                      Require(archive.ReadKeyWString("-Label", label), "-Label");
                      Require(archive.ReadKeyWString("-ImageFilename", image), "-ImageFilename");
                      Require(archive.ReadKeyWString("-ImageFilenameActive", pressedImage),
                              "-ImageFilenameActive");
                      Require(archive.ReadKeyBool("-IsPushButton", pushButton), "-IsPushButton");
                      Require(archive.ReadKeyBool("-UseAlpha", useAlpha), "-UseAlpha");
                      if (withFonts)
                          Require(archive.ReadKeyWString("-Font", font), "-Font");
                      gui::IGUIButton* button = m_host.addToolbarButton(
                          toolbar, id, label, font, image, pressedImage, pushButton, useAlpha, true);
                      if (button == nullptr)
                          throw Misc::Error::CKVOError(
                              L"[CGuiManager::ReadToolbarButtons] Gui environment not available.");
                      // The tooltip block comes after the keys above and before the shortcut key.
                      ReadToolTip(archive, button);
                      if (withFonts)
                          ReadShortcut(archive, kGuiButtonClicked, m_host.GetElementName(id, false));
                  });
}

bool CGuiLayoutWriter::WriteToolbar(IArchive& archive, gui::IGUIElement* element)
{
    // Only tool bars are written here; null or another kind returns false.
    if (element == nullptr || element->getType() != gui::EGUIET_TOOL_BAR)
        return false;
    // The buttons are the tool bar's children: the element writer writes
    // them as buttons of its nested GUI.
    return WriteElementIdName(archive, element) && WriteElementPosition(archive, element);
}

} // namespace Graphics::GUI
