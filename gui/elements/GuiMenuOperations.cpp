/*
 * Creates menu bars and context menus, adds items and sub-menus, and reads or changes items by
 * their registered names. Named variants check the parent menu, register the name and delegate to
 * the id-based variants, so a name and its item's command id share one id. A named item is found
 * by starting at the element for the name and walking up through parent menus until one holds an
 * item with that command id. Each change to the items asks the host to recalculate the menu's
 * size; RecalculateSize fits a menu to its items' text, keeps it on the screen and recurses into
 * sub-menus. Removal forgets item names and shortcuts, and takes sub-menus out of the GUI with
 * their items.
 */
#include "gui/elements/GuiMenuOperations.h"

#include "core/foundation/KVOError.h"
#include "gui/elements/GuiElementKinds.h"
#include "gui/base/GuiElementHold.h"
#include "gui/base/GuiEventQueue.h"
#include "gui/base/GuiNesting.h"
#include "gui/elements/IGuiElementHost.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

#include <algorithm>

namespace Graphics::GUI
{

using namespace irr;

namespace
{

// Pixels added for each separator, that is, each item without text.
constexpr s32 kSeparatorHeight = 10;
// Starting height before any item; only context menus take the computed height.
constexpr s32 kMenuTopHeight = 10;
// Added to each text's width; a menu is widened to the largest sum but never narrowed.
constexpr s32 kMenuTextExtraWidth = 40;
// A sub-menu that opens on its parent's left side overlaps it by this much.
constexpr s32 kSubMenuOverlap = 10;
// The library places a sub-menu of a context menu this far inside its
// parent's right edge.
constexpr s32 kSubMenuInset = 5;

bool IsMenu(const gui::IGUIElement* element)
{
    return element != nullptr &&
           (element->getType() == gui::EGUIET_MENU || element->getType() == gui::EGUIET_CONTEXT_MENU);
}

// The new item is appended; a position within the items there were before
// moves it there.
u32 PlaceItem(gui::IGUIContextMenu* menu, const wchar_t* text, int32_t id, bool enabled, bool hasSubMenu,
              bool checked, int32_t position)
{
    // With 3 items, position 1 inserts before the current second item and returns 1; position 3 or
    // -1 appends and returns 3.
    const u32 count = menu->getItemCount();
    if (position >= 0 && static_cast<u32>(position) < count)
        return menu->insertItem(static_cast<u32>(position), text, id, enabled, hasSubMenu, checked);
    return menu->addItem(text, id, enabled, hasSubMenu, checked);
}

std::wstring TextOf(const wchar_t* text)
{
    // A separator's text may be null and reads as "".
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// The menu an item goes into: a null one and another kind are refused.
gui::IGUIContextMenu* ParentMenu(const IGuiElementHost& manager, gui::IGUIElement* menu,
                                 const wchar_t* method)
{
    // A null menu throws here, before the kind check.
    if (menu == nullptr)
        throw Misc::Error::CKVOError::Format(L"CGuiManager::%s] Parent context menu is not defined.", method);
    return As<gui::IGUIContextMenu>(manager, menu, method);
}

// A sub-menu one level below the menu must be within what a layout reads.
void RequireSubMenuRoom(gui::IGUIElement* menu, const std::wstring& name)
{
    // The parent's level is checked, so a parent already at the limit refuses; the name only fills
    // the message.
    if (GuiLevelOf(menu) >= kMaxSubMenuLevel)
        ThrowNestedTooDeep(L"addSubMenu", name);
}

} // namespace

gui::IGUIContextMenu* CGuiMenuOperations::Add(int32_t id)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    // The menu bar goes under the GUI parent with the id as given; the host then fits its size.
    gui::IGUIContextMenu* menu = environment->addMenu(m_manager.GetGuiParent(), id);
    m_manager.RecalculateMenuSize(menu);
    return menu;
}

gui::IGUIContextMenu* CGuiMenuOperations::AddNamed(const std::wstring& name)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    // The name is registered only once a GUI exists, so a missing GUI leaves no name behind.
    return Add(m_manager.RegisterElementName(name, 0));
}

gui::IGUIContextMenu* CGuiMenuOperations::AddContext(int32_t id, const CRect& pixelRect)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    // The rect is already in pixels; AddContextNamed converts from screen units first.
    gui::IGUIContextMenu* menu =
        environment->addContextMenu(ToPixelRect(pixelRect), m_manager.GetGuiParent(), id);
    m_manager.RecalculateMenuSize(menu);
    return menu;
}

gui::IGUIContextMenu* CGuiMenuOperations::AddContextNamed(const std::wstring& name, const CRect& rect)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    const int32_t id = m_manager.RegisterElementName(name, 0);
    return AddContext(id, m_manager.ScreenRectToPixels(rect));
}

gui::IGUIContextMenu* CGuiMenuOperations::AddSubMenu(gui::IGUIElement* menu, const std::wstring& text,
                                                     int32_t id, bool enabled, int32_t position)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // A missing or wrong parent throws before anything changes.
    gui::IGUIContextMenu* parent = ParentMenu(m_manager, menu, L"addSubMenu");
    RequireSubMenuRoom(parent, m_manager.GetElementName(id, false));
    // hasSubMenu true makes the library create the sub-menu, and the returned index is where the
    // item went, so getSubMenu reads the new one.
    const u32 index = PlaceItem(parent, text.c_str(), id, enabled, true, false, position);
    gui::IGUIContextMenu* subMenu = parent->getSubMenu(index);
    if (subMenu != nullptr)
    {
        // The sub-menu mirrors its item's id, text and enabled state; SetItemEnabled and
        // SetItemLabel keep them in step later.
        subMenu->setID(id);
        subMenu->setText(text.c_str());
        subMenu->setEnabled(enabled);
        // Part of its menu: walks and removals of children pass it by.
        subMenu->setSubElement(true);
    }
    m_manager.RecalculateMenuSize(parent);
    return subMenu;
}

gui::IGUIContextMenu* CGuiMenuOperations::AddSubMenuNamed(gui::IGUIElement* menu, const std::wstring& name,
                                                          const std::wstring& text, bool enabled,
                                                          int32_t position)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // The menu is checked before the name is taken.
    RequireSubMenuRoom(ParentMenu(m_manager, menu, L"addSubMenu"), name);
    return AddSubMenu(menu, text, m_manager.RegisterElementName(name, 0), enabled, position);
}

bool CGuiMenuOperations::AddItem(gui::IGUIElement* menu, const std::wstring& text, int32_t id, bool enabled,
                                 bool checked, int32_t position)
{
    // For a separator the checked flag is dropped.
    gui::IGUIContextMenu* parent = ParentMenu(m_manager, menu, L"addMenuItem");
    // An item without text is a separator.
    if (text.empty())
        PlaceItem(parent, nullptr, id, enabled, false, false, position);
    else
        PlaceItem(parent, text.c_str(), id, enabled, false, checked, position);
    m_manager.RecalculateMenuSize(parent);
    // Always true: every failure throws instead.
    return true;
}

bool CGuiMenuOperations::AddItemNamed(gui::IGUIElement* menu, const std::wstring& name,
                                      const std::wstring& text, bool enabled, bool checked, int32_t position)
{
    // The menu is checked before the name is taken.
    ParentMenu(m_manager, menu, L"addMenuItem");
    return AddItem(menu, text, m_manager.RegisterElementName(name, 0), enabled, checked, position);
}

bool CGuiMenuOperations::FindItem(gui::IGUIElement* element, int32_t commandId, SGuiMenuItem& item)
{
    // The element itself is searched first, then each ancestor, skipping elements that are not
    // menus; for a sub-menu element, its own items come before the parent's item that opens it.
    // The first matching item wins.
    for (; element != nullptr; element = element->getParent())
    {
        if (!IsMenu(element))
            continue;
        auto* menu = static_cast<gui::IGUIContextMenu*>(element);
        for (u32 index = 0; index < menu->getItemCount(); ++index)
        {
            if (menu->getItemCommandId(index) == commandId)
            {
                item.menu = menu;
                item.index = index;
                return true;
            }
        }
    }
    // On failure the item argument is left as it was.
    return false;
}

SGuiMenuItem CGuiMenuOperations::GetItem(const std::wstring& name)
{
    gui::IGUIElement* element = m_manager.GetElement(name, true);
    const int32_t id = m_manager.GetElementId(name, true);
    SGuiMenuItem item;
    // No menu on the path, or no item with the name's id there, throws with the name.
    if (!FindItem(element, id, item))
        throw Misc::Error::CKVOError::Format(L"Menu item not found:%s", name.c_str());
    return item;
}

bool CGuiMenuOperations::IsItemEnabled(const std::wstring& name)
{
    const SGuiMenuItem item = GetItem(name);
    return item.menu->isItemEnabled(item.index);
}

void CGuiMenuOperations::SetItemEnabled(const std::wstring& name, bool enabled)
{
    const SGuiMenuItem item = GetItem(name);
    item.menu->setItemEnabled(item.index, enabled);
    // A disabled item also disables its sub-menu, so it cannot be opened.
    if (gui::IGUIContextMenu* subMenu = item.menu->getSubMenu(item.index))
        subMenu->setEnabled(enabled);
}

bool CGuiMenuOperations::IsItemChecked(const std::wstring& name)
{
    const SGuiMenuItem item = GetItem(name);
    return item.menu->isItemChecked(item.index);
}

void CGuiMenuOperations::SetItemChecked(const std::wstring& name, bool checked)
{
    const SGuiMenuItem item = GetItem(name);
    // Only the item is checked; a sub-menu has no checked state to mirror.
    item.menu->setItemChecked(item.index, checked);
}

std::wstring CGuiMenuOperations::GetItemLabel(const std::wstring& name)
{
    const SGuiMenuItem item = GetItem(name);
    return TextOf(item.menu->getItemText(item.index));
}

void CGuiMenuOperations::SetItemLabel(const std::wstring& name, const std::wstring& text)
{
    const SGuiMenuItem item = GetItem(name);
    item.menu->setItemText(item.index, text.c_str());
    if (gui::IGUIContextMenu* subMenu = item.menu->getSubMenu(item.index))
        subMenu->setText(text.c_str());
    // A new label can widen the menu, so its size is recalculated.
    m_manager.RecalculateMenuSize(item.menu);
}

bool CGuiMenuOperations::HasItemSubMenu(const std::wstring& name)
{
    const SGuiMenuItem item = GetItem(name);
    return item.menu->getSubMenu(item.index) != nullptr;
}

std::wstring CGuiMenuOperations::GetItemName(const gui::IGUIContextMenu& menu, int32_t index) const
{
    // An index outside the items gives "" without consulting the names.
    if (index < 0 || static_cast<u32>(index) >= menu.getItemCount())
        return std::wstring();
    return m_manager.GetElementName(menu.getItemCommandId(static_cast<u32>(index)), false);
}

void CGuiMenuOperations::Clear(gui::IGUIContextMenu& menu)
{
    // The hold spans the whole clear.
    CGuiElementHold hold(&menu);
    // Sub-menus are sub-elements, which this removal passes by; the loop below removes items from
    // the last, so the remaining indices never shift.
    m_manager.RemoveChildren(&menu);
    // Removing the items one by one takes their sub-menus out of the GUI
    // too; the library's own clear would leave them behind, hidden.
    while (menu.getItemCount() > 0)
        RemoveItemAt(menu, menu.getItemCount() - 1);
    m_manager.RecalculateMenuSize(&menu);
}

void CGuiMenuOperations::ForgetName(int32_t id)
{
    // Shortcuts are removed by a copy of the name before the name entry goes, because the pointer
    // refers to that entry; an id with no name does nothing.
    if (const std::pmr::wstring* name = m_manager.FindElementName(id))
    {
        m_manager.RemoveShortcuts(std::wstring(*name));
        m_manager.RemoveElementName(id);
    }
}

// Depth first through every nested sub-menu; each sub-menu element's own id is its item's command
// id, forgotten by RemoveItemAt.
void CGuiMenuOperations::ForgetItemNames(gui::IGUIContextMenu& menu)
{
    for (u32 index = 0; index < menu.getItemCount(); ++index)
    {
        ForgetName(menu.getItemCommandId(index));
        if (gui::IGUIContextMenu* subMenu = menu.getSubMenu(index))
            ForgetItemNames(*subMenu);
    }
}

void CGuiMenuOperations::RemoveItemAt(gui::IGUIContextMenu& menu, uint32_t index)
{
    // Read before removal: after removeItem the index no longer refers to this item.
    const int32_t id = menu.getItemCommandId(index);
    gui::IGUIContextMenu* subMenu = menu.getSubMenu(index);
    if (subMenu != nullptr)
    {
        ForgetItemNames(*subMenu);
        // The library lets go of the item's sub-menu but keeps it as a
        // hidden child; it leaves the GUI with its item.
        CGuiElementHold hold(subMenu);
        gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
        // Focus inside the sub-menu is dropped first, so the environment is not left focused on an
        // element that leaves the GUI.
        gui::IGUIElement* focus = environment != nullptr ? environment->getFocus() : nullptr;
        if (focus != nullptr && (focus == subMenu || subMenu->isMyChild(focus)))
            environment->removeFocus(focus);
        // The item is removed before the sub-menu, and the hold keeps the sub-menu alive between
        // the two calls.
        menu.removeItem(index);
        subMenu->remove();
    }
    else
    {
        menu.removeItem(index);
    }
    ForgetName(id);
}

gui::IGUIFont* CGuiMenuOperations::GetFont() const
{
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    gui::IGUISkin* skin = environment != nullptr ? environment->getSkin() : nullptr;
    // Null without a GUI or skin, and RecalculateSize then changes nothing.
    return skin != nullptr ? skin->getFont(gui::EGDF_MENU) : nullptr;
}

void CGuiMenuOperations::RecalculateSize(gui::IGUIContextMenu& menu)
{
    gui::IGUIFont* font = GetFont();
    if (font == nullptr)
        return;
    core::rect<s32> rect = menu.getRelativePosition();
    gui::IGUIElement* parent = menu.getParent();
    const bool parentIsContextMenu = parent != nullptr && parent->getType() == gui::EGUIET_CONTEXT_MENU;
    // The library flips a sub-menu that would leave the screen to touch its
    // parent's left edge; ours starts on the right side, and the rule below
    // decides.
    if (parentIsContextMenu && menu.isSubElement())
    {
        // Example: a parent 120 wide puts the sub-menu's left edge at 115, keeping its width.
        const s32 width = rect.getWidth();
        rect.UpperLeftCorner.X = parent->getRelativePosition().getWidth() - kSubMenuInset;
        rect.LowerRightCorner.X = rect.UpperLeftCorner.X + width;
    }

    // Example: width 100, items "Open" (30 by 14), a separator and "Save as" (70 by 14) give
    // height 10 + 14 + 10 + 14 = 48 and width max(100, 70, 110) = 110.
    s32 width = rect.getWidth();
    s32 height = kMenuTopHeight;
    for (u32 index = 0; index < menu.getItemCount(); ++index)
    {
        const std::wstring text = TextOf(menu.getItemText(index));
        if (text.empty())
        {
            height += kSeparatorHeight;
            continue;
        }
        const core::dimension2du size = font->getDimension(text.c_str());
        height += static_cast<s32>(size.Height);
        width = std::max(width, static_cast<s32>(size.Width) + kMenuTextExtraWidth);
    }
    rect.LowerRightCorner.X = rect.UpperLeftCorner.X + width;
    // A menu bar keeps its own height.
    if (menu.getType() == gui::EGUIET_CONTEXT_MENU)
        rect.LowerRightCorner.Y = rect.UpperLeftCorner.Y + height;

    // Keep it on the screen.
    const core::position2di origin =
        parent != nullptr ? parent->getAbsolutePosition().UpperLeftCorner : core::position2di(0, 0);
    // The rect is relative to the parent, so the parent's absolute corner (or 0, 0 without a
    // parent) turns it into screen coordinates for these checks.
    const s32 screenWidth = static_cast<s32>(m_manager.GetScreenWidth());
    const s32 screenHeight = static_cast<s32>(m_manager.GetScreenHeight());
    const s32 bottom = origin.Y + rect.LowerRightCorner.Y;
    if (bottom > screenHeight)
        rect -= core::position2di(0, bottom - screenHeight);
    const s32 right = origin.X + rect.LowerRightCorner.X;
    // Example: origin 700 and right edge 150 on an 800 screen overshoot by 50, so a menu bar moves
    // left by 50; a context sub-menu 110 wide under a parent 120 wide moves by 120 + 110 - 10 =
    // 220, from 115 to -105.
    if (right > screenWidth)
    {
        // A sub-menu of a context menu opens on its parent's left side.
        const s32 shift = parentIsContextMenu
                              ? parent->getRelativePosition().getWidth() + rect.getWidth() - kSubMenuOverlap
                              : right - screenWidth;
        rect -= core::position2di(shift, 0);
    }
    m_manager.SetElementRelativeRect(&menu, rect);

    // Sub-menus are sized after their parent, so each one reads the parent's new width.
    for (u32 index = 0; index < menu.getItemCount(); ++index)
    {
        if (gui::IGUIContextMenu* subMenu = menu.getSubMenu(index))
            RecalculateSize(*subMenu);
    }
}

} // namespace Graphics::GUI
