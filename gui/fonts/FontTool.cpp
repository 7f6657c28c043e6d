/*
 * Builds Irrlicht bitmap fonts from the system's outline fonts. It lists font families by
 * character set through fontconfig, renders every usable character of one family with FreeType
 * into one or more images, and writes those images with an XML description. CFontTool keeps the
 * listed names, the built images, their textures and the character-to-area map between calls. The
 * order of calls is SelectCharacterSet (the constructor selects the first set), then BuildFont on
 * an index into that list, then SaveFont. BuildFont measures and places every glyph before it
 * creates any image, then renders each glyph a second time into its place.
 */
#include "gui/fonts/FontTool.h"

#include "core/foundation/StringConversion.h"
#include "core/io/SaveFile.h"
#include "gui/fonts/FontLibraries.h"
#include "irrlicht/IrrlichtFile.h"

#include <IFileSystem.h>
#include <IImage.h>
#include <ILogger.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include <IXMLWriter.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <memory>
#include <set>

namespace irr
{

namespace
{

// Releases Irrlicht's view of a file when its owner goes.
struct SDropWriteFile
{
    void operator()(io::IWriteFile* file) const { file->drop(); }
};

// The character sets offered, in order. Each lists the fonts that
// fontconfig says cover its language; "All Available" lists every font and
// "Symbol" the fonts that cover no Latin text.
struct SCharacterSet
{
    const wchar_t* name;
    const char* language; // null: no language filter
};

// Indexes into this table are the character set indexes callers pass, so the order of entries
// matters.
const SCharacterSet kCharacterSets[] = {
    {L"ANSI", "en"},
    {L"All Available", nullptr},
    {L"OEM", "en"},
    {L"Baltic", "lt"},
    {L"Chinese Simplified", "zh-cn"},
    {L"Chinese Traditional", "zh-tw"},
    {L"Eastern European", "pl"},
    {L"Greek", "el"},
    {L"Hangul", "ko"},
    {L"Macintosh", "en"},
    {L"Russian", "ru"},
    {L"Japanese", "ja"},
    {L"Symbol", nullptr},
    {L"Turkish", "tr"},
    {L"Vietnamese", "vi"},
    {L"Johab", "ko"},
    {L"Arabic", "ar"},
    {L"Hebrew", "he"},
    {L"Thai", "th"},
};
constexpr u32 kCharacterSetCount = sizeof(kCharacterSets) / sizeof(kCharacterSets[0]);
// This must stay equal to the Symbol entry's position in the table above.
constexpr u32 kSymbolCharacterSet = 12;

// The screen resolution glyphs are rendered for.
constexpr FT_UInt kDotsPerInch = 96;

// The libraries' entry points, called only once they loaded: listing a
// character set's fonts checks, and everything else works on a listed font,
// of which there is none without them.
const FontLibraries::SFunctions& Fonts()
{
    // Dereferenced without a check, because callers work on a listed font, and fonts are listed
    // only when Get() returned the table.
    return *FontLibraries::Get();
}

// Deleter for fontconfig objects: it calls the matching destroy entry through the loaded table. A
// null object is skipped, so an empty pointer never touches the library.
template <typename T, auto Release> struct SReleaser
{
    void operator()(T* object) const
    {
        if (object)
            (Fonts().*Release)(object);
    }
};
using PatternPtr =
    std::unique_ptr<FcPattern, SReleaser<FcPattern, &FontLibraries::SFunctions::FcPatternDestroy>>;
using ObjectSetPtr =
    std::unique_ptr<FcObjectSet, SReleaser<FcObjectSet, &FontLibraries::SFunctions::FcObjectSetDestroy>>;
using FontSetPtr =
    std::unique_ptr<FcFontSet, SReleaser<FcFontSet, &FontLibraries::SFunctions::FcFontSetDestroy>>;

// One FreeType library and face for one build.
class CFreeTypeFace
{
public:
    CFreeTypeFace() = default;
    // The face is released before the library that owns it.
    ~CFreeTypeFace()
    {
        if (m_face)
            Fonts().FT_Done_Face(m_face);
        if (m_library)
            Fonts().FT_Done_FreeType(m_library);
    }
    CFreeTypeFace(const CFreeTypeFace&) = delete;
    CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

    // The face is tried only once the library has started. Whatever was created before a failure
    // is left for the destructor to release.
    bool Open(const char* file, int index)
    {
        return Fonts().FT_Init_FreeType(&m_library) == 0 &&
               Fonts().FT_New_Face(m_library, file, index, &m_face) == 0;
    }
    FT_Face Get() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// What the font's matching file looks like, found by family and style.
struct SMatchedFont
{
    std::string file;
    int index = 0;
    // These defaults stay when the match reports no weight or slant, so the face counts as regular
    // and upright.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Asks fontconfig for the best scalable face of the family with the wanted weight and slant. The
// face is accepted only if one of the match's family names equals the request, ignoring case. It
// then fills matched with the file, face index, weight and slant.
bool MatchFont(const std::wstring& family, bool bold, bool italic, SMatchedFont& matched)
{
    const std::string name = Misc::Text::WideToUtf8(family);
    PatternPtr pattern(Fonts().FcPatternCreate());
    if (!pattern)
        return false;
    Fonts().FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    Fonts().FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Fonts().FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    Fonts().FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Substitution adds the configured and default properties the pattern needs before matching.
    Fonts().FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    Fonts().FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(Fonts().FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return false;
    // fontconfig always finds something; only the family asked for counts.
    bool familyFound = false;
    FcChar8* value = nullptr;
    // A face may list several family names; each index is tried until one matches or none is left.
    for (int i = 0;
         !familyFound && Fonts().FcPatternGetString(match.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
        familyFound = Fonts().FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(name.c_str())) == 0;
    if (!familyFound || Fonts().FcPatternGetString(match.get(), FC_FILE, 0, &value) != FcResultMatch)
        return false;
    matched.file = reinterpret_cast<const char*>(value);
    // If one of these lookups fails, the default stays in matched.
    Fonts().FcPatternGetInteger(match.get(), FC_INDEX, 0, &matched.index);
    Fonts().FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matched.weight);
    Fonts().FcPatternGetInteger(match.get(), FC_SLANT, 0, &matched.slant);
    return true;
}

// A rendered glyph: its ABC widths and its coverage (0-255) rows.
struct SGlyph
{
    s32 a = 0;   // underhang: from the pen to the first column
    s32 b = 0;   // width of the drawn columns
    s32 c = 0;   // overhang: from the last column to the next pen position
    s32 top = 0; // bitmap rows above the baseline
    // Bitmap height in rows; it stays 0 for a blank glyph.
    u32 rows = 0;
    std::vector<u8> coverage; // rows x b, empty for a blank glyph
};

class CGlyphRenderer
{
public:
    CGlyphRenderer(FT_Face face, bool embolden, bool oblique, bool antiAlias)
        : m_face(face), m_embolden(embolden), m_oblique(oblique), m_antiAlias(antiAlias)
    {
    }

    // False when the font has no drawable glyph for the character.
    bool Render(FT_ULong character, SGlyph& glyph) const
    {
        const FT_Int32 target = m_antiAlias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
        // FT_LOAD_NO_BITMAP skips embedded bitmap strikes, so the outline is loaded and can be
        // emboldened, slanted and rendered at the size asked for.
        if (Fonts().FT_Load_Char(m_face, character, FT_LOAD_NO_BITMAP | target) != 0)
            return false;
        FT_GlyphSlot slot = m_face->glyph;
        // The synthetic styles change the outline before rendering, so they show in the bitmap.
        if (m_embolden)
            Fonts().FT_GlyphSlot_Embolden(slot);
        if (m_oblique)
            Fonts().FT_GlyphSlot_Oblique(slot);
        if (Fonts().FT_Render_Glyph(slot, m_antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return false;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The advance is in 26.6 fixed point; adding 32 before the shift rounds it to the nearest
        // pixel. Example: 672 (10.5 px) becomes 11.
        const s32 advance = static_cast<s32>((slot->advance.x + 32) >> 6);
        // Reset so that nothing from the previous glyph carries over.
        glyph = SGlyph();
        if (bitmap.width == 0 || bitmap.rows == 0)
        {
            // Blank characters (spaces) keep their advance as an empty area.
            if (advance <= 0)
                return false;
            glyph.b = advance;
            return true;
        }
        glyph.a = slot->bitmap_left;
        glyph.b = static_cast<s32>(bitmap.width);
        // Example: bitmap_left 1, width 8 and advance 10 give a = 1, b = 8 and c = 1. The three
        // always add up to the advance.
        glyph.c = advance - glyph.a - glyph.b;
        glyph.top = slot->bitmap_top;
        glyph.rows = bitmap.rows;
        glyph.coverage.resize(static_cast<size_t>(bitmap.rows) * bitmap.width);
        for (u32 y = 0; y < bitmap.rows; ++y)
        {
            // Rows are stepped by pitch rather than width, because pitch includes the row padding
            // and carries the sign.
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (u32 x = 0; x < bitmap.width; ++x)
            {
                u8 value = 0;
                // Mono bitmaps pack 8 pixels per byte with the leftmost in the high bit. Gray ones
                // are scaled to 0-255 by num_grays, and any other pixel mode stays 0.
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    value = static_cast<u8>(bitmap.num_grays == 256 ? row[x]
                                                                    : row[x] * 255 / (bitmap.num_grays - 1));
                glyph.coverage[static_cast<size_t>(y) * bitmap.width + x] = value;
            }
        }
        return true;
    }

private:
    FT_Face m_face;
    bool m_embolden;
    bool m_oblique;
    bool m_antiAlias;
};

// Characters a bitmap font can carry: 16-bit ones (as on the platform the
// files come from) that XML can hold.
bool IsFontCharacter(FT_ULong character)
{
    // Drops the C0 and C1 control characters.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0))
        return false;
    // Keeps codes below U+FFFE and outside the surrogate block D800-DFFF.
    return character < 0xFFFE && !(character >= 0xD800 && character < 0xE000);
}

// Returns the smallest power of two at or above value. Example: 100 gives 128, and 0 or 1 give 1.
// The loop stops at 2^31, so larger values do not overflow.
u32 PowerOfTwoAtLeast(u32 value)
{
    u32 result = 1;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}

// Directories are stripped at either kind of separator, so the description names only the file.
std::wstring FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return Misc::Text::Utf8ToWide(slash == std::string::npos ? path : path.substr(slash + 1));
}

} // namespace

CFontTool::CFontTool(IrrlichtDevice* device) : m_device(device)
{
    for (const SCharacterSet& set : kCharacterSets)
        m_charsetNames.push_back(set.name);
    // Selecting set 0 fills the font list at once, so BuildFont works after construction without a
    // separate selection.
    SelectCharacterSet(0);
}

CFontTool::~CFontTool()
{
    ClearFont();
}

void CFontTool::Log(const std::string& text) const
{
    if (m_device && m_device->getLogger())
        m_device->getLogger()->log(text.c_str(), ELL_INFORMATION);
}

void CFontTool::SelectCharacterSet(u32 index)
{
    if (index >= kCharacterSetCount)
        return;
    // The list is cleared before the library check, so a failed listing leaves an empty list
    // rather than the previous set's.
    m_fontNames.clear();
    // Without the libraries no font is listed, and so none can be built.
    if (FontLibraries::Get() == nullptr)
    {
        Log("fontconfig or FreeType could not be loaded: no fonts to list.");
        return;
    }
    PatternPtr pattern(Fonts().FcPatternCreate());
    // Only the family and the languages are fetched for each font.
    ObjectSetPtr objects(Fonts().FcObjectSetBuild(FC_FAMILY, FC_LANG, nullptr));
    if (!pattern || !objects)
        return;
    // Outline fonts only: bitmap fonts cannot be drawn at any size.
    Fonts().FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (kCharacterSets[index].language)
        Fonts().FcPatternAddString(pattern.get(), FC_LANG,
                                   reinterpret_cast<const FcChar8*>(kCharacterSets[index].language));
    // With a language in the pattern, only fonts covering that language are listed.
    FontSetPtr fonts(Fonts().FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return;
    // The set drops duplicate families (one entry per style file) and sorts the names, so font
    // indexes follow alphabetical order.
    std::set<std::wstring> families;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcPattern* font = fonts->fonts[i];
        // Symbol has no language filter. Any font whose language set includes English is skipped,
        // while fonts with no language set are kept.
        if (index == kSymbolCharacterSet)
        {
            FcLangSet* languages = nullptr;
            if (Fonts().FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
                Fonts().FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("en")) !=
                    FcLangDifferentLang)
                continue;
        }
        FcChar8* family = nullptr;
        if (Fonts().FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
            families.insert(Misc::Text::Utf8ToWide(reinterpret_cast<const char*>(family)));
    }
    m_fontNames.assign(families.begin(), families.end());
}

void CFontTool::ClearFont()
{
    // The tool holds its own reference to each image and texture, and drops them here.
    for (video::IImage* image : m_images)
        image->drop();
    m_images.clear();
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    for (video::ITexture* texture : m_textures)
    {
        // Out of the driver's cache too, so rebuilding does not pile up
        // textures there.
        if (driver)
            driver->removeTexture(texture);
        texture->drop();
    }
    m_textures.clear();
    m_areas.clear();
    m_characters.clear();
}

bool CFontTool::BuildFont(u32 fontIndex, u32 charsetIndex, s32 fontSize, u32 textureWidth, u32 textureHeight,
                          bool bold, bool italic, bool antiAlias, bool alpha)
{
    // fontIndex refers to the names listed by the last SelectCharacterSet.
    if (fontIndex >= m_fontNames.size() || charsetIndex >= kCharacterSetCount)
        return false;
    // Kept for SaveFont, which writes it as each texture's hasAlpha. It is stored even if the
    // build fails later.
    m_useAlpha = alpha;
    if (fontSize < 1 || fontSize > kMaxFontSize)
    {
        Log("Font size out of range, aborting.");
        return false;
    }
    if (textureWidth < 1 || textureHeight < 1 || textureWidth > kMaxTextureSize ||
        textureHeight > kMaxTextureSize)
    {
        Log("Texture size out of range, aborting.");
        return false;
    }
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (!driver)
        return false;

    SMatchedFont matched;
    CFreeTypeFace face;
    if (!MatchFont(m_fontNames[fontIndex], bold, italic, matched) ||
        !face.Open(matched.file.c_str(), matched.index) ||
        Fonts().FT_Set_Char_Size(face.Get(), 0, static_cast<FT_F26Dot6>(fontSize) * 64, kDotsPerInch,
                                 kDotsPerInch) != 0)
        return false;
    FT_Face ft = face.Get();
    // If the face picked no charmap, Unicode is requested so the character codes walked below are
    // Unicode.
    if (ft->charmap == nullptr)
        Fonts().FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    // Styles the font file lacks are made from the regular outlines.
    const CGlyphRenderer renderer(ft, bold && matched.weight < FC_WEIGHT_DEMIBOLD,
                                  italic && matched.slant == FC_SLANT_ROMAN, antiAlias);
    // The ascender is rounded up and the descender rounded down, so the cell covers both. Example:
    // 12.2 px and -3.5 px give 13 and -4, a height of 17.
    const s32 ascent = static_cast<s32>((ft->size->metrics.ascender + 63) >> 6);
    const s32 descent = static_cast<s32>(ft->size->metrics.descender >> 6);
    const s32 height = ascent - descent;

    // The previous font is dropped only once the new face has opened and been measured, so a
    // failed match keeps the last build.
    ClearFont();
    if (height < 1)
        return false;
    // Each row needs the cell height plus one pixel of spacing.
    if (static_cast<u32>(height) + 1 > textureHeight)
    {
        Log("The font does not fit the texture size, aborting.");
        return false;
    }

    // First pass: measure and place every glyph.
    struct SPlaced
    {
        wchar_t character;
        SFontArea area;
    };
    // Placements are kept in charmap order; no image is created until every glyph has a place.
    std::vector<SPlaced> placed;
    s32 x = 0;
    s32 y = 0;
    s32 rowHeight = 0;
    u32 image = 0;
    SGlyph glyph;
    FT_UInt glyphIndex = 0;
    // A glyph index of 0 ends the walk over the charmap.
    for (FT_ULong character = Fonts().FT_Get_First_Char(ft, &glyphIndex); glyphIndex != 0;
         character = Fonts().FT_Get_Next_Char(ft, character, &glyphIndex))
    {
        // In this pass, glyphs are rendered only to measure them; the second pass renders each one
        // again to draw it.
        if (!IsFontCharacter(character) || !renderer.Render(character, glyph))
            continue;
        if (glyph.b < 1)
            continue;
        if (static_cast<u32>(glyph.b) > textureWidth)
        {
            Log("The font does not fit the texture size, aborting.");
            return false;
        }
        // The layout wraps to a new row when a glyph would cross the right edge. Each glyph is
        // followed by a 1-pixel gap.
        if (static_cast<u32>(x + glyph.b) > textureWidth)
        {
            y += rowHeight;
            x = 0;
            // When the next row would run past the image's bottom, placement starts a new image at
            // its top. Example: with height 17 every row takes 18 pixels, so a 256-pixel image
            // holds 14 rows; a 15th would start at 252 and end at 270.
            if (static_cast<u32>(y + rowHeight) > textureHeight)
            {
                ++image;
                y = 0;
                // Stop measuring as soon as the images could not be made.
                if (static_cast<uint64_t>(image) * textureHeight * textureWidth * 4 > kMaxImageBytes)
                {
                    Log("The font needs too much image memory, aborting.");
                    return false;
                }
            }
            rowHeight = 0;
        }
        SFontArea area;
        // Every area spans the full cell height, not just the glyph's own rows, so all characters
        // share one baseline.
        area.rectangle = core::rect<s32>(x, y, x + glyph.b, y + height);
        area.underhang = glyph.a;
        area.overhang = glyph.c;
        area.sourceImage = image;
        placed.push_back({static_cast<wchar_t>(character), area});
        x += glyph.b + 1;
        // Every row ends up height + 1 tall, because all cells share one height.
        rowHeight = std::max(rowHeight, height + 1);
    }
    if (placed.empty())
        return false;

    const u32 imageCount = image + 1;
    // The last image is only as tall as its used rows, rounded up to a power of two. Example: rows
    // ending at 90 give 128.
    const u32 lastHeight = PowerOfTwoAtLeast(static_cast<u32>(y + rowHeight));
    // The total counts the full-size images before the last, plus the shortened last one, at 4
    // bytes a pixel. Example: two 256-wide images, the last cut to 128 rows, take (256 + 128) *
    // 256 * 4 = 393216 bytes.
    const uint64_t bytes =
        (static_cast<uint64_t>(imageCount - 1) * textureHeight + lastHeight) * textureWidth * 4;
    if (bytes > kMaxImageBytes)
    {
        Log("The font needs too much image memory, aborting.");
        return false;
    }

    for (u32 i = 0; i < imageCount; ++i)
    {
        Log("Creating image " + std::to_string(i + 1) + " of " + std::to_string(imageCount));
        const core::dimension2d<u32> size(textureWidth, i + 1 == imageCount ? lastHeight : textureHeight);
        video::IImage* created = driver->createImage(video::ECF_A8R8G8B8, size);
        if (!created)
        {
            Log("Something went wrong, aborting.");
            // The images made so far are released, leaving the tool empty.
            ClearFont();
            return false;
        }
        // With alpha, the background is transparent white and coverage goes into the alpha
        // channel. Without alpha, the background is opaque black and coverage becomes gray levels.
        created->fill(alpha ? video::SColor(0, 255, 255, 255) : video::SColor(255, 0, 0, 0));
        m_images.push_back(created);
    }

    // Second pass: draw each glyph into its place, white on the background.
    for (const SPlaced& entry : placed)
    {
        // Areas are numbered in placement order, and the map points each character at its area.
        m_characters[entry.character] = static_cast<u32>(m_areas.size());
        m_areas.push_back(entry.area);
        // A glyph that is blank or fails to render keeps its area but draws nothing.
        if (!renderer.Render(entry.character, glyph) || glyph.coverage.empty())
            continue;
        video::IImage* target = m_images[entry.area.sourceImage];
        const core::rect<s32>& rect = entry.area.rectangle;
        // glyph.top counts the rows above the baseline, so the glyph starts ascent - top rows into
        // the cell. Example: ascent 13 and top 10 start it at row 3.
        const s32 firstRow = ascent - glyph.top;
        const s32 imageHeight = static_cast<s32>(target->getDimension().Height);
        for (u32 row = 0; row < glyph.rows; ++row)
        {
            const s32 cellRow = firstRow + static_cast<s32>(row);
            const s32 py = rect.UpperLeftCorner.Y + cellRow;
            // Rows outside the cell or outside the image are skipped.
            if (cellRow < 0 || cellRow >= height || py >= imageHeight)
                continue;
            for (s32 column = 0; column < glyph.b && column < rect.getWidth(); ++column)
            {
                // Coverage rows are glyph.b wide, the same as the area's width.
                const u8 value = glyph.coverage[static_cast<size_t>(row) * glyph.b + column];
                if (value == 0)
                    continue;
                target->setPixel(static_cast<u32>(rect.UpperLeftCorner.X + column), static_cast<u32>(py),
                                 alpha ? video::SColor(value, 255, 255, 255)
                                       : video::SColor(255, value, value, value));
            }
        }
    }

    for (video::IImage* built : m_images)
    {
        // Every image becomes a texture under the same name; ClearFont removes each one from the
        // driver's cache again.
        video::ITexture* texture = driver->addTexture("GUIFontImage", built);
        if (texture)
        {
            // The tool takes its own reference, which ClearFont drops next to the cache removal.
            texture->grab();
            m_textures.push_back(texture);
        }
    }
    return true;
}

bool CFontTool::SaveFont(const std::string& fileBase, const std::string& imageFormat)
{
    // Needs the images built by BuildFont.
    if (m_images.empty())
    {
        Log("No image data to write, aborting.");
        return false;
    }
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    io::IFileSystem* fileSystem = m_device ? m_device->getFileSystem() : nullptr;
    if (!driver || !fileSystem)
        return false;

    // Every file is written to a save file first; the old files are
    // replaced only once all of them were written whole. Irrlicht writes
    // through an adapter of each.
    std::vector<CFilePtr> saves;
    std::vector<std::unique_ptr<io::IWriteFile, SDropWriteFile>> adapters;
    // Each opened file is kept in saves and its Irrlicht adapter in adapters, so both live until
    // the function returns. Because adapters is declared later, it is destroyed first. A save that
    // fails to open still stays in saves and gives nullptr.
    const auto open = [&saves, &adapters](const std::string& path) -> io::IWriteFile*
    {
        saves.emplace_back(new CSaveFile(Misc::Text::Utf8ToWide(path)));
        auto* save = static_cast<CSaveFile*>(saves.back().get());
        if (!save->IsOk())
            return nullptr;
        adapters.emplace_back(new Graphics::CIrrlichtFile(save));
        return adapters.back().get();
    };
    std::vector<std::wstring> imageNames;
    for (size_t i = 0; i < m_images.size(); ++i)
    {
        // Images are numbered from 0 after the base. Example: base "font" and format "png" give
        // font0.png, font1.png and then font.xml.
        const std::string path = fileBase + std::to_string(i) + "." + imageFormat;
        io::IWriteFile* save = open(path);
        // Every failure returns before any Commit below.
        if (!save || !driver->writeImageToFile(m_images[i], save))
        {
            Log("Could not write " + path + ", aborting.");
            return false;
        }
        // The description names each image by its file name: the font
        // loader looks for it beside the description.
        imageNames.push_back(FileName(path));
    }

    const std::string descriptionPath = fileBase + ".xml";
    io::IWriteFile* description = open(descriptionPath);
    // The writer is created on the adapter, so the description goes through its own save file.
    io::IXMLWriter* writer = description ? fileSystem->createXMLWriter(description) : nullptr;
    if (!writer)
    {
        Log("Could not write " + descriptionPath + ", aborting.");
        return false;
    }
    writer->writeXMLHeader();
    writer->writeLineBreak();
    writer->writeElement(L"font", false, L"type", L"bitmap");
    writer->writeLineBreak();
    writer->writeLineBreak();
    for (size_t i = 0; i < imageNames.size(); ++i)
    {
        // Each image gets a Texture element with its index, its file name and the alpha choice of
        // the last build.
        writer->writeElement(L"Texture", true, L"index", std::to_wstring(i).c_str(), L"filename",
                             imageNames[i].c_str(), L"hasAlpha", m_useAlpha ? L"true" : L"false");
        writer->writeLineBreak();
    }
    writer->writeLineBreak();
    for (const auto& [character, index] : m_characters)
    {
        const SFontArea& area = m_areas[index];
        core::array<core::stringw> names;
        core::array<core::stringw> values;
        // The character is written as a one-character string.
        const wchar_t text[2] = {character, 0};
        names.push_back(L"c");
        values.push_back(text);
        // The image index, underhang and overhang are left out when they are 0.
        if (area.sourceImage != 0)
        {
            names.push_back(L"i");
            values.push_back(std::to_wstring(area.sourceImage).c_str());
        }
        const core::rect<s32>& r = area.rectangle;
        names.push_back(L"r");
        // The rectangle is written as "left, top, right, bottom", for example "10, 18, 18, 35".
        values.push_back(
            (std::to_wstring(r.UpperLeftCorner.X) + L", " + std::to_wstring(r.UpperLeftCorner.Y) + L", " +
             std::to_wstring(r.LowerRightCorner.X) + L", " + std::to_wstring(r.LowerRightCorner.Y))
                .c_str());
        if (area.underhang != 0)
        {
            names.push_back(L"u");
            values.push_back(std::to_wstring(area.underhang).c_str());
        }
        if (area.overhang != 0)
        {
            names.push_back(L"o");
            values.push_back(std::to_wstring(area.overhang).c_str());
        }
        writer->writeElement(L"c", true, names, values);
        writer->writeLineBreak();
    }
    writer->writeClosingTag(L"font");
    // The description is closed and its writer released before any file is committed.
    writer->drop();
    // Commits run only after every file has been written. A failed commit returns at once, so the
    // files after it are not committed.
    for (const CFilePtr& save : saves)
    {
        if (!static_cast<CSaveFile*>(save.get())->Commit())
        {
            Log("Could not write " + std::string(save->getFileName().c_str()) + ", aborting.");
            return false;
        }
    }
    Log("Bitmap font saved.");
    return true;
}

} // namespace irr
