// The manager's menu and tool bar operations: each checks the element's
// kind where it takes one, then asks the menu or tool bar operations.

#include "gui/elements/GuiElementKinds.h"
#include "gui/manager/GuiManagerParts.h"
#include "gui/elements/GuiToolBarOperations.h"

namespace Graphics::GUI
{

using namespace irr;

// Menus come in pairs: one made by numeric id, one by name. Each is handed to the menu operations
// part unchanged.
gui::IGUIContextMenu* CGuiManager::AddMenu(int32_t id)
{
    return m_parts->menus.Add(id);
}

gui::IGUIContextMenu* CGuiManager::AddMenuNamed(const std::wstring& name)
{
    return m_parts->menus.AddNamed(name);
}

// The id form takes its rectangle as pixelRect, the named form below as rect; both are passed on
// untouched.
gui::IGUIContextMenu* CGuiManager::AddContextMenu(int32_t id, const CRect& pixelRect)
{
    return m_parts->menus.AddContext(id, pixelRect);
}

gui::IGUIContextMenu* CGuiManager::AddContextMenuNamed(const std::wstring& name, const CRect& rect)
{
    return m_parts->menus.AddContextNamed(name, rect);
}

// The lowercase form takes an id; AddSubMenuNamed takes a name instead. Both insert at the given
// position in the parent menu.
gui::IGUIContextMenu* CGuiManager::addSubMenu(gui::IGUIElement* menu, const std::wstring& text, int32_t id,
                                              bool enabled, int32_t position)
{
    return m_parts->menus.AddSubMenu(menu, text, id, enabled, position);
}

gui::IGUIContextMenu* CGuiManager::AddSubMenuNamed(gui::IGUIElement* menu, const std::wstring& name,
                                                   const std::wstring& text, bool enabled, int32_t position)
{
    return m_parts->menus.AddSubMenuNamed(menu, name, text, enabled, position);
}

// The lowercase form takes a command id; AddMenuItem below takes a name and goes through
// AddItemNamed.
bool CGuiManager::addMenuItem(gui::IGUIElement* menu, const std::wstring& text, int32_t id, bool enabled,
                              bool checked, int32_t position)
{
    return m_parts->menus.AddItem(menu, text, id, enabled, checked, position);
}

bool CGuiManager::AddMenuItem(gui::IGUIElement* menu, const std::wstring& name, const std::wstring& text,
                              bool enabled, bool checked, int32_t position)
{
    return m_parts->menus.AddItemNamed(menu, name, text, enabled, checked, position);
}

// Passes an empty text, enabled and unchecked, through AddMenuItem, so the separator is registered
// by name like any other item.
bool CGuiManager::AddMenuSeparator(gui::IGUIElement* menu, const std::wstring& name, int32_t position)
{
    return AddMenuItem(menu, name, std::wstring(), true, false, position);
}

// Uses the static CGuiMenuOperations::FindItem, not the manager's menus part. The item is filled
// only as FindItem decides, and its flag reports success.
bool CGuiManager::FindMenuItem(gui::IGUIElement* element, int32_t commandId, SMenuItem& item)
{
    return CGuiMenuOperations::FindItem(element, commandId, item);
}

CGuiManager::SMenuItem CGuiManager::GetMenuItem(const std::wstring& name)
{
    return m_parts->menus.GetItem(name);
}

// Returns the Irrlicht context menu's own item count once As has confirmed the element is a
// context menu.
uint32_t CGuiManager::GetMenuItemCount(gui::IGUIElement* menu)
{
    return As<gui::IGUIContextMenu>(*this, menu, L"GetMenuItemCount")->getItemCount();
}

std::wstring CGuiManager::GetMenuItemName(gui::IGUIElement* menu, int32_t index)
{
    return m_parts->menus.GetItemName(*As<gui::IGUIContextMenu>(*this, menu, L"GetMenuItemName"), index);
}

void CGuiManager::ClearMenu(gui::IGUIElement* menu)
{
    m_parts->menus.Clear(*As<gui::IGUIContextMenu>(*this, menu, L"ClearMenu"));
}

gui::IGUIFont* CGuiManager::GetMenuFont() const
{
    return m_parts->menus.GetFont();
}

// A null menu is ignored. While HoldMenuSizing(true) is in effect, the call is dropped, not
// queued, so whoever held sizing must recalculate the menu after releasing it.
void CGuiManager::RecalculateMenuSize(gui::IGUIContextMenu* menu)
{
    // A layout's menu is sized once, whole, when it has been read.
    if (menu != nullptr && !m_parts->menuSizingHeld)
        m_parts->menus.RecalculateSize(*menu);
}

// Tool bars follow the same pattern of id and named forms handed to the tool bar operations.
gui::IGUIToolBar* CGuiManager::AddToolbar(int32_t id, const CRect& pixelRect)
{
    return m_parts->toolBars->Add(id, pixelRect);
}

gui::IGUIToolBar* CGuiManager::AddToolbarNamed(const std::wstring& name, const CRect& rect)
{
    return m_parts->toolBars->AddNamed(name, rect);
}

// Font, image and pressed image are passed as strings with the three flags, in this order, to
// AddButton.
gui::IGUIButton* CGuiManager::addToolbarButton(gui::IGUIElement* toolbar, int32_t id,
                                               const std::wstring& text, const std::wstring& font,
                                               const std::wstring& image, const std::wstring& pressedImage,
                                               bool pushButton, bool useAlpha, bool border)
{
    return m_parts->toolBars->AddButton(toolbar, id, text, font, image, pressedImage, pushButton, useAlpha,
                                        border);
}

gui::IGUIButton* CGuiManager::AddToolbarButtonNamed(gui::IGUIElement* toolbar, const std::wstring& name,
                                                    const std::wstring& text, const std::wstring& font,
                                                    const std::wstring& image,
                                                    const std::wstring& pressedImage, bool pushButton,
                                                    bool useAlpha, bool border)
{
    return m_parts->toolBars->AddButtonNamed(toolbar, name, text, font, image, pressedImage, pushButton,
                                             useAlpha, border);
}

} // namespace Graphics::GUI
