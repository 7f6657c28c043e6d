/*
 * Measures how deep an element hangs by walking up its parents, and how tall its subtree is by a
 * walk down with an explicit stack. It also builds the error thrown when nesting passes the limit.
 */
#include "gui/base/GuiNesting.h"

#include "core/foundation/KVOError.h"

#include <irrlicht.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Graphics::GUI
{

int32_t GuiLevelOf(const irr::gui::IGUIElement* element)
{
    int32_t level = 0;
    if (element == nullptr)
        return level;
    for (element = element->getParent(); element != nullptr; element = element->getParent())
        ++level;
    return level;
}

int32_t GuiHeightOf(const irr::gui::IGUIElement* element, const irr::gui::IGUIElement* parent)
{
    if (element == nullptr)
        return 0;
    // A stack of its own: the tree may come from anywhere.
    int32_t height = 0;
    // Each pair is an element and its level below the starting element.
    std::vector<std::pair<const irr::gui::IGUIElement*, int32_t>> below{{element, 0}};
    while (!below.empty())
    {
        const auto [at, level] = below.back();
        below.pop_back();
        // Example: an element whose only child is parent gives 1 + 1 = 2.
        height = std::max(height, at == parent ? level + 1 : level);
        for (const irr::gui::IGUIElement* child : at->getChildren())
            below.emplace_back(child, level + 1);
    }
    return height;
}

void ThrowNestedTooDeep(const wchar_t* method, const std::wstring& name)
{
    throw Misc::Error::CKVOError::Format(L"[CGuiManager::%s] Gui nested deeper than %i levels:%s", method,
                                         kMaxGuiLevels, name.c_str());
}

} // namespace Graphics::GUI
