/*
 * Declares the table of fontconfig and FreeType entry points the font builder calls, and the
 * accessor that loads them on demand. One list macro drives both the pointer fields declared here
 * and the symbol lookups in FontLibraries.cpp. Its X parameter is applied to each name in turn, so
 * adding a name to the list adds its field and its lookup together. The library headers supply
 * only prototypes and types; every call is made through the resolved pointers.
 */
#pragma once

// fontconfig and FreeType, loaded the first time the font builder needs
// them: a program that builds no font (most of them) never maps the two
// libraries and theirs at start-up.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace FontLibraries
{

// The entry points the font builder calls.
#define HALVANE_FONT_LIBRARY_FUNCTIONS(X)                                                                    \
    X(FcConfigSubstitute)                                                                                    \
    X(FcDefaultSubstitute)                                                                                   \
    X(FcFontList)                                                                                            \
    X(FcFontMatch)                                                                                           \
    X(FcFontSetDestroy)                                                                                      \
    X(FcLangSetHasLang)                                                                                      \
    X(FcObjectSetBuild)                                                                                      \
    X(FcObjectSetDestroy)                                                                                    \
    X(FcPatternAddBool)                                                                                      \
    X(FcPatternAddInteger)                                                                                   \
    X(FcPatternAddString)                                                                                    \
    X(FcPatternCreate)                                                                                       \
    X(FcPatternDestroy)                                                                                      \
    X(FcPatternGetInteger)                                                                                   \
    X(FcPatternGetLangSet)                                                                                   \
    X(FcPatternGetString)                                                                                    \
    X(FcStrCmpIgnoreCase)                                                                                    \
    X(FT_Done_Face)                                                                                          \
    X(FT_Done_FreeType)                                                                                      \
    X(FT_Get_First_Char)                                                                                     \
    X(FT_Get_Next_Char)                                                                                      \
    X(FT_GlyphSlot_Embolden)                                                                                 \
    X(FT_GlyphSlot_Oblique)                                                                                  \
    X(FT_Init_FreeType)                                                                                      \
    X(FT_Load_Char)                                                                                          \
    X(FT_New_Face)                                                                                           \
    X(FT_Render_Glyph)                                                                                       \
    X(FT_Select_Charmap)                                                                                     \
    X(FT_Set_Char_Size)

// Holds one pointer per listed entry point, each typed as the library's own function and null
// until resolved. A caller needs a non-null result from Get() before using any field.
struct SFunctions
{
// decltype(&::name) takes the pointer type from the global prototype, so every call through a
// field is checked against the library's own signature.
#define HALVANE_FONT_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
    // Expands to one field per name, in list order.
    HALVANE_FONT_LIBRARY_FUNCTIONS(HALVANE_FONT_LIBRARY_POINTER)
#undef HALVANE_FONT_LIBRARY_POINTER
};

// The entry points, the libraries loaded on the first call (from any
// thread); null when either library or one of its entry points is missing,
// and then on every later call too.
const SFunctions* Get();

} // namespace FontLibraries
