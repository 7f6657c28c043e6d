/*
 * Builds and throws the shared wrong-kind error, naming the element by its registered name.
 */
#include "gui/elements/IGuiElementHost.h"

#include "core/foundation/KVOError.h"

#include <IGUIElement.h>

namespace Graphics::GUI
{

void IGuiElementHost::ThrowNotKind(irr::gui::IGUIElement* element, const wchar_t* method,
                                   const wchar_t* kind) const
{
    // A null element gives an empty name in the message.
    const std::wstring name = element != nullptr ? GetElementName(element->getID(), false) : std::wstring();
    throw Misc::Error::CKVOError::Format(L"[CGuiManager::%s] Gui element is not %s:%s", method, kind,
                                         name.c_str());
}

} // namespace Graphics::GUI
