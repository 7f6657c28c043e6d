#include "core/script/lua/SafeLoad.h"

#include "core/script/lua/ScriptCallDepth.h"
#include "platform/DynamicLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace LuaPlus
{

namespace
{

// lua_load of source text only: the engine's own check comes first, and
// LuaJIT refuses bytecode itself too (stock Lua 5.1, which some benchmark
// programs use, cannot be told to).
int LoadText(lua_State* L, lua_Reader reader, void* data, const char* chunkName)
{
#ifdef LUAJIT_VERSION
    return lua_loadx(L, reader, data, chunkName, "t");
#else
    return lua_load(L, reader, data, chunkName);
#endif
}

// A chunk name as messages show it.
const char* Shown(const char* chunkName)
{
    if (chunkName == nullptr)
        return "?";
    return *chunkName == '@' || *chunkName == '=' ? chunkName + 1 : chunkName;
}

// luaL_loadfile with the refusal: the file (standard input for a null
// path) is read whole; a first line starting with "#" is skipped as the
// standard loader does, keeping the line numbers.
int LoadFileChecked(lua_State* L, const char* function, const char* path)
{
    const std::string chunkName = path != nullptr ? "@" + std::string(path) : "=stdin";
    const char* shownName = path != nullptr ? path : "stdin";
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : stdin;
    if (file == nullptr)
    {
        lua_pushfstring(L, "cannot open %s: %s", shownName, std::strerror(errno));
        return LUA_ERRFILE;
    }
    std::string content;
    char block[4096];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0)
        content.append(block, read);
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    if (path != nullptr)
        std::fclose(file);
    if (failed)
    {
        lua_pushfstring(L, "cannot read %s: %s", shownName, std::strerror(readError));
        return LUA_ERRFILE;
    }

    std::string_view chunk = content;
    std::string skipped;
    if (!chunk.empty() && chunk[0] == '#')
    {
        const size_t lineEnd = chunk.find('\n');
        chunk = lineEnd == std::string_view::npos ? std::string_view() : chunk.substr(lineEnd + 1);
        if (IsPrecompiledChunk(chunk))
            return RefusePrecompiledChunk(L, function, chunkName.c_str());
        skipped = "\n" + std::string(chunk);
        chunk = skipped;
    }
    if (IsPrecompiledChunk(chunk))
        return RefusePrecompiledChunk(L, function, chunkName.c_str());
    return LoadTextChunk(L, chunk.data(), chunk.size(), chunkName.c_str());
}

// Pushes nil and the message on top (replacing it): a failed load.
int LoadFailed(lua_State* L)
{
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The chunk loaded on top, given the environment at the index when that is
// a table (as load and loadstring take one).
int Loaded(lua_State* L, int environment)
{
    if (lua_istable(L, environment))
    {
        lua_pushvalue(L, environment);
        lua_setfenv(L, -2);
    }
    return 1;
}

// loadstring (text [, chunk name [, mode [, environment]]]). The mode is
// always text.
int SafeLoadString(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    lua_settop(L, 4);
    if (IsPrecompiledChunk(std::string_view(text, size)))
    {
        RefusePrecompiledChunk(L, "loadstring", chunkName);
        return LoadFailed(L);
    }
    if (LoadTextChunk(L, text, size, chunkName) != 0)
        return LoadFailed(L);
    return Loaded(L, 4);
}

// The pieces of `load`: each from the script's reader (argument 1), kept
// alive in slot 5 while the VM reads it.
struct SReader
{
    const char* chunkName;
    bool first;
};

const char* ReadPiece(lua_State* L, void* data, size_t* size)
{
    auto& reader = *static_cast<SReader*>(data);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    BoundedCall(L, 0, 1);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 5);
    const char* piece = lua_tolstring(L, 5, size);
    if (reader.first && IsPrecompiledChunk(std::string_view(piece, *size)))
        luaL_error(L, "[load] Precompiled chunks are not accepted: %s", Shown(reader.chunkName));
    reader.first = false;
    return piece;
}

// load (reader [, chunk name [, mode [, environment]]]). The mode is always
// text.
int SafeLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    SReader reader{luaL_optstring(L, 2, "=(load)"), true};
    lua_settop(L, 5);
    if (LoadText(L, &ReadPiece, &reader, reader.chunkName) != 0)
        return LoadFailed(L);
    return Loaded(L, 4);
}

// loadfile ([file name])
int SafeLoadFile(lua_State* L)
{
    const char* path = luaL_optstring(L, 1, nullptr);
    if (LoadFileChecked(L, "loadfile", path) != 0)
        return LoadFailed(L);
    return 1;
}

// dofile ([file name])
int SafeDoFile(lua_State* L)
{
    const char* path = luaL_optstring(L, 1, nullptr);
    const int base = lua_gettop(L);
    if (LoadFileChecked(L, "dofile", path) != 0)
        lua_error(L);
    BoundedCall(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// The first file that the templates of package[field] ("path" or "cpath")
// give for the name (its "." become "/") and that can be opened. When there
// is none, pushes the list of the files tried (a searcher's answer) and
// returns false. Upvalue 1 of the searchers is the package table.
bool FindModuleFile(lua_State* L, const char* name, const char* field, std::string& found)
{
    std::string relative = name;
    for (char& c : relative)
        if (c == '.')
            c = '/';

    lua_getfield(L, lua_upvalueindex(1), field);
    const char* pathText = lua_tostring(L, -1);
    if (pathText == nullptr)
        luaL_error(L, "'package.%s' must be a string", field);
    const std::string templates = pathText;
    lua_pop(L, 1);

    std::string tried;
    size_t start = 0;
    while (start < templates.size())
    {
        size_t end = templates.find(';', start);
        if (end == std::string::npos)
            end = templates.size();
        std::string candidate = templates.substr(start, end - start);
        start = end + 1;
        if (candidate.empty())
            continue;
        for (size_t mark = candidate.find('?'); mark != std::string::npos;
             mark = candidate.find('?', mark + relative.size()))
            candidate.replace(mark, 1, relative);
        if (std::FILE* probe = std::fopen(candidate.c_str(), "r"))
        {
            std::fclose(probe);
            found = candidate;
            return true;
        }
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return false;
}

// The preload searcher of require (package.loaders[1]): package.preload
// only (the standard one also runs bytecode the program's own libraries
// carry).
int SafePreloadSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "preload");
    if (!lua_istable(L, -1))
        return luaL_error(L, "'package.preload' must be a table");
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1))
        lua_pushfstring(L, "\n\tno field package.preload['%s']", name);
    return 1;
}

// The Lua file searcher of require (package.loaders[2]).
int SafeLuaSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    std::string file;
    if (!FindModuleFile(L, name, "path", file))
        return 1;
    if (LoadFileChecked(L, "require", file.c_str()) != 0)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file.c_str(),
                          lua_tostring(L, -1));
    return 1;
}

// C modules. A library loads as the standard loaders load it and stays
// loaded for the life of the process (a module's functions may be kept
// anywhere). The script runtime's own openers are never handed out: LuaJIT's
// (luaopen_ffi, and luaopen_base or luaopen_package, which would bring the
// standard loaders back) and the engine's, reached by whatever name or
// path; nor a library that brings a Lua runtime of its own (a copy of
// LuaJIT's).
enum class EOpened
{
    kLoaded,     // the opener (or true, for "*") is on top
    kNoLibrary,  // the message is on top
    kNoFunction, // the library has no such function; the message is on top
    kRefused,    // the message is on top
};

using Platform::LoadedFileOf;

bool IsInScriptRuntime(const void* address)
{
    const void* object = LoadedFileOf(address);
    return object != nullptr && (object == LoadedFileOf(reinterpret_cast<const void*>(&lua_newstate)) ||
                                 object == LoadedFileOf(reinterpret_cast<const void*>(&InstallSafeLoaders)));
}

EOpened PushOpener(lua_State* L, const std::string& path, const std::string& symbol)
{
    const bool globalOnly = symbol == "*";
    std::string error;
    void* library = Platform::OpenForGood(path, globalOnly, error);
    if (library == nullptr)
    {
        lua_pushstring(L, !error.empty() ? error.c_str() : "the library cannot be loaded");
        return EOpened::kNoLibrary;
    }
    const void* runtime = Platform::FindSymbol(library, "lua_newstate", error);
    if (runtime != nullptr &&
        LoadedFileOf(runtime) != LoadedFileOf(reinterpret_cast<const void*>(&lua_newstate)))
    {
        lua_pushfstring(L, "[package] The library brings a Lua runtime of its own: %s", path.c_str());
        return EOpened::kRefused;
    }
    if (globalOnly)
    {
        lua_pushboolean(L, 1);
        return EOpened::kLoaded;
    }
    void* opener = Platform::FindSymbol(library, symbol.c_str(), error);
    if (opener == nullptr)
    {
        lua_pushstring(L, !error.empty() ? error.c_str() : "the function is missing");
        return EOpened::kNoFunction;
    }
    if (IsInScriptRuntime(opener))
    {
        lua_pushfstring(L, "[package] The script runtime's own %s is not given to scripts", symbol.c_str());
        return EOpened::kRefused;
    }
    lua_pushcfunction(L, reinterpret_cast<lua_CFunction>(opener));
    return EOpened::kLoaded;
}

// "luaopen_" and the module's name after any "-", its "." become "_".
std::string OpenerName(const char* name)
{
    const char* mark = std::strchr(name, '-');
    std::string opener = std::string("luaopen_") + (mark != nullptr ? mark + 1 : name);
    for (char& c : opener)
        if (c == '.')
            c = '_';
    return opener;
}

int ModuleLoadError(lua_State* L, const char* name, const std::string& file)
{
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file.c_str(),
                      lua_tostring(L, -1));
}

// The C searcher of require (package.loaders[3]).
int SafeCSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    std::string file;
    if (!FindModuleFile(L, name, "cpath", file))
        return 1;
    if (PushOpener(L, file, OpenerName(name)) != EOpened::kLoaded)
        return ModuleLoadError(L, name, file);
    return 1;
}

// The all-in-one searcher of require (package.loaders[4]): "a.b" from the
// library of "a".
int SafeCRootSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr)
        return 0;
    const std::string root(name, static_cast<size_t>(dot - name));
    std::string file;
    if (!FindModuleFile(L, root.c_str(), "cpath", file))
        return 1;
    switch (PushOpener(L, file, OpenerName(name)))
    {
    case EOpened::kLoaded:
        return 1;
    case EOpened::kNoFunction:
        lua_pushfstring(L, "\n\tno module '%s' in file '%s'", name, file.c_str());
        return 1;
    default:
        return ModuleLoadError(L, name, file);
    }
}

// package.loadlib (path, function name): a module's opener ("luaopen_...")
// or "*" (the library's symbols for the libraries loaded after it); any
// other function of a library would be called with arguments it does not
// take. Answers the function, or nil, the message and "open" or "init".
int SafeLoadLib(lua_State* L)
{
    const std::string path = luaL_checkstring(L, 1);
    const std::string symbol = luaL_checkstring(L, 2);
    EOpened opened = EOpened::kRefused;
    if (symbol == "*" || symbol.rfind("luaopen_", 0) == 0)
        opened = PushOpener(L, path, symbol);
    else
        lua_pushfstring(L, "[package.loadlib] Only a module's opener (luaopen_...) is loaded: %s",
                        symbol.c_str());
    if (opened == EOpened::kLoaded)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    lua_pushstring(L, opened == EOpened::kNoLibrary ? "open" : "init");
    return 3;
}

} // namespace

bool IsPrecompiledChunk(std::string_view chunk)
{
    if (chunk.substr(0, 3) == "\xEF\xBB\xBF")
        chunk.remove_prefix(3);
    if (!chunk.empty() && chunk[0] == '#')
    {
        // The line ends at "\n", "\r", "\r\n" or "\n\r".
        size_t next = chunk.find_first_of("\r\n");
        if (next != std::string_view::npos && next + 1 < chunk.size() &&
            (chunk[next + 1] == '\r' || chunk[next + 1] == '\n') && chunk[next + 1] != chunk[next])
            ++next;
        chunk = next == std::string_view::npos ? std::string_view() : chunk.substr(next + 1);
    }
    return !chunk.empty() && chunk[0] == LUA_SIGNATURE[0];
}

int RefusePrecompiledChunk(lua_State* L, const char* function, const char* chunkName)
{
    lua_pushfstring(L, "[%s] Precompiled chunks are not accepted: %s", function, Shown(chunkName));
    return LUA_ERRSYNTAX;
}

int LoadTextChunk(lua_State* L, const char* text, size_t size, const char* chunkName)
{
    struct SBuffer
    {
        const char* text;
        size_t size;
    } buffer{text, size};
    const lua_Reader readOnce = [](lua_State*, void* data, size_t* read) -> const char*
    {
        auto* whole = static_cast<SBuffer*>(data);
        *read = whole->size;
        whole->size = 0;
        return *read != 0 ? whole->text : nullptr;
    };
    return LoadText(L, readOnce, &buffer, chunkName);
}

void InstallSafeLoaders(lua_State* L)
{
    // The standard functions are replaced, not wrapped: none of them stays
    // where a script could find it (an upvalue, the registry, a frame of
    // the stack below a reader).
    lua_pushcfunction(L, &SafeLoadString);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, &SafeLoad);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, &SafeLoadFile);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &SafeDoFile);
    lua_setglobal(L, "dofile");

    lua_getglobal(L, "package");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, &SafeLoadLib);
        lua_setfield(L, -2, "loadlib");
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1))
        {
            const lua_CFunction searchers[] = {&SafePreloadSearcher, &SafeLuaSearcher, &SafeCSearcher,
                                               &SafeCRootSearcher};
            for (int i = 0; i < 4; ++i)
            {
                lua_pushvalue(L, -2);
                lua_pushcclosure(L, searchers[i], 1);
                lua_rawseti(L, -2, i + 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

} // namespace LuaPlus
