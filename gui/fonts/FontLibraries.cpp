/*
 * Opens fontconfig and FreeType at run time and resolves every listed entry point, once per
 * process. The table is handed out only when every symbol was found.
 */
#include "gui/fonts/FontLibraries.h"

#include "platform/DynamicLibrary.h"

namespace FontLibraries
{

namespace
{

struct SLoaded
{
    Platform::CDynamicLibrary fontconfig;
    Platform::CDynamicLibrary freetype;
    SFunctions functions;
    bool complete = false;

    SLoaded()
    {
        // If either library is missing, complete stays false and every pointer stays null.
        if (!fontconfig.Open("libfontconfig.so.1") || !freetype.Open("libfreetype.so.6"))
            return;
        complete = true;
// Names starting with Fc are looked up in fontconfig and all others in FreeType. A missing symbol
// clears complete, while the remaining names are still resolved.
#define HALVANE_FONT_LIBRARY_RESOLVE(name)                                                                   \
    functions.name = reinterpret_cast<decltype(functions.name)>(                                             \
        (#name[0] == 'F' && #name[1] == 'c' ? fontconfig : freetype).GetSymbol(#name));                      \
    complete = complete && functions.name != nullptr;
        HALVANE_FONT_LIBRARY_FUNCTIONS(HALVANE_FONT_LIBRARY_RESOLVE)
#undef HALVANE_FONT_LIBRARY_RESOLVE
    }
};

} // namespace

const SFunctions* Get()
{
    // Never unloaded: nothing of the libraries runs at the process's exit.
    static const SLoaded* const loaded = new SLoaded;
    return loaded->complete ? &loaded->functions : nullptr;
}

} // namespace FontLibraries
