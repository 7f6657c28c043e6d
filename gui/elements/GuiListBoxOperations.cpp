/*
 * Builds extended list boxes and carries out the list box operations that need the manager: part
 * ids, icons by sprite name, and selection events. Add registers the list box's name and up to
 * three part names, checks the GUI again, creates the element through the registered factory and
 * configures it. Item operations turn icon names into sprite bank indices and back. Selection
 * operations call the list box and then publish two events under its registered name.
 */
#include "gui/elements/GuiListBoxOperations.h"

#include "gui/elements/GUIListBoxEx.h"
#include "gui/elements/GuiElementEvents.h"
#include "gui/base/GuiIdSet.h"
#include "gui/base/GuiEventQueue.h"
#include "gui/elements/IGuiElementHost.h"
#include "gui/sprites/GuiKVOSpriteBank.h"

#include <irrlicht.h>

namespace Graphics::GUI
{

using namespace irr;

namespace
{
// Icons are the sprite bank's entries, by name; without a bank no name is
// known.
int32_t IconIndexOf(const Graphics::Sprite::CGuiKVOSpriteBank* bank, const std::wstring& name)
{
    // An empty name is never looked up, so it always gives -1 (no icon); otherwise the bank's
    // FindSprite answers.
    return bank != nullptr && !name.empty() ? bank->FindSprite(name) : -1;
}

std::wstring IconNameOf(const Graphics::Sprite::CGuiKVOSpriteBank* bank, int32_t index)
{
    // A negative index means no icon, and without a bank no index has a name: both give "".
    return bank != nullptr && index >= 0 ? bank->GetSpriteId(static_cast<uint32_t>(index)) : std::wstring();
}

} // namespace

CGUIListBoxEx* CGuiListBoxOperations::Add(const std::wstring& name, const CRect& rect, bool background,
                                          const std::wstring& scrollBarName, const std::wstring& upButtonName,
                                          const std::wstring& downButtonName)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    // The list box's own name is registered before any part name, so its id is known when the
    // parts ask for the ids after it.
    const int32_t id = m_manager.RegisterElementName(name, 0);
    // Part names prefer the ids that follow the list box's.
    const int32_t scrollBarId =
        scrollBarName.empty() ? 0 : m_manager.RegisterElementName(scrollBarName, IdAfter(id, 1));
    // An empty part name leaves 0, which the checks below read as "leave this part's id as the
    // list box has it".
    const int32_t upButtonId =
        upButtonName.empty() ? 0 : m_manager.RegisterElementName(upButtonName, IdAfter(id, 2));
    const int32_t downButtonId =
        downButtonName.empty() ? 0 : m_manager.RegisterElementName(downButtonName, IdAfter(id, 3));
    // A subscriber to a name conflict may have taken the GUI away.
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    // addGUIElement below creates the element by its type name, which only a registered factory
    // can resolve.
    m_manager.RegisterElementFactory();
    CGUIListBoxEx* list = CGUIListBoxEx::FromElement(
        environment->addGUIElement(CGUIListBoxEx::kTypeName, m_manager.GetGuiParent()));
    // When creation fails, the names registered above stay registered.
    if (list == nullptr)
        return nullptr;
    list->SetSpriteBank(m_manager.GetSpriteBank());
    // PublishSelection finds the name again through this id.
    list->setID(id);
    if (scrollBarId != 0)
        list->SetScrollBarId(scrollBarId);
    if (upButtonId != 0)
        list->SetUpButtonId(upButtonId);
    if (downButtonId != 0)
        list->SetDownButtonId(downButtonId);
    // The rect arrives in screen units and is converted to pixels here.
    list->setRelativePosition(m_manager.ScreenRectToPixelRect(rect));
    list->SetBackgroundVisible(background);
    return list;
}

int32_t CGuiListBoxOperations::AddItem(CGUIListBoxEx& list, const std::wstring& text,
                                       const std::wstring& data, const std::wstring& iconName, int32_t index)
{
    // An unknown or empty icon name passes -1, so the item is added without an icon; the index and
    // the returned value are the list box's own.
    return list.AddItem(text, data, IconIndexOf(m_manager.GetSpriteBank(), iconName), index);
}

void CGuiListBoxOperations::SetItemIcon(CGUIListBoxEx& list, int32_t index, const std::wstring& iconName)
{
    list.SetItemIcon(index, IconIndexOf(m_manager.GetSpriteBank(), iconName));
}

std::wstring CGuiListBoxOperations::GetItemIcon(const CGUIListBoxEx& list, int32_t index) const
{
    const int32_t icon = list.GetItemIcon(index);
    // The list box's negative icon means no icon and gives "" without a bank lookup.
    return icon >= 0 ? IconNameOf(m_manager.GetSpriteBank(), icon) : std::wstring();
}

void CGuiListBoxOperations::Select(CGUIListBoxEx& list, int32_t index)
{
    list.SetSelected(index);
    PublishSelection(list);
}

void CGuiListBoxOperations::SelectByText(CGUIListBoxEx& list, const std::wstring& text)
{
    list.SelectItemByText(text);
    PublishSelection(list);
}

void CGuiListBoxOperations::SelectByData(CGUIListBoxEx& list, const std::wstring& data)
{
    list.SelectItemByData(data);
    PublishSelection(list);
}

void CGuiListBoxOperations::PublishSelection(const CGUIListBoxEx& list)
{
    // A subscriber may remove the list box: the name is taken first.
    const std::wstring name = m_manager.GetElementName(list.getID(), false);
    // The name is captured once, so the second event still goes out with it even if a subscriber
    // to the first removes the list box.
    PublishNamedEvent(m_manager, name, kGuiListBoxChanged);
    PublishNamedEvent(m_manager, name, kGuiListBoxSelectedAgain);
}

} // namespace Graphics::GUI
