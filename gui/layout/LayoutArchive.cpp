/*
 * Reads layout keys and values so that any value that fails to read stops the load with an error
 * naming the method and key, and turns screen-fraction rectangles into pixels.
 */
#include "gui/layout/LayoutArchive.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/DataBag.h"
#include "gui/base/ScreenCoordinates.h"

namespace Graphics::GUI::Layout
{

void Require(bool read, const char* key, const wchar_t* method)
{
    // The key arrives as UTF-8 and is widened to fit the wide format string.
    if (!read)
        throw Misc::Error::CKVOError::Format(L"[CGuiManager::%s] Invalid value for key:%s", method,
                                             Misc::Text::Utf8ToWide(key).c_str());
}

void ReadKeyFloats(Misc::Serialization::IArchive& archive, const char* key, float* values, size_t count,
                   const wchar_t* method)
{
    archive.ExpectToken(key);
    // With count 0 only the key is expected; a failure stops at that float, leaving the earlier
    // ones written.
    for (size_t i = 0; i < count; ++i)
        Require(archive.ReadFloat(values[i]), key, method);
}

bool UsesRelativeCoordinates(Misc::Serialization::IArchive& archive)
{
    // Starts false, so an archive without the attribute reads as pixels.
    bool relative = false;
    archive.GetDataBag().GetBool(L"useRelativeCoordinates", relative);
    return relative;
}

CRect ToPixels(const CRect& rect, uint32_t screenWidth, uint32_t screenHeight)
{
    // CScreenRect applies the screen rule; only its corners are copied back.
    const CScreenRect pixels(rect, screenWidth, screenHeight);
    return CRect(pixels.x1, pixels.y1, pixels.x2, pixels.y2);
}

} // namespace Graphics::GUI::Layout
