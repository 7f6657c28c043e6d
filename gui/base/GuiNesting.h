#pragma once

// How deep GUI elements nest. A layout file reads 128 levels: an element
// takes one for itself and one for the list of its children (written and
// read even when empty), so elements go down to level 127 (level 1 is
// directly below the root) and the sub-menus of a menu, read within the
// menu's own level, to 128. What scripts build is kept to what a layout
// reads back, and so every walk down the tree (removals, saves, Irrlicht's
// drawing) is bounded.

#include <cstdint>
#include <string>

namespace irr::gui
{
class IGUIElement;
}

namespace Graphics::GUI
{

constexpr int32_t kMaxGuiLevels = 128;
// The deepest level of an element, and of a sub-menu.
constexpr int32_t kMaxElementLevel = kMaxGuiLevels - 1;
constexpr int32_t kMaxSubMenuLevel = kMaxGuiLevels;

// How many elements the element hangs below: 0 for the root, or for an
// element outside any tree.
int32_t GuiLevelOf(const irr::gui::IGUIElement* element);
// How many levels the element's tree takes below it (0 without children);
// a level more below `parent`, when it is in the tree: the GUI parent gets
// children of its own.
int32_t GuiHeightOf(const irr::gui::IGUIElement* element, const irr::gui::IGUIElement* parent);
// "[CGuiManager::<method>] Gui nested deeper than 128 levels:<name>".
[[noreturn]] void ThrowNestedTooDeep(const wchar_t* method, const std::wstring& name);

} // namespace Graphics::GUI
