#pragma once

#include "core/foundation/Rect.h"

#include <rect.h>

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>

namespace irr
{
class IrrlichtDevice;
namespace gui
{
class IGUIContextMenu;
class IGUIElement;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace video
{
class ITexture;
}
} // namespace irr

namespace Graphics
{
class CGraphicsEngine;
namespace Sprite
{
class CGuiKVOSpriteBank;
}
} // namespace Graphics

namespace Graphics::GUI
{

class CGuiEventQueue;
class CSkinManager;

// What the operations of the element kinds (and the layout reader through
// IGuiLayoutHost) need of the GUI they work in: the environment and the GUI
// parent, element names and lookups, screen coordinates, the event queue,
// fonts, skins and the sprite bank. The GUI manager implements it; the
// calls keep the manager's names and do what the manager's calls of that
// name do (events, name registration, screen rules included).
/// No pointer it answers is the caller's: elements and fonts belong to the
/// GUI environment (do not drop them), the device, the engine and the
/// sprite bank to their owners, names to the manager until they change.
class IGuiElementHost
{
public:
    // The GUI and its environment.
    virtual irr::IrrlichtDevice* GetDevice() const = 0;
    virtual irr::gui::IGUIEnvironment* GetGuiEnvironment() const = 0;
    // The engine that GUI events name as their source.
    virtual Graphics::CGraphicsEngine* GetGraphicsEngine() const = 0;
    virtual CGuiEventQueue& GetEventQueue() = 0;
    virtual irr::gui::IGUIElement* GetGuiParent() = 0;
    virtual void RemoveChildren(irr::gui::IGUIElement* element) = 0;
    virtual void RemoveElement(irr::gui::IGUIElement* element, bool removeFocus) = 0;
    // Makes the list boxes and combo boxes a layout may name known to the
    // environment.
    virtual void RegisterElementFactory() = 0;

    // Names and lookups.
    virtual int32_t RegisterElementName(const std::wstring& name, int32_t requestedId) = 0;
    virtual bool RemoveElementName(int32_t id) = 0;
    virtual std::wstring GetElementName(int32_t id, bool throwIfMissing) const = 0;
    virtual const std::pmr::wstring* FindElementName(int32_t id) const = 0;
    virtual int32_t GetElementId(const std::wstring& name, bool throwIfMissing) = 0;
    virtual irr::gui::IGUIElement* GetElement(int32_t id, bool throwIfMissing) = 0;
    virtual irr::gui::IGUIElement* GetElement(const std::wstring& name, bool throwIfMissing) = 0;
    // Refuses an element of another kind (or none) where the caller needs
    // one kind: "[CGuiManager::<method>] Gui element is not <kind>:<name>",
    // the kind with its article ("a check box"). As<T> (GuiElementKinds.h)
    // is the one way the operations ask for a kind.
    [[noreturn]] void ThrowNotKind(irr::gui::IGUIElement* element, const wchar_t* method,
                                   const wchar_t* kind) const;

    // Screen coordinates.
    virtual uint32_t GetScreenWidth() const = 0;
    virtual uint32_t GetScreenHeight() const = 0;
    virtual CRect ScreenRectToPixels(const CRect& rect) const = 0;
    virtual irr::core::rect<irr::s32> ScreenRectToPixelRect(const CRect& rect) const = 0;
    virtual void SetElementRelativeRect(irr::gui::IGUIElement* element,
                                        const irr::core::rect<irr::s32>& rect) = 0;

    // Fonts, textures, skins, the sprite bank, menus and shortcuts.
    virtual irr::gui::IGUIFont* GetFont(const std::wstring& name, bool registerFont) = 0;
    virtual std::wstring GetTextureFile(irr::video::ITexture* texture) const = 0;
    virtual CSkinManager& GetSkins() = 0;
    virtual Graphics::Sprite::CGuiKVOSpriteBank* GetSpriteBank() const = 0;
    virtual void RecalculateMenuSize(irr::gui::IGUIContextMenu* menu) = 0;
    virtual size_t RemoveShortcuts(const std::wstring& name) = 0;

protected:
    ~IGuiElementHost() = default;
};

} // namespace Graphics::GUI
