/*
 * Reads a save-mode argument: only a string naming a known mode passes, and anything else raises
 * an argument error that shows the value.
 */
#include "script_api/core/SaveModeArgument.h"

#include "core/foundation/StringConversion.h"
#include "core/foundation/TextUtilities.h"
#include "core/io/ArchiveHandle.h"

SaveMode LuaPlus::ScriptArg<SaveMode>::Get(lua_State* L, int index)
{
    SaveMode mode;
    size_t size = 0;
    const char* text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &size) : nullptr;
    if (text != nullptr)
        mode.assign(text, size);
    // A NUL inside would end the name early: the whole text must be a mode.
    if (text != nullptr && mode.find('\0') == std::string::npos &&
        Misc::Serialization::IsSaveMode(mode.c_str()))
        return mode;
    // A string is shown quoted with its control characters escaped, and any other value by its
    // type name, such as "a nil".
    const std::string shown =
        text != nullptr
            ? "\"" + Misc::Text::WideToUtf8(EscapeControlCharacters(Misc::Text::Utf8ToWide(mode))) + "\""
            : std::string("a ") + luaL_typename(L, index);
    // The position reported is index minus 1, so stack slot 3 is reported as argument 2.
    throw ScriptArgumentError("Unknown save mode for argument " + std::to_string(index - 1) + ": " + shown +
                              " (COMPRESSED, BINARY, UTF8, UTF16, UTF16LE, UTF16BE or ANSI)");
}
