/*
 * Holds the out-of-line argument code: the message for a refused number, and reading a path that
 * fails the call unless its bytes are exact UTF-8. Path bytes are scanned, the message text is
 * built during the scan, and only valid bytes are converted.
 */
#include "core/script/lua/ScriptArg.h"

#include "core/foundation/StringConversion.h"

#include <cstdio>
#include <string_view>

namespace LuaPlus
{

void RefuseNumber(int index, lua_Number number, const char* noun)
{
    char value[32];
    // %.14g keeps the message short; for example, 70000 prints as 70000 and 0.1 as 0.1.
    std::snprintf(value, sizeof value, "%.14g", number);
    throw ScriptArgumentError(std::string("Invalid ") + noun + " for argument " + std::to_string(index - 1) +
                              ": " + value);
}

ScriptPath ScriptArg<ScriptPath>::Get(lua_State* L, int index)
{
    ScriptPath path;
    if (!lua_isstring(L, index))
        return path;
    size_t size = 0;
    const char* text = lua_tolstring(L, index, &size);
    const std::string_view bytes(text, size);
    // The bytes as the message shows them: a byte that is no part of a
    // UTF-8 sequence as \xHH.
    std::string shown;
    bool exact = true;
    for (size_t at = 0; at < size;)
    {
        const auto* here = reinterpret_cast<const unsigned char*>(text + at);
        size_t length = 0;
        // Only a lone byte of 0x80 or above counts as invalid. A real U+FFFD in the text decodes
        // with length 3, and ASCII is below 0x80, so both pass.
        if (Misc::Text::DecodeUtf8(here, size - at, length) == Misc::Text::kReplacementChar && length == 1 &&
            *here >= 0x80)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", *here);
            shown += escaped;
            exact = false;
        }
        else
        {
            shown.append(text + at, length);
        }
        at += length;
    }
    if (!exact)
        throw ScriptArgumentError("The path of argument " + std::to_string(index - 1) +
                                  " is not UTF-8 text: " + shown);
    // Reached only when every byte decoded.
    static_cast<std::wstring&>(path) = Misc::Text::Utf8ToWide(bytes);
    return path;
}

} // namespace LuaPlus
