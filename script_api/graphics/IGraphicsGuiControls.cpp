// IGraphics: check boxes and the control tree: lookup, focus, hit tests,
// parents and children, renaming, the GUI parent, removal and the walk over
// every control.

#include "core/script/lua/LuaStackFunction.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "gui/base/GuiNesting.h"
#include "gui/manager/GuiElementVisitor.h"
#include "gui/elements/GuiElementProperties.h"
#include "gui/manager/GuiManager.h"
#include "gui/base/ScreenCoordinates.h"
#include "script_api/core/PointScript.h"
#include "script_api/core/RectScript.h"
#include "script_api/core/ScriptTexts.h"
#include "script_api/graphics/IGraphicsGuiAccess.h"

#include <irrlicht.h>

#include <vector>

using Graphics::GUI::CGuiElementProperties;
using Graphics::GUI::CGuiManager;
using LuaPlus::LuaObject;
using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;
using namespace IGraphicsGui;

namespace
{

using TheElementProperties = TheGuiPart<CGuiElementProperties, &CGuiManager::GetElementProperties>;

// Returns true only when AddCheckBoxNamed hands back an element; the pointer itself is not passed
// on, so scripts reach the box later through its name.
bool createCheckbox(LuaState*, const std::wstring& name, const std::wstring& text, const CRect& rect,
                    bool checked)
{
    return GetGui().AddCheckBoxNamed(name, text, checked, rect) != nullptr;
}

bool controlExists(LuaState*, const std::wstring& name)
{
    return GetGui().ElementExists(name);
}

LuaObject getControlFocus(LuaState* state)
{
    // NameOrNil turns the focused element into the form the script receives, so a script gets a
    // name or nil and never an element handle.
    return NameOrNil(state, GetGui().GetFocus());
}

void setControlFocus(LuaState*, const std::wstring& name)
{
    GetGui().SetFocus(GetControl(name));
}

LuaObject getControlAtPoint(LuaState* state, const std::wstring& parentName, float x, float y)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    irr::gui::IGUIElement* parent = GetControl(parentName);
    // CScreenPoint converts the script's x and y using the current screen width and height, so the
    // hit test runs in pixels; ToPixels in the properties file applies the same rule.
    const Graphics::GUI::CScreenPoint point(x, y, gui.GetScreenWidth(), gui.GetScreenHeight());
    // The search is limited to the element resolved from parentName.
    return NameOrNil(state, gui.GetElementAtPoint(parent, CPoint(point.x, point.y)));
}

LuaObject getControlParentId(LuaState* state, const std::wstring& name)
{
    return NameOrNil(state, GetGui().GetElementParent(GetControl(name)));
}

// The names of the children that are not the engine's own, from 1 without
// gaps; unnamed children as "".
LuaObject getControlChildIds(LuaState* state, const std::wstring& name)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    std::vector<irr::gui::IGUIElement*> children;
    gui.CollectChildren(GetControl(name), children);
    // The table is created with room for every child, including the engine's own, even though
    // those are skipped below.
    LuaObject table;
    table.AssignNewTable(state, static_cast<int>(children.size()));
    // The key advances only for names that are kept, so the array stays contiguous. For example,
    // children "a", an internal one and "b" give {1 = "a", 2 = "b"}.
    lua_Number key = 0;
    for (irr::gui::IGUIElement* child : children)
    {
        const std::wstring childName = gui.GetElementName(child->getID(), false);
        if (!IsInternalName(childName))
            table.Set(++key, std::wstring_view(childName));
    }
    return table;
}

// An empty new name would leave the control with no name to find it by.
bool changeControlId(LuaState*, const std::wstring& name, const std::wstring& newName)
{
    // The old name is resolved before the empty check, so an unknown name is handled by GetControl
    // even when newName is empty.
    irr::gui::IGUIElement* element = GetControl(name);
    if (newName.empty())
        return false;
    GetGui().ChangeElementId(element, newName);
    return true;
}

LuaObject getGuiParent(LuaState* state)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    irr::gui::IGUIElement* parent = gui.GetGuiParent();
    // FindElementName is only asked when a GUI parent exists; with none set, TextOrNil receives a
    // null pointer.
    return TextOrNil(state, parent != nullptr ? gui.FindElementName(parent->getID()) : nullptr);
}

void setGuiParent(LuaState*, const std::wstring& name)
{
    // An empty name means no parent (null) and skips the lookup.
    irr::gui::IGUIElement* parent = name.empty() ? nullptr : GetControl(name);
    // Controls made below it would nest deeper than a layout reads.
    if (Graphics::GUI::GuiLevelOf(parent) >= Graphics::GUI::kMaxElementLevel)
        Graphics::GUI::ThrowNestedTooDeep(L"SetGuiParent", name);
    GetGui().SetGuiParent(parent);
}

bool removeControl(LuaState*, const std::wstring& name)
{
    // Always returns true. Remove takes the name directly, while removeChildren first resolves it
    // through GetControl.
    GetGui().Remove(name);
    return true;
}

bool removeChildren(LuaState*, const std::wstring& name)
{
    GetGui().RemoveChildren(GetControl(name));
    return true;
}

// Calls the script for each control with (name, type, parent name, user
// data); a true result ends the walk at that level. The engine's own
// controls are passed by with what lies below them.
class CScriptElementVisitor : public Graphics::GUI::CGuiElementVisitor
{
public:
    // The visitor keeps references to the manager and to the user-data stack object, so it must
    // not outlive the forEachControl call; there it is a local.
    CScriptElementVisitor(Graphics::GUI::CGuiManager& gui, const LuaStackObject& callback,
                          const LuaStackObject& userData)
        : m_gui(gui), m_callback(callback), m_userData(userData)
    {
    }

    bool IsHidden(irr::gui::IGUIElement* element) override
    {
        // Hidden is decided by name alone: the element's id is turned into its name, and that name
        // is tested with IsInternalName.
        return IsInternalName(m_gui.GetElementName(element->getID(), false));
    }

    bool Visit(irr::gui::IGUIElement* element) override
    {
        const std::wstring name = m_gui.GetElementName(element->getID(), false);
        irr::gui::IGUIElement* parent = element->getParent();
        // A top-level element with no parent is reported with "" as its parent name.
        const std::wstring parentName =
            parent != nullptr ? m_gui.GetElementName(parent->getID(), false) : L"";
        return m_callback(std::wstring_view(name), m_gui.GetElementType(element),
                          std::wstring_view(parentName), m_userData);
    }

private:
    Graphics::GUI::CGuiManager& m_gui;
    // LuaStackFunction<bool> converts the script's return value to bool, which Visit hands
    // straight back to the walker.
    LuaPlus::LuaStackFunction<bool> m_callback;
    const LuaStackObject& m_userData;
};

void forEachControl(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
{
    Graphics::GUI::CGuiManager& gui = GetGui();
    CScriptElementVisitor visitor(gui, callback, userData);
    gui.ForEachElement(visitor, nullptr);
}

} // namespace

void RegisterIGraphicsGuiControls(CScriptMetaTable& table)
{
    table.RegisterHelper("createCheckbox", &createCheckbox);
    // Reading a check box goes through the element-properties part of the manager, while setting
    // it calls the manager itself.
    table.RegisterMethod<TheElementProperties, Control>("getCheckbox",
                                                        &CGuiElementProperties::IsCheckBoxChecked);
    table.RegisterMethod<TheGui, Control>("setCheckbox", &CGuiManager::SetCheckBoxChecked);
    table.RegisterHelper("controlExists", &controlExists);
    table.RegisterMethod<TheGui, Control>("controlType", &CGuiManager::GetElementType);
    table.RegisterHelper("getControlFocus", &getControlFocus);
    table.RegisterHelper("setControlFocus", &setControlFocus);
    table.RegisterHelper("getControlAtPoint", &getControlAtPoint);
    table.RegisterHelper("getControlParentId", &getControlParentId);
    table.RegisterHelper("getControlChildIds", &getControlChildIds);
    table.RegisterHelper("changeControlId", &changeControlId);
    table.RegisterHelper("getGuiParent", &getGuiParent);
    table.RegisterHelper("setGuiParent", &setGuiParent);
    table.RegisterHelper("removeControl", &removeControl);
    table.RegisterHelper("removeChildren", &removeChildren);
    table.RegisterHelper("forEachControl", &forEachControl);
}
