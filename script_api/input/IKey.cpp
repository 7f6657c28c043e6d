// IKey: named key actions on the engine's key map. Scripts bind keys to
// actions, load and save the bindings as ".kvokey" files and poll the
// actions' states once a frame; the key map follows the key events itself.

#include "script_api/input/IKey.h"

#include "core/foundation/Logger.h"
#include "core/foundation/WideFormat.h"
#include "core/script/lua/LuaStackFunction.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "graphics/engine/GraphicsEngine.h"
#include "gui/input/InputKeyMap.h"
#include "gui/manager/InputKeyMapOf.h"
#include "platform/Terminal.h"
#include "script_api/core/EngineAccess.h"
#include "script_api/core/SaveModeArgument.h"
#include "script_api/core/ScriptInterface.h"

#include <string>

using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;

namespace
{

using Graphics::GUI::CInputKeyMap;

// The key map is reached through the graphics engine's GUI manager on every call; GetGuiManager's
// result is dereferenced without a test.
CInputKeyMap& KeyMap()
{
    return Graphics::GUI::InputKeyMapOf(*GetScriptGraphicsEngine().GetGuiManager());
}

// Key codes are 16-bit: scripts' numbers keep their low bits.
uint16_t ToKeyCode(int32_t keyCode)
{
    // For example 0x10041 keeps 0x0041, and -1 becomes 0xFFFF (65535), so negative script numbers
    // wrap to high codes.
    return static_cast<uint16_t>(keyCode & 0xFFFF);
}

// A reference into the key map itself: the setters below write through it, so a change shows at
// once in polling and in the next save.
CInputKeyMap::SActionKeyCode& Binding(const std::wstring& action, int32_t index)
{
    return KeyMap().GetKeyCode(action, index);
}

// One key from the console; -1 at once when standard input is no terminal.
int32_t getch(LuaState*)
{
    return Platform::ReadKeyFromTerminal(0);
}

void clear(LuaState*)
{
    KeyMap().Clear();
}

void reset(LuaState*)
{
    KeyMap().Reset();
}

void addActionKeyCode(LuaState*, const std::wstring& action, const std::wstring& description, int32_t keyCode,
                      bool shift, bool control)
{
    // The key code is cut to 16 bits before it is stored, so getActionKeyCode may return a
    // different number than the one passed here.
    KeyMap().AddActionKeyCode(action, description, ToKeyCode(keyCode), shift, control);
}

void removeAction(LuaState*, const std::wstring& action)
{
    KeyMap().RemoveAction(action);
}

bool actionExists(LuaState*, const std::wstring& action)
{
    return KeyMap().ActionExists(action);
}

int32_t loadCodes(LuaState*, const LuaPlus::ScriptPath& fileName)
{
    // Load's count is narrowed to int32 for the script and written to the system log.
    const auto count = static_cast<int32_t>(KeyMap().Load(fileName));
    Misc::CLogger::WriteSystem(L"[IKey::loadCodes] Loaded %i key codes"_fmt, count);
    return count;
}

int32_t saveCodes(LuaState*, const LuaPlus::ScriptPath& fileName, const SaveMode& mode)
{
    // The save mode argument is parsed by the SaveMode script type before this runs; Save's result
    // is returned as an int.
    return static_cast<int32_t>(KeyMap().Save(fileName, mode));
}

// The names are copied before the first call, so the callback may change
// the map.
void forEachKeyCode(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
{
    // The wrapped callback gets each action name and the user data; a true result ends the walk
    // early, and false or nil goes on to the next name.
    const LuaPlus::LuaStackFunction<bool> call(callback);
    for (const std::wstring& action : KeyMap().GetActionNames())
    {
        if (call(std::wstring_view(action), userData))
            return;
    }
}

// Counting creates nothing: asking about a name does not make it an action.
int32_t getActionKeyCount(LuaState*, const std::wstring& action)
{
    return static_cast<int32_t>(KeyMap().CountActionKeys(action));
}

int32_t getActionKeyCode(LuaState*, const std::wstring& action, int32_t index)
{
    // The stored code is 16 bits, so the result is always within 0 to 65535.
    return Binding(action, index).keyCode;
}

void setActionKeyCode(LuaState*, const std::wstring& action, int32_t index, int32_t keyCode)
{
    Binding(action, index).keyCode = ToKeyCode(keyCode);
}

std::wstring getActionKeyCodeHex(LuaState*, const std::wstring& action, int32_t index)
{
    // At least two hex digits: code 5 gives "0x05", 0x41 gives "0x41", and 0x1B3 gives "0x1B3".
    return Misc::Text::FormatWide(0, L"0x%02X"_fmt, static_cast<uint32_t>(Binding(action, index).keyCode));
}

std::wstring getActionKeyDescription(LuaState*, const std::wstring& action, int32_t index)
{
    return Binding(action, index).description;
}

void setActionKeyDescription(LuaState*, const std::wstring& action, int32_t index,
                             const std::wstring& description)
{
    // The description goes through the key map's own check, tagged with this function's name,
    // before the binding is looked up and changed.
    Graphics::GUI::CInputKeyMap::CheckDescription(description, L"IKey::setActionKeyDescription");
    Binding(action, index).description = description;
}

bool getActionKeyShiftState(LuaState*, const std::wstring& action, int32_t index)
{
    return Binding(action, index).shift;
}

void setActionKeyShiftState(LuaState*, const std::wstring& action, int32_t index, bool shift)
{
    Binding(action, index).shift = shift;
}

bool getActionKeyControlState(LuaState*, const std::wstring& action, int32_t index)
{
    return Binding(action, index).control;
}

void setActionKeyControlState(LuaState*, const std::wstring& action, int32_t index, bool control)
{
    Binding(action, index).control = control;
}

bool isActionKeyOn(LuaState*, const std::wstring& action, int32_t index)
{
    // The state of one binding of the action; isActionOn below asks the key map about the action
    // as a whole.
    return Binding(action, index).on;
}

bool isActionKeyToggled(LuaState*, const std::wstring& action, int32_t index)
{
    return Binding(action, index).toggled;
}

bool isActionOn(LuaState*, const std::wstring& action)
{
    return KeyMap().IsActionOn(action);
}

void setActionOn(LuaState*, const std::wstring& action, bool on)
{
    // Sets the action's state directly, as if its keys had changed it; the key map's own handling
    // of key events can change it again later.
    KeyMap().SetActionOn(action, on);
}

bool isActionToggled(LuaState*, const std::wstring& action)
{
    return KeyMap().IsActionToggled(action);
}

void setActionToggled(LuaState*, const std::wstring& action, bool toggled)
{
    KeyMap().SetActionToggled(action, toggled);
}

// Each click is reported once: reading it clears it.
bool isActionClicked(LuaState*, const std::wstring& action)
{
    return KeyMap().IsActionClicked(action, true);
}

// Registers the key functions under their script names; RegisterIKey below publishes them as IKey.
void RegisterIKeyFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("getch", &getch);
    table.RegisterHelper("clear", &clear);
    table.RegisterHelper("reset", &reset);
    table.RegisterHelper("addActionKeyCode", &addActionKeyCode);
    table.RegisterHelper("removeAction", &removeAction);
    table.RegisterHelper("actionExists", &actionExists);
    table.RegisterHelper("loadCodes", &loadCodes);
    table.RegisterHelper("saveCodes", &saveCodes);
    table.RegisterHelper("forEachKeyCode", &forEachKeyCode);
    table.RegisterHelper("getActionKeyCount", &getActionKeyCount);
    table.RegisterHelper("getActionKeyCode", &getActionKeyCode);
    table.RegisterHelper("setActionKeyCode", &setActionKeyCode);
    table.RegisterHelper("getActionKeyCodeHex", &getActionKeyCodeHex);
    table.RegisterHelper("getActionKeyDescription", &getActionKeyDescription);
    table.RegisterHelper("setActionKeyDescription", &setActionKeyDescription);
    table.RegisterHelper("getActionKeyShiftState", &getActionKeyShiftState);
    table.RegisterHelper("setActionKeyShiftState", &setActionKeyShiftState);
    table.RegisterHelper("getActionKeyControlState", &getActionKeyControlState);
    table.RegisterHelper("setActionKeyControlState", &setActionKeyControlState);
    table.RegisterHelper("isActionKeyOn", &isActionKeyOn);
    table.RegisterHelper("isActionKeyToggled", &isActionKeyToggled);
    table.RegisterHelper("isActionOn", &isActionOn);
    table.RegisterHelper("setActionOn", &setActionOn);
    table.RegisterHelper("isActionToggled", &isActionToggled);
    table.RegisterHelper("setActionToggled", &setActionToggled);
    table.RegisterHelper("isActionClicked", &isActionClicked);
}

} // namespace

void RegisterIKey(LuaPlus::LuaState* state)
{
    // The table is published under the name IKey with this file's single registration function.
    PublishScriptInterface(state, "IKey", {&RegisterIKeyFunctions});
}
