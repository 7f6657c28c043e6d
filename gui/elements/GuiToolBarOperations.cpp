/*
 * Creates tool bars under the manager's GUI parent and lays buttons into them from left to right.
 * No cursor is stored: each new button's position is worked out again from the buttons the bar
 * already holds (NextButtonX). Buttons added one after another therefore line up 3 pixels apart.
 * AddNamed and AddButtonNamed register a name to get an id and then defer to Add and AddButton,
 * and every call holds the manager's event queue throughout. Button images come from the optional
 * IGuiHost and override fonts from the manager.
 */
#include "gui/elements/GuiToolBarOperations.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Pixels.h"
#include "gui/elements/GuiElementKinds.h"
#include "gui/base/GuiEventQueue.h"
#include "gui/elements/IGuiElementHost.h"
#include "gui/base/IGuiHost.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

#include <algorithm>

namespace Graphics::GUI
{

using namespace irr;

namespace
{

// These are pixel offsets: the first button's left edge on an empty bar, the gap before each new
// button, and every button's top edge.
constexpr s32 kToolbarFirstButtonX = 5;
constexpr s32 kToolbarButtonGap = 3;
constexpr s32 kToolbarButtonTop = 2;

} // namespace

gui::IGUIToolBar* CGuiToolBarOperations::Add(int32_t id, const CRect& pixelRect)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    gui::IGUIToolBar* toolbar = environment->addToolBar(m_manager.GetGuiParent(), id);
    // The bar is moved only when it was created and both sides pass the threshold; a 0 by 0
    // rectangle leaves it where addToolBar put it.
    if (toolbar != nullptr && pixelRect.x2 - pixelRect.x1 > 0.000001f &&
        pixelRect.y2 - pixelRect.y1 > 0.000001f)
    {
        m_manager.SetElementRelativeRect(toolbar, ToPixelRect(pixelRect));
    }
    return toolbar;
}

gui::IGUIToolBar* CGuiToolBarOperations::AddNamed(const std::wstring& name, const CRect& rect)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // This is checked before the name is registered, so a missing GUI registers nothing.
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    const int32_t id = m_manager.RegisterElementName(name, 0);
    return Add(id, m_manager.ScreenRectToPixels(rect));
}

int32_t CGuiToolBarOperations::NextButtonX(const gui::IGUIElement* toolbar)
{
    // The library keeps this position to itself: it follows from the
    // buttons the tool bar holds.
    s32 next = kToolbarFirstButtonX;
    // With no bar, the first-button offset is returned.
    if (toolbar == nullptr)
        return next;
    // The furthest right edge of any button child is taken, not that of the last child, so the
    // order the children are kept in does not matter. Children of other kinds are ignored.
    for (const gui::IGUIElement* child : toolbar->getChildren())
    {
        if (child->getType() == gui::EGUIET_BUTTON)
            next = std::max(next, child->getRelativePosition().LowerRightCorner.X);
    }
    return next;
}

gui::IGUIToolBar* CGuiToolBarOperations::CheckedToolBar(gui::IGUIElement* toolbar) const
{
    if (toolbar == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::addToolbarButton] Toolbar not defined.");
    // The method name passed here is the one the kind error shows.
    return As<gui::IGUIToolBar>(m_manager, toolbar, L"addToolbarButton");
}

gui::IGUIButton* CGuiToolBarOperations::AddButton(gui::IGUIElement* toolbar, int32_t id,
                                                  const std::wstring& text, const std::wstring& font,
                                                  const std::wstring& image, const std::wstring& pressedImage,
                                                  bool pushButton, bool useAlpha, bool border)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIToolBar* bar = CheckedToolBar(toolbar);
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    // The bar is checked first, so a bad bar throws even when there is no GUI environment.
    if (environment == nullptr)
        return nullptr;

    video::ITexture* texture = nullptr;
    video::ITexture* pressedTexture = nullptr;
    // Without a host no textures are fetched, and the button is sized to its text.
    if (m_host != nullptr)
    {
        // An empty image name means no texture rather than a lookup.
        texture = image.empty() ? nullptr : m_host->GetTexture(image, false);
        pressedTexture = pressedImage.empty() ? nullptr : m_host->GetTexture(pressedImage, false);
    }
    // An empty font name gives a null font.
    gui::IGUIFont* overrideFont = font.empty() ? nullptr : m_manager.GetFont(font, false);

    // Example: if the bar's rightmost button ends at 60, x is 63; on an empty bar, x is 5 + 3 = 8.
    const s32 x = NextButtonX(bar) + kToolbarButtonGap;
    // The rectangle starts as 1 by 1 at the computed left edge; both branches below set its lower
    // right corner.
    core::rect<s32> rect(x, kToolbarButtonTop, x + 1, kToolbarButtonTop + 1);
    if (texture != nullptr)
    {
        const core::dimension2du size = texture->getOriginalSize();
        // Image buttons get 8 pixels of horizontal and 6 of vertical padding. Each side is capped
        // at Misc::kPixelLimit before the cast to s32. Example: a 32x24 texture at x = 8 gives (8,
        // 2)-(48, 32).
        rect.LowerRightCorner.X = x + static_cast<s32>(std::min<u32>(size.Width, Misc::kPixelLimit)) + 8;
        rect.LowerRightCorner.Y =
            kToolbarButtonTop + static_cast<s32>(std::min<u32>(size.Height, Misc::kPixelLimit)) + 6;
    }
    else
    {
        // With no skin or no button font, the text width counts as 0 and only the 12-pixel padding
        // remains.
        gui::IGUISkin* skin = environment->getSkin();
        gui::IGUIFont* measure = skin != nullptr ? skin->getFont(gui::EGDF_BUTTON) : nullptr;
        const s32 textWidth =
            measure != nullptr ? static_cast<s32>(measure->getDimension(text.c_str()).Width) : 0;
        rect.LowerRightCorner.X = x + textWidth + 12;
        // Text buttons end 4 pixels short of the bar's height, counted from the top offset.
        // Example: a 30-pixel bar gives a bottom edge at 2 + 30 - 4 = 28.
        rect.LowerRightCorner.Y = kToolbarButtonTop + bar->getRelativePosition().getHeight() - 4;
    }

    // No tooltip text is given.
    gui::IGUIButton* button = environment->addButton(rect, bar, id, text.c_str(), nullptr);
    if (button == nullptr)
        return nullptr;
    // A null button returns before any option is applied.
    if (texture != nullptr)
        button->setImage(texture);
    if (pressedTexture != nullptr)
        button->setPressedImage(pressedTexture);
    if (pushButton)
        button->setIsPushButton(true);
    if (useAlpha)
        button->setUseAlphaChannel(true);
    // Border and override font are always set, whatever their values; the other options are set
    // only when asked for.
    button->setDrawBorder(border);
    button->setOverrideFont(overrideFont);
    return button;
}

gui::IGUIButton* CGuiToolBarOperations::AddButtonNamed(gui::IGUIElement* toolbar, const std::wstring& name,
                                                       const std::wstring& text, const std::wstring& font,
                                                       const std::wstring& image,
                                                       const std::wstring& pressedImage, bool pushButton,
                                                       bool useAlpha, bool border)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // The tool bar is checked before the name is taken.
    CheckedToolBar(toolbar);
    // This is checked before the name is registered, so a missing GUI registers nothing.
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    // The id is registered inside this call's event hold and passed to AddButton.
    return AddButton(toolbar, m_manager.RegisterElementName(name, 0), text, font, image, pressedImage,
                     pushButton, useAlpha, border);
}

} // namespace Graphics::GUI
