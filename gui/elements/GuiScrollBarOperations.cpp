/*
 * Builds scroll bars under the manager's GUI parent and translates between script-facing step
 * fractions and the element's integer steps. Add creates the bar, renumbers its buttons, applies
 * SetLimit with the default fractions and then SetPosition, which publishes the change event;
 * AddNamed registers the names, converts the screen rectangle and hands over to Add. The script
 * operations first pass the element through As with the operation's name, so a wrong kind is
 * refused with that name. The orientation is read and written as the "Horizontal" attribute
 * through the element switch helpers, not on the bar directly.
 */
#include "gui/elements/GuiScrollBarOperations.h"

#include "gui/elements/GuiElementEvents.h"
#include "gui/elements/GuiElementKinds.h"
#include "gui/elements/GuiElementSwitches.h"
#include "gui/base/GuiIdSet.h"
#include "gui/base/GuiEventQueue.h"
#include "gui/elements/IGuiElementHost.h"
#include "gui/base/IrrlichtGuiAdapter.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

#include <climits>
#include <cmath>

namespace Graphics::GUI
{

using namespace irr;

namespace
{

constexpr float kDefaultSmallStep = 0.1f;
constexpr float kDefaultLargeStep = 0.2f;

// A step fraction of the maximum: at most 0 (or not a number) the default,
// above 1 the whole; the step is at least 1.
s32 ScrollStep(uint32_t maximum, float fraction, float fallback)
{
    // The negated test also catches NaN, which fails every comparison; so NaN, 0 and negatives all
    // take the fallback.
    if (!(fraction > 0.0f))
        fraction = fallback;
    if (fraction > 1.0f)
        fraction = 1.0f;
    // The value is computed in double and truncated. For example, maximum 1000 at 0.1 gives 100;
    // maximum 5 at 0.1 gives 0.5, which truncates to 0 and is raised to 1 below. A maximum of 0
    // also yields 1.
    const double step = std::trunc(static_cast<double>(maximum) * static_cast<double>(fraction));
    if (step < 1.0)
        return 1;
    return step > static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<s32>(step);
}

float StepFraction(s32 step, s32 maximum)
{
    // A maximum of 0 has no fractions.
    if (maximum == 0)
        return 0.0f;
    // This inverts ScrollStep only where no truncation happened. For example, maximum 1000 with
    // step 100 reads back 0.1, but maximum 5, whose small step was raised to 1, reads back 0.2.
    return static_cast<float>(static_cast<double>(step) / maximum);
}

// The id of the bar's up or down button; -1 when it has none.
int32_t ButtonId(const gui::IGUIScrollBar& bar, bool up)
{
    // Index 0 is the up (left) button and 1 is the down (right) one.
    const gui::IGUIElement* button = IrrlichtGui::ScrollBarButton(&bar, up ? 0 : 1, true);
    return button != nullptr ? button->getID() : -1;
}

} // namespace

gui::IGUIScrollBar* CGuiScrollBarOperations::Add(int32_t id, bool horizontal, const CRect& pixelRect,
                                                 uint32_t maximum, int32_t position, int32_t upButtonId,
                                                 int32_t downButtonId)
{
    // The hold object lives until the method returns, so it spans the whole build, including the
    // event SetPosition publishes.
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    gui::IGUIScrollBar* bar =
        environment->addScrollBar(horizontal, ToPixelRect(pixelRect), m_manager.GetGuiParent(), id);
    if (bar == nullptr)
        return nullptr;
    // A requested id of 0 leaves the button with the id the library gave it.
    if (gui::IGUIElement* up = IrrlichtGui::ScrollBarButton(bar, 0, true); up != nullptr && upButtonId != 0)
        up->setID(upButtonId);
    if (gui::IGUIElement* down = IrrlichtGui::ScrollBarButton(bar, 1, true);
        down != nullptr && downButtonId != 0)
        down->setID(downButtonId);
    // The limit is set before the position, so the position is applied against the new maximum.
    SetLimit(*bar, maximum, kDefaultSmallStep, kDefaultLargeStep);
    SetPosition(*bar, position);
    return bar;
}

gui::IGUIScrollBar* CGuiScrollBarOperations::AddNamed(const std::wstring& name, bool horizontal,
                                                      const CRect& rect, uint32_t maximum, int32_t position,
                                                      const std::wstring& upName,
                                                      const std::wstring& downName)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // The environment is checked before any name is registered, so a missing GUI leaves no names
    // behind.
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    const int32_t id = m_manager.RegisterElementName(name, 0);
    // The preferred ids follow the bar's.
    const int32_t upId = upName.empty() ? 0 : m_manager.RegisterElementName(upName, IdAfter(id, 1));
    const int32_t downId = downName.empty() ? 0 : m_manager.RegisterElementName(downName, IdAfter(id, 2));
    return Add(id, horizontal, m_manager.ScreenRectToPixels(rect), maximum, position, upId, downId);
}

void CGuiScrollBarOperations::SetLimit(gui::IGUIScrollBar& bar, uint32_t maximum, float smallFraction,
                                       float largeFraction)
{
    // The element keeps a signed maximum.
    if (maximum > static_cast<uint32_t>(INT32_MAX))
        maximum = static_cast<uint32_t>(INT32_MAX);
    // The steps below are computed from this capped maximum, not from the caller's value.
    bar.setMax(static_cast<s32>(maximum));
    bar.setSmallStep(ScrollStep(maximum, smallFraction, kDefaultSmallStep));
    bar.setLargeStep(ScrollStep(maximum, largeFraction, kDefaultLargeStep));
}

void CGuiScrollBarOperations::SetPosition(gui::IGUIScrollBar& bar, int32_t position)
{
    bar.setPos(position);
    // The event is published even when the position did not change.
    PublishElementEvent(m_manager, bar, kGuiScrollBarChanged);
}

int32_t CGuiScrollBarOperations::GetPosition(gui::IGUIElement* bar)
{
    return As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarPos")->getPos();
}

int32_t CGuiScrollBarOperations::GetMaximum(gui::IGUIElement* bar)
{
    return As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarMax")->getMax();
}

float CGuiScrollBarOperations::GetSmallStep(gui::IGUIElement* bar)
{
    const gui::IGUIScrollBar* scrollBar = As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarSmallStep");
    return StepFraction(scrollBar->getSmallStep(), scrollBar->getMax());
}

float CGuiScrollBarOperations::GetLargeStep(gui::IGUIElement* bar)
{
    const gui::IGUIScrollBar* scrollBar = As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarLargeStep");
    return StepFraction(scrollBar->getLargeStep(), scrollBar->getMax());
}

int32_t CGuiScrollBarOperations::GetUpButtonId(gui::IGUIElement* bar)
{
    // A null bar returns -1 here without reaching the kind check.
    if (bar == nullptr)
        return -1;
    return ButtonId(*As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarUpButtonId"), true);
}

int32_t CGuiScrollBarOperations::GetDownButtonId(gui::IGUIElement* bar)
{
    if (bar == nullptr)
        return -1;
    return ButtonId(*As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarDownButtonId"), false);
}

bool CGuiScrollBarOperations::IsHorizontal(gui::IGUIElement* bar)
{
    // The value comes from the element's "Horizontal" attribute, not from the library bar itself.
    return ReadElementSwitch(m_manager, *As<gui::IGUIScrollBar>(m_manager, bar, L"GetScrollBarHorizontal"),
                             "Horizontal");
}

void CGuiScrollBarOperations::SetHorizontal(gui::IGUIElement* bar, bool horizontal)
{
    WriteElementSwitch(m_manager, *As<gui::IGUIScrollBar>(m_manager, bar, L"SetScrollBarHorizontal"),
                       "Horizontal", horizontal);
}

} // namespace Graphics::GUI
