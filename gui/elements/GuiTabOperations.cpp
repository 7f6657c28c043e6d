/*
 * Builds tab controls, pages inside them and free-standing tabs under the manager's GUI parent,
 * and serves what scripts read and change on them. Each named builder registers its name and
 * converts the screen rectangle, then delegates to its id-based counterpart. Pages are checked by
 * PageParent, which throws for anything but a tab control. Every new page or tab goes through
 * SetUpTab, so the colour rule is applied before the background flag. The script operations pass
 * the element through As with the operation's name, and index-based ones check the index against
 * the tab count before calling the control.
 */
#include "gui/elements/GuiTabOperations.h"

#include "core/foundation/KVOError.h"
#include "gui/elements/GuiElementKinds.h"
#include "gui/elements/GuiElementSwitches.h"
#include "gui/base/GuiColorConversion.h"
#include "gui/base/GuiEventQueue.h"
#include "gui/elements/IGuiElementHost.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

namespace Graphics::GUI
{

using namespace irr;

namespace
{
// The tab control a page is added to; anything else is refused.
gui::IGUITabControl* PageParent(gui::IGUIElement* tabControl)
{
    // Null and non-tab-control elements get the same message. The check uses the element's
    // reported type, which makes the static_cast below sound.
    if (tabControl == nullptr || tabControl->getType() != gui::EGUIET_TAB_CONTROL)
        throw Misc::Error::CKVOError(L"[CGuiManager::addTabPage] Parent tab control not defined.");
    return static_cast<gui::IGUITabControl*>(tabControl);
}

} // namespace

gui::IGUITabControl* CGuiTabOperations::AddControl(int32_t id, const CRect& pixelRect, bool fillBackground,
                                                   bool border)
{
    // The hold stays in force until the method returns, covering the creation call.
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    // The library's result is returned as is, so it may be null.
    return environment->addTabControl(ToPixelRect(pixelRect), m_manager.GetGuiParent(), fillBackground,
                                      border, id);
}

gui::IGUITabControl* CGuiTabOperations::AddControlNamed(const std::wstring& name, const CRect& rect,
                                                        bool fillBackground, bool border)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    // The name is registered only after a GUI environment is known to exist.
    const int32_t id = m_manager.RegisterElementName(name, 0);
    return AddControl(id, m_manager.ScreenRectToPixels(rect), fillBackground, border);
}

gui::IGUITab* CGuiTabOperations::AddPage(gui::IGUIElement* tabControl, int32_t id,
                                         const std::wstring& caption, const CColor& color,
                                         bool drawBackground)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // The caption is passed as a wide C string, and the id goes to the library along with it.
    gui::IGUITab* tab = PageParent(tabControl)->addTab(caption.c_str(), id);
    if (tab == nullptr)
        return nullptr;
    tab->setID(id);
    // Pages and free-standing tabs get the same colour and background handling.
    SetUpTab(*tab, color, drawBackground);
    return tab;
}

gui::IGUITab* CGuiTabOperations::AddPageNamed(gui::IGUIElement* tabControl, const std::wstring& name,
                                              const std::wstring& caption, const CColor& color,
                                              bool drawBackground)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // The tab control is checked before the name is taken.
    PageParent(tabControl);
    return AddPage(tabControl, m_manager.RegisterElementName(name, 0), caption, color, drawBackground);
}

gui::IGUITab* CGuiTabOperations::Add(int32_t id, const CRect& pixelRect, bool drawBackground,
                                     const CColor& color)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    // This tab belongs to the GUI parent, not to any tab control, so no tab control lists it.
    gui::IGUITab* tab = environment->addTab(ToPixelRect(pixelRect), m_manager.GetGuiParent(), id);
    if (tab == nullptr)
        return nullptr;
    SetUpTab(*tab, color, drawBackground);
    return tab;
}

gui::IGUITab* CGuiTabOperations::AddNamed(const std::wstring& name, const CRect& rect, bool drawBackground,
                                          const CColor& color)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    const int32_t id = m_manager.RegisterElementName(name, 0);
    return Add(id, m_manager.ScreenRectToPixels(rect), drawBackground, color);
}

void CGuiTabOperations::SetUpTab(gui::IGUITab& tab, const CColor& color, bool drawBackground)
{
    SetPageColor(tab, color);
    tab.setDrawBackground(drawBackground);
}

void CGuiTabOperations::SetPageColor(gui::IGUITab& tab, const CColor& color)
{
    // For example, alpha 1 uses the given colour, while alpha 0 falls back to the skin's face
    // colour.
    if (color.a > 0.000001f)
    {
        tab.setBackgroundColor(ToSColor(color));
        return;
    }
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    gui::IGUISkin* skin = environment != nullptr ? environment->getSkin() : nullptr;
    // Without an environment or a skin, the tab keeps whatever background colour it already had.
    if (skin != nullptr)
        tab.setBackgroundColor(skin->getColor(gui::EGDC_3D_FACE));
}

int32_t CGuiTabOperations::GetCount(gui::IGUIElement* tabControl)
{
    return As<gui::IGUITabControl>(m_manager, tabControl, L"GetTabCount")->getTabCount();
}

gui::IGUITab* CGuiTabOperations::GetTab(gui::IGUIElement* tabControl, int32_t index)
{
    gui::IGUITabControl* control = As<gui::IGUITabControl>(m_manager, tabControl, L"GetTab");
    // Negative indices and indices at or past the count return null without asking the control;
    // with three tabs, index 3 gives null.
    if (index < 0 || index >= control->getTabCount())
        return nullptr;
    return control->getTab(index);
}

int32_t CGuiTabOperations::GetActiveTab(gui::IGUIElement* tabControl)
{
    return As<gui::IGUITabControl>(m_manager, tabControl, L"GetActiveTab")->getActiveTab();
}

void CGuiTabOperations::SetActiveTab(gui::IGUIElement* tabControl, int32_t index)
{
    gui::IGUITabControl* control = As<gui::IGUITabControl>(m_manager, tabControl, L"SetActiveTab");
    // An out-of-range index is ignored silently, and nothing is published.
    if (index >= 0 && index < control->getTabCount())
        control->setActiveTab(index);
}

bool CGuiTabOperations::GetControlBackground(gui::IGUIElement* tabControl)
{
    // The flag is read from the "FillBackground" attribute that the switch helpers keep, not from
    // what the control currently draws.
    return ReadElementSwitch(m_manager,
                             *As<gui::IGUITabControl>(m_manager, tabControl, L"GetTabControlBackground"),
                             "FillBackground");
}

void CGuiTabOperations::SetControlBackground(gui::IGUIElement* tabControl, bool fill)
{
    WriteElementSwitch(m_manager, *As<gui::IGUITabControl>(m_manager, tabControl, L"SetTabControlBackground"),
                       "FillBackground", fill);
}

bool CGuiTabOperations::GetControlBorder(gui::IGUIElement* tabControl)
{
    return ReadElementSwitch(
        m_manager, *As<gui::IGUITabControl>(m_manager, tabControl, L"GetTabControlBorder"), "Border");
}

void CGuiTabOperations::SetControlBorder(gui::IGUIElement* tabControl, bool border)
{
    // Only the "Border" attribute is written here.
    WriteElementSwitch(m_manager, *As<gui::IGUITabControl>(m_manager, tabControl, L"SetTabControlBorder"),
                       "Border", border);
}

CColor CGuiTabOperations::GetPageColor(gui::IGUIElement* tab)
{
    // A page created with a transparent colour reads back the skin's face colour that replaced it,
    // not the colour that was passed.
    return FromSColor(As<gui::IGUITab>(m_manager, tab, L"GetTabPageColor")->getBackgroundColor());
}

bool CGuiTabOperations::GetPageBackground(gui::IGUIElement* tab)
{
    return As<gui::IGUITab>(m_manager, tab, L"GetTabPageBackground")->isDrawingBackground();
}

void CGuiTabOperations::SetPageBackground(gui::IGUIElement* tab, bool drawBackground)
{
    // After the kind check, this is a direct call on the tab, and no event is published.
    As<gui::IGUITab>(m_manager, tab, L"SetTabPageBackground")->setDrawBackground(drawBackground);
}

} // namespace Graphics::GUI
