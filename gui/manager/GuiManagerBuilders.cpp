// The builders of buttons, images, static texts, edit boxes, spin boxes and
// windows: each named creator registers the name and converts the
// rectangle by the screen rule, the creator makes the element under the GUI
// parent and applies the kind's options.

#include "core/foundation/KVOError.h"
#include "gui/manager/GuiManagerParts.h"
#include "gui/base/GuiNesting.h"
#include "gui/base/IGuiHost.h"
#include "gui/base/IrrlichtGuiAdapter.h"
#include "gui/base/ScreenCoordinates.h"
#include "gui/sprites/GuiKVOSpriteBank.h"

#include <irrlicht.h>

namespace Graphics::GUI
{

using namespace irr;

namespace
{

// The placeholder shown for an image whose texture cannot be had.
constexpr wchar_t kNullImage[] = L"___NULL_IMAGE___";

} // namespace

// Every builder takes a hold on the event queue for its whole call. The named form converts the
// script's rectangle to pixels and hands it to the id-based creator, which takes its own hold.
gui::IGUIButton* CGuiManager::AddButtonNamed(const std::wstring& name, const std::wstring& text,
                                             const CRect& rect, const std::wstring& font,
                                             const std::wstring& image, const std::wstring& pressedImage,
                                             bool push, bool alpha, bool border)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    // Without an environment nothing is created, and no name is taken.
    if (m_environment == nullptr)
        return nullptr;
    // The name is registered only after the environment is known to exist, so a failed build
    // leaves no stale name. If the library then fails to create the element, the name stays
    // registered.
    const int32_t id = RegisterElementName(name, 0);
    return AddButton(id, text, ScreenRectToPixelRect(rect), font, image, pressedImage, push, alpha, border);
}

gui::IGUIButton* CGuiManager::AddButton(int32_t id, const std::wstring& text, const core::rect<s32>& rect,
                                        const std::wstring& font, const std::wstring& image,
                                        const std::wstring& pressedImage, bool push, bool alpha, bool border)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    // The new button goes under the current GUI parent, with no tooltip text.
    gui::IGUIButton* button = m_environment->addButton(rect, GetGuiParent(), id, text.c_str(), nullptr);
    if (button == nullptr)
        return nullptr;
    // The manager's sprite bank is attached at creation, so SetButtonSprite can later pick sprites
    // from it by name.
    button->setSpriteBank(m_parts->sprites.Get());
    // An empty file name gives null and leaves the button without that image.
    button->setImage(FindTextureFile(image));
    button->setPressedImage(FindTextureFile(pressedImage));
    button->setIsPushButton(push);
    button->setUseAlphaChannel(alpha);
    // An empty font name leaves the skin's font in place.
    SetElementFont(button, font);
    button->setDrawBorder(border);
    return button;
}

gui::IGUIImage* CGuiManager::AddImageNamed(const std::wstring& name, const std::wstring& file,
                                           const CRect& rect, bool alpha, bool scale)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    // Images also need the host for their texture. Without an environment or a host, nothing is
    // created and no name is registered.
    if (m_environment == nullptr || m_host == nullptr)
        return nullptr;
    const int32_t id = RegisterElementName(name, 0);
    return addImage(id, file, ScreenRectToPixelRect(rect), alpha, scale);
}

gui::IGUIImage* CGuiManager::addImage(int32_t id, const std::wstring& file, const core::rect<s32>& rect,
                                      bool alpha, bool scale)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr || m_host == nullptr)
        return nullptr;
    // When the texture is missing, the host is asked for the placeholder instead. If even that is
    // missing, the error names the file that was asked for.
    video::ITexture* texture = m_host->GetTexture(file, false);
    if (texture == nullptr)
    {
        texture = m_host->GetTexture(kNullImage, true);
        if (texture == nullptr)
            throw Misc::Error::CKVOError::Format(L"[CGuiManager::addImage] Image not found '%s'",
                                                 file.c_str());
        // Its first pixel transparent, so that the missing image shows
        // nothing; drivers without pixels (NULL) give no memory.
        if (texture->getColorFormat() == video::ECF_A8R8G8B8)
        {
            // The first pixel is written as one 32-bit value, which matches the layout of A8R8G8B8
            // only. The texture is unlocked only when the lock gave memory.
            void* pixels = texture->lock(video::ETLM_READ_WRITE, 0);
            if (pixels != nullptr)
            {
                *static_cast<u32*>(pixels) = 0;
                texture->unlock();
            }
        }
    }

    gui::IGUIImage* image = nullptr;
    // A lower-right corner with both coordinates above 0 gives a sized image that takes the alpha
    // and scale options. Otherwise only the upper-left corner is used. Example: rect (10, 20, 0,
    // 0) places the texture at (10, 20) at its own size, and the scale flag is not applied.
    if (rect.LowerRightCorner.X > 0 && rect.LowerRightCorner.Y > 0)
    {
        image = m_environment->addImage(rect, GetGuiParent(), id, nullptr);
        if (image == nullptr)
            return nullptr;
        image->setImage(texture);
        image->setUseAlphaChannel(alpha);
        image->setScaleImage(scale);
    }
    else
    {
        // Only placed: the texture's own size, without scaling.
        image = m_environment->addImage(texture, rect.UpperLeftCorner, alpha, GetGuiParent(), id, nullptr);
    }
    return image;
}

gui::IGUIStaticText* CGuiManager::AddStaticTextNamed(const std::wstring& name, const std::wstring& text,
                                                     const CRect& rect, bool border, bool wordWrap,
                                                     bool background, const CColor& color,
                                                     const std::wstring& font)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    const int32_t id = RegisterElementName(name, 0);
    return AddStaticText(id, text, ScreenRectToPixelRect(rect), border, wordWrap, background, color, font);
}

gui::IGUIStaticText* CGuiManager::AddStaticText(int32_t id, const std::wstring& text,
                                                const core::rect<s32>& rect, bool border, bool wordWrap,
                                                bool background, const CColor& color,
                                                const std::wstring& font)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    // Word wrap is on only when it is asked for and CanWrapText accepts the text.
    gui::IGUIStaticText* staticText = m_environment->addStaticText(
        text.c_str(), rect, border, wordWrap && IrrlichtGui::CanWrapText(text.c_str()), GetGuiParent(), id,
        background);
    if (staticText == nullptr)
        return nullptr;
    // The colour goes through the same alpha rule as scripts' colour changes, so an alpha at or
    // below kNoColorAlpha keeps the skin's colour.
    SetStaticTextColor(staticText, color);
    SetElementFont(staticText, font);
    return staticText;
}

gui::IGUIEditBox* CGuiManager::AddEditBoxNamed(const std::wstring& name, const std::wstring& text,
                                               const CRect& rect, bool border, const std::wstring& font,
                                               uint32_t maxChars)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    const int32_t id = RegisterElementName(name, 0);
    return AddEditBox(id, text, ScreenRectToPixelRect(rect), border, font, maxChars);
}

gui::IGUIEditBox* CGuiManager::AddEditBox(int32_t id, const std::wstring& text, const core::rect<s32>& rect,
                                          bool border, const std::wstring& font, uint32_t maxChars)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    gui::IGUIEditBox* editBox = m_environment->addEditBox(text.c_str(), rect, border, GetGuiParent(), id);
    if (editBox == nullptr)
        return nullptr;
    // In this library a maximum of 0 means the text length is not limited.
    editBox->setMax(maxChars);
    SetElementFont(editBox, font);
    return editBox;
}

gui::IGUISpinBox* CGuiManager::AddSpinBoxNamed(const std::wstring& name, const std::wstring& text,
                                               const CRect& rect, float minimum, float maximum, float value,
                                               int32_t decimals, const std::wstring& upName,
                                               const std::wstring& downName)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    const int32_t id = RegisterElementName(name, 0);
    // The arrow buttons get ids derived from the spin box's id, 2 for up and 3 for down. An empty
    // name gives 0, and the creator then leaves that button's own id alone.
    const int32_t upId = upName.empty() ? 0 : RegisterElementName(upName, IdAfter(id, 2));
    const int32_t downId = downName.empty() ? 0 : RegisterElementName(downName, IdAfter(id, 3));
    return AddSpinBox(id, text, ScreenRectToPixelRect(rect), upId, downId, minimum, maximum, value, decimals);
}

gui::IGUISpinBox* CGuiManager::AddSpinBox(int32_t id, const std::wstring& text, const core::rect<s32>& rect,
                                          int32_t upId, int32_t downId, float minimum, float maximum,
                                          float value, int32_t decimals)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    // The spin box is always created with a border.
    gui::IGUISpinBox* spinBox = m_environment->addSpinBox(text.c_str(), rect, true, GetGuiParent(), id);
    if (spinBox == nullptr)
        return nullptr;
    // The tab key stops at the inner edit box, which answers to the spin
    // box's id.
    spinBox->setTabStop(false);
    if (gui::IGUIEditBox* editBox = spinBox->getEditBox())
    {
        // Events raised by the inner edit box then carry the spin box's id, so scripts see one
        // element.
        editBox->setID(id);
        editBox->setTabStop(true);
    }
    // An arrow button is given an id only when the library exposes it and an id other than 0 was
    // passed.
    if (gui::IGUIButton* up = CGuiElementProperties::GetSpinBoxButton(spinBox, true);
        up != nullptr && upId != 0)
        up->setID(upId);
    if (gui::IGUIButton* down = CGuiElementProperties::GetSpinBoxButton(spinBox, false);
        down != nullptr && downId != 0)
        down->setID(downId);
    // The range is set before the decimals are stored on the next line, so its truncation check
    // sees the decimal count held at that moment.
    SetSpinBoxRange(spinBox, minimum, maximum);
    m_parts->properties.SetSpinBoxDecimals(spinBox, decimals);
    // When text is given, it stands as the starting value. Otherwise the value is set, which also
    // publishes a spin box change event.
    if (text.empty())
        SetSpinBoxValue(spinBox, value);
    return spinBox;
}

gui::IGUIWindow* CGuiManager::AddWindowNamed(const std::wstring& name, gui::IGUIElement* parent,
                                             const std::wstring& caption, const CRect& rect, bool modal,
                                             const std::wstring& closeName, const std::wstring& minimizeName,
                                             const std::wstring& maximizeName)
{
    const CGuiEventQueue::CHold events(m_parts->events);
    if (m_environment == nullptr)
        return nullptr;
    // The depth check comes before any name is registered, so a window nested too deep takes no
    // name.
    if (parent != nullptr && GuiLevelOf(parent) >= kMaxElementLevel)
        ThrowNestedTooDeep(L"AddWindowNamed", name);
    const int32_t id = RegisterElementName(name, 0);
    // The title-bar buttons use offsets 1, 2 and 3 from the window's id, for close, minimize and
    // maximize.
    const int32_t closeId = closeName.empty() ? 0 : RegisterElementName(closeName, IdAfter(id, 1));
    const int32_t minimizeId = minimizeName.empty() ? 0 : RegisterElementName(minimizeName, IdAfter(id, 2));
    const int32_t maximizeId = maximizeName.empty() ? 0 : RegisterElementName(maximizeName, IdAfter(id, 3));

    gui::IGUIWindow* window = m_environment->addWindow(ScreenRectToPixelRect(rect), modal, caption.c_str(),
                                                       parent != nullptr ? parent : GetGuiParent(), id);
    if (window == nullptr)
        return nullptr;
    // A modal window hangs under an extra parent that the library adds. That parent is resized
    // here to cover the whole screen, measured in pixels.
    if (modal && window->getParent() != nullptr)
    {
        const core::rect<s32> screen(0, 0, static_cast<s32>(GetScreenWidth()),
                                     static_cast<s32>(GetScreenHeight()));
        window->getParent()->setRelativePosition(screen);
    }
    // The library shows only the close button by default.
    const std::pair<gui::IGUIButton*, int32_t> buttons[] = {{window->getCloseButton(), closeId},
                                                            {window->getMinimizeButton(), minimizeId},
                                                            {window->getMaximizeButton(), maximizeId}};
    // Only buttons that were given a name are made visible and renumbered. A close button without
    // a name keeps its library id and default visibility.
    for (const auto& [button, buttonId] : buttons)
    {
        if (button != nullptr && buttonId != 0)
        {
            button->setVisible(true);
            button->setID(buttonId);
        }
    }
    return window;
}

} // namespace Graphics::GUI
