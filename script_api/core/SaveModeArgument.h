#pragma once

// The mode a save function takes: "COMPRESSED", "BINARY" or the name of a
// text encoding ("UTF8", "UTF16", "UTF16LE", "UTF16BE", their lower-case
// forms, or "ANSI" for code-page text). Any other value would write a text
// file the script did not ask for: it is refused with
// "[IApp::saveOptions] Unknown save mode for argument 2: \"UTF-8\" (...)".

#include "core/script/lua/ScriptArg.h"

#include <string>

struct SaveMode : std::string
{
};

template <> struct LuaPlus::ScriptArg<SaveMode> : LuaPlus::ScriptArgHeld<SaveMode>
{
    static SaveMode Get(lua_State* L, int index);
};
