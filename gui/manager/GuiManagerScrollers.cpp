// The GUI manager's scrollers: one per parent element, each moving the
// parent's children on the graphics tick.

#include "core/foundation/KVOError.h"
#include "gui/manager/GuiManagerParts.h"
#include "gui/base/IGuiHost.h"
#include "gui/manager/Scroller.h"

#include <cmath>

namespace Graphics::GUI
{

using TickChannel = Misc::Multicast::CMulticast<Graphics::Multicast::CEvtGraphicsTick>;

// Throws on a null parent or on a speed that is infinite or NaN; otherwise it always returns true.
bool CGuiManager::AddScroller(irr::gui::IGUIElement* parent, float speedX, float speedY, uint32_t period,
                              bool removeWhenOut)
{
    if (parent == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::AddScroller] Invalid parent element");
    // A speed that is no number would carry every child to nowhere.
    if (!std::isfinite(speedX) || !std::isfinite(speedY))
        throw Misc::Error::CKVOError(L"[CGuiManager::AddScroller] Invalid scroller speed");
    // The scroller's first step comes on the first tick that CScroller::OnEvent finds at or past
    // this due time.
    const uint32_t nextDue = m_host != nullptr ? m_host->GetNextDueTime() : 0;
    auto scroller = std::make_shared<CScroller>(this, parent, speedX, speedY, period, removeWhenOut, nextDue);
    // The map is keyed by parent. A scroller that later finds another scroller under its parent
    // there detaches itself instead of removing that entry.
    m_parts->scrollers.Set(parent, scroller);
    // Subscribed by raw pointer; the scroller's Detach unsubscribes it, so the subscription ends
    // with the scroller.
    TickChannel::Subscribe(scroller.get(), 0);
    return true;
}

void CGuiManager::AddToScroller(irr::gui::IGUIElement* element, irr::gui::IGUIElement* parent)
{
    if (parent == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::AddToScroller] Invalid parent element");
    if (element == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::AddToScroller] Invalid element");
    CScroller* scroller = m_parts->scrollers.Find(parent);
    if (scroller == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::AddToScroller] Scroller does not exist");
    // Add re-parents the element under the parent and throws if the element is null, is the
    // parent, or holds the parent.
    scroller->Add(element);
}

} // namespace Graphics::GUI
