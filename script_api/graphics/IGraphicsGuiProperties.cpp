// IGraphics: the properties every control has: visibility, enabling,
// clipping, captions, tab order, alignment, sizes, position and size, read
// in fractions of the screen.

#include "core/script/lua/ScriptMetaTable.h"
#include "gui/manager/GuiManager.h"
#include "gui/base/ScreenCoordinates.h"
#include "script_api/core/PointScript.h"
#include "script_api/core/ScriptTexts.h"
#include "script_api/graphics/IGraphicsGuiAccess.h"

#include <irrlicht.h>

using Graphics::GUI::CGuiManager;
using LuaPlus::LuaObject;
using LuaPlus::LuaState;
using namespace IGraphicsGui;

namespace
{

void bringControlToFront(LuaState*, const std::wstring& name)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    // BringToFront takes an id, so the name goes through GetElementId rather than GetControl.
    gui.BringToFront(gui.GetElementId(name, true));
}

bool setControlTabStop(LuaState*, const std::wstring& name, bool enable)
{
    // This setter and the other tab setters below always return true; the result does not report
    // whether the change took.
    GetGui().SetElementTabStop(GetControl(name), enable);
    return true;
}

bool setControlTabOrder(LuaState*, const std::wstring& name, int32_t order)
{
    GetGui().SetElementTabOrder(GetControl(name), order);
    return true;
}

bool setControlTabGroup(LuaState*, const std::wstring& name, bool enable)
{
    GetGui().SetElementTabGroup(GetControl(name), enable);
    return true;
}

LuaObject getControlTabGroupOwner(LuaState* state, const std::wstring& name)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    // When GetTabGroupOwner returns null, TextOrNil receives a null name and the script gets nil.
    irr::gui::IGUIElement* owner = gui.GetTabGroupOwner(GetControl(name));
    return TextOrNil(state, owner != nullptr ? gui.FindElementName(owner->getID()) : nullptr);
}

bool setControlAlignment(LuaState*, const std::wstring& name, int32_t left, int32_t top, int32_t right,
                         int32_t bottom)
{
    // The four alignment values are passed through unchecked; any range rule belongs to the
    // manager.
    GetGui().SetElementAlignment(GetControl(name), left, top, right, bottom);
    return true;
}

bool setControlMinSize(LuaState*, const std::wstring& name, const CPoint& size)
{
    // The size is passed as given, without the ToPixels conversion that setControlSize applies.
    // The maximum size is handled the same way.
    GetGui().SetElementMinSize(GetControl(name), size.x, size.y);
    return true;
}

bool setControlMaxSize(LuaState*, const std::wstring& name, const CPoint& size)
{
    GetGui().SetElementMaxSize(GetControl(name), size.x, size.y);
    return true;
}

// A script point or offset in pixels by the screen-coordinate rule.
CPoint ToPixels(const Graphics::GUI::CGuiManager& gui, float x, float y)
{
    // A script value becomes pixels through CScreenPoint, scaled by the current screen width and
    // height; getControlAtPoint in the controls file uses the same conversion.
    const Graphics::GUI::CScreenPoint point(x, y, gui.GetScreenWidth(), gui.GetScreenHeight());
    return CPoint(point.x, point.y);
}

void moveControlPos(LuaState*, const std::wstring& name, float dx, float dy)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    irr::gui::IGUIElement* element = GetControl(name);
    // The offset goes through the same conversion as an absolute position, so dx and dy are read
    // on the same scale as setControlPos's x and y.
    const CPoint offset = ToPixels(gui, dx, dy);
    gui.MoveElement(element, offset.x, offset.y);
}

void setControlPos(LuaState*, const std::wstring& name, float x, float y)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    irr::gui::IGUIElement* element = GetControl(name);
    // The point form and the size helpers also end up in ToPixels, so all of them share one
    // conversion.
    gui.SetElementPosition(element, ToPixels(gui, x, y));
}

void setControlPosPoint(LuaState* state, const std::wstring& name, const CPoint& point)
{
    // The point overload delegates so that both forms share a single conversion path.
    setControlPos(state, name, point.x, point.y);
}

void setControlSize(LuaState*, const std::wstring& name, float width, float height)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    irr::gui::IGUIElement* element = GetControl(name);
    gui.SetElementSize(element, ToPixels(gui, width, height));
}

void setControlSizePoint(LuaState* state, const std::wstring& name, const CPoint& size)
{
    // Like setControlPosPoint, this forwards the point's x and y to the float form.
    setControlSize(state, name, size.x, size.y);
}

CPoint getControlCenter(LuaState*, const std::wstring& name)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    irr::gui::IGUIElement* element = GetControl(name);
    CPoint position;
    CPoint size;
    // If either lookup fails, a default-constructed CPoint is returned instead of a centre.
    if (!gui.GetElementPosition(element, position) || !gui.GetElementSize(element, size))
        return CPoint();
    // The centre is the position plus half the size. For example, position (10, 20) and size (100,
    // 50) give (60, 45), in the units GetElementPosition and GetElementSize report.
    return CPoint(position.x + size.x * 0.5f, position.y + size.y * 0.5f);
}

float getControlPosX(LuaState*, const std::wstring& name)
{
    CPoint position;
    // -1 marks a failed lookup. A real coordinate of -1 cannot be told apart from it; the other
    // three getters use the same convention.
    return GetGui().GetElementPosition(GetControl(name), position) ? position.x : -1.0f;
}

float getControlPosY(LuaState*, const std::wstring& name)
{
    CPoint position;
    return GetGui().GetElementPosition(GetControl(name), position) ? position.y : -1.0f;
}

float getControlWidth(LuaState*, const std::wstring& name)
{
    CPoint size;
    return GetGui().GetElementSize(GetControl(name), size) ? size.x : -1.0f;
}

float getControlHeight(LuaState*, const std::wstring& name)
{
    CPoint size;
    return GetGui().GetElementSize(GetControl(name), size) ? size.y : -1.0f;
}

} // namespace

void RegisterIGraphicsGuiProperties(CScriptMetaTable& table)
{
    // RegisterMethod binds a manager member so that the control is resolved from the script's
    // name, sparing the helpers above for calls that need extra work.
    table.RegisterMethod<TheGui, Control>("isControlVisible", &CGuiManager::IsElementVisible);
    table.RegisterMethod<TheGui, Control>("setControlVisible", &CGuiManager::SetElementVisible);
    table.RegisterMethod<TheGui, Control>("isControlEnabled", &CGuiManager::IsElementEnabled);
    table.RegisterMethod<TheGui, Control>("setControlEnabled", &CGuiManager::SetElementEnabled);
    table.RegisterMethod<TheGui, Control>("isControlClipped", &CGuiManager::IsElementClipped);
    table.RegisterMethod<TheGui, Control>("setControlClipped", &CGuiManager::SetElementClipped);
    table.RegisterHelper("bringControlToFront", &bringControlToFront);
    table.RegisterMethod<TheGui, Control>("getControlText", &CGuiManager::GetElementText);
    table.RegisterMethod<TheGui, Control>("setControlText", &CGuiManager::SetElementText);
    table.RegisterMethod<TheGui, Control>("getControlFloat", &CGuiManager::GetElementFloat);
    table.RegisterMethod<TheGui, Control>("setControlFloat", &CGuiManager::SetElementFloat);
    table.RegisterMethod<TheGui, Control>("getControlInt", &CGuiManager::GetElementInt);
    table.RegisterMethod<TheGui, Control>("setControlInt", &CGuiManager::SetElementInt);
    table.RegisterMethod<TheGui, Control>("getControlTabStop", &CGuiManager::GetElementTabStop);
    table.RegisterHelper("setControlTabStop", &setControlTabStop);
    table.RegisterMethod<TheGui, Control>("getControlTabOrder", &CGuiManager::GetElementTabOrder);
    table.RegisterHelper("setControlTabOrder", &setControlTabOrder);
    table.RegisterMethod<TheGui, Control>("getControlTabGroup", &CGuiManager::GetElementTabGroup);
    table.RegisterHelper("setControlTabGroup", &setControlTabGroup);
    table.RegisterHelper("getControlTabGroupOwner", &getControlTabGroupOwner);
    table.RegisterHelper("setControlAlignment", &setControlAlignment);
    table.RegisterMethod<TheGui, Control>("getControlAlignmentLeft", &CGuiManager::GetElementAlignmentLeft);
    table.RegisterMethod<TheGui, Control>("getControlAlignmentTop", &CGuiManager::GetElementAlignmentTop);
    table.RegisterMethod<TheGui, Control>("getControlAlignmentRight", &CGuiManager::GetElementAlignmentRight);
    table.RegisterMethod<TheGui, Control>("getControlAlignmentBottom",
                                          &CGuiManager::GetElementAlignmentBottom);
    table.RegisterHelper("setControlMinSize", &setControlMinSize);
    table.RegisterMethod<TheGui, Control>("getControlMinSize", &CGuiManager::GetElementMinSize);
    table.RegisterHelper("setControlMaxSize", &setControlMaxSize);
    table.RegisterMethod<TheGui, Control>("getControlMaxSize", &CGuiManager::GetElementMaxSize);
    table.RegisterHelper("moveControlPos", &moveControlPos);
    table.RegisterHelper("setControlPos", &setControlPos);
    table.RegisterHelper("setControlPosPoint", &setControlPosPoint);
    table.RegisterHelper("setControlSize", &setControlSize);
    table.RegisterHelper("setControlSizePoint", &setControlSizePoint);
    // GetElementPosition and GetElementSize fill a CPoint and return success, as the helpers above
    // use them; RegisterOutGetter registers that out-parameter form.
    table.RegisterOutGetter<TheGui, Control>("getControlPos", &CGuiManager::GetElementPosition);
    table.RegisterOutGetter<TheGui, Control>("getControlPosAbsolute",
                                             &CGuiManager::GetElementAbsolutePosition);
    table.RegisterHelper("getControlCenter", &getControlCenter);
    table.RegisterHelper("getControlPosX", &getControlPosX);
    table.RegisterHelper("getControlPosY", &getControlPosY);
    table.RegisterOutGetter<TheGui, Control>("getControlSize", &CGuiManager::GetElementSize);
    table.RegisterHelper("getControlWidth", &getControlWidth);
    table.RegisterHelper("getControlHeight", &getControlHeight);
}
