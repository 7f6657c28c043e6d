// ISkin: the GUI skin as scripts choose, edit and save it, its fonts,
// colours, sizes, texts, images, transparency and highlights. Every
// function forwards to the GUI manager's skin state.

#include "script_api/skin/ISkin.h"

#include "core/script/lua/LuaStackFunction.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "gui/manager/GuiManager.h"
#include "gui/skin/SkinManager.h"
#include "script_api/core/ColorScript.h"
#include "script_api/core/SaveModeArgument.h"
#include "script_api/core/ScriptInterface.h"
#include "script_api/core/ScriptTexts.h"
#include "script_api/graphics/IGraphicsGuiAccess.h"
#include "script_api/graphics/IGraphicsSprites.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using LuaPlus::LuaObject;
using LuaPlus::LuaStackObject;
using LuaPlus::LuaStackTable;
using LuaPlus::LuaState;

namespace
{

// The skin manager is fetched anew from the GUI on every call rather than held here.
Graphics::GUI::CSkinManager& Skins()
{
    return IGraphicsGui::GetGui().GetSkins();
}

// Calls callback(key, userData) for each key in order until one answers
// true. The keys are taken first: the callback may change the skin.
void ForEachKey(const std::vector<std::wstring>& keys, const LuaStackObject& callback,
                const LuaStackObject& userData)
{
    // The callback is wrapped to return a bool; its answer decides whether the walk goes on.
    const LuaPlus::LuaStackFunction<bool> function(callback);
    for (const std::wstring& key : keys)
    {
        // Each key is passed as a view of the copied vector's string, which stays valid whatever
        // the callback does to the skin.
        if (function(std::wstring_view(key), userData))
            return;
    }
}

bool activate(LuaState*, const std::wstring& skinName, bool copyCurrent)
{
    // The third argument is always true; scripts choose only the name and whether the current skin
    // is copied.
    return Skins().SkinActivate(skinName, copyCurrent, true);
}

void deactivate(LuaState*)
{
    Skins().DeactivateSkin();
}

bool isInitialised(LuaState*)
{
    return Skins().IsSkinInitialised();
}

std::wstring getSkinName(LuaState*)
{
    return Skins().GetSkinName();
}

bool save(LuaState*, const LuaPlus::ScriptPath& fileName, const SaveMode& mode)
{
    return Skins().SaveSkin(fileName, mode.c_str());
}

bool setFont(LuaState*, const std::wstring& fontKey, const std::wstring& fileName)
{
    return Skins().SetFont(fontKey, fileName);
}

std::wstring getFont(LuaState*, const std::wstring& fontKey)
{
    return Skins().GetFontFilename(fontKey);
}

uint32_t getFontTextureCount(LuaState*, const std::wstring& fontKey)
{
    // The font is looked up with GetFont's second argument set to true, and the count is taken
    // from that font object.
    return Graphics::GUI::CSkinManager::GetFontTextureCount(Skins().GetFont(fontKey, true));
}

LuaObject getFontTextureName(LuaState* state, const std::wstring& fontKey, uint32_t index)
{
    const std::wstring name =
        Graphics::GUI::CSkinManager::GetFontTextureName(Skins().GetFont(fontKey, true), index);
    // An empty texture name for this font and index reaches the script as nil.
    return EmptyAsNil(state, name);
}

uint32_t getNumberOfFonts(LuaState*)
{
    return static_cast<uint32_t>(Skins().GetFontFiles().size());
}

void forEachFont(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
{
    std::vector<std::wstring> keys;
    for (const auto& entry : Skins().GetFontFiles())
        keys.push_back(entry.first);
    ForEachKey(keys, callback, userData);
}

// A slot number; one outside 0 to 2^32 - 1 (or not a number) names no slot
// instead of wrapping onto one, and the skin ignores it.
uint32_t ToSlot(double number)
{
    // The check comes before the cast because converting an out-of-range double to unsigned is
    // undefined. For example, -1, NaN and 4294967296 all give UINT32_MAX, while 3.7 gives 3.
    if (!(number >= 0.0 && number < 4294967296.0))
        return UINT32_MAX;
    return static_cast<uint32_t>(number);
}

// A size as the skin holds it; not a number gives 0.
int32_t ToSkinSize(double number)
{
    constexpr double kLimit = Graphics::GUI::CSkinManager::kMaxSkinSize;
    // NaN is tested first because std::clamp lets NaN through and its cast to int is undefined.
    if (std::isnan(number))
        return 0;
    // The value is truncated toward zero, then bounded. For example, 12.9 gives 12, -3.5 gives -3,
    // and 1e12 gives kMaxSkinSize.
    return static_cast<int32_t>(std::clamp(std::trunc(number), -kLimit, kLimit));
}

// Indices arrive as doubles so that ToSlot, not the argument converter, decides what an
// out-of-range value means.
CColor getColor(LuaState*, double index)
{
    return Skins().GetSkinColor(ToSlot(index));
}

void setColor(LuaState*, double index, const CColor& color)
{
    Skins().SetSkinColor(ToSlot(index), color);
}

int32_t getSize(LuaState*, double index)
{
    return Skins().GetSkinSize(ToSlot(index));
}

void setSize(LuaState*, double index, double size)
{
    Skins().SetSkinSize(ToSlot(index), ToSkinSize(size));
}

std::wstring getText(LuaState*, double index)
{
    return Skins().GetSkinText(ToSlot(index));
}

void setText(LuaState*, double index, const std::wstring& text)
{
    Skins().SetSkinText(ToSlot(index), text);
}

uint32_t getImageCount(LuaState*)
{
    return Skins().GetSkinImageCount();
}

bool setImage(LuaState*, const std::wstring& imageId, const std::wstring& textureFile,
              const LuaStackTable& frames, uint32_t frameTime)
{
    // The frames table is turned into rectangles by the GUI graphics reader before the skin sees
    // it; frameTime goes through unchanged.
    return Skins().SetSkinImage(imageId, textureFile, IGraphicsGui::ReadFrameRectangles(frames), frameTime);
}

LuaObject getImage(LuaState* state, const std::wstring& imageId)
{
    const std::wstring file = Skins().GetSkinImage(imageId);
    // An image id with no file gives an empty name, which reaches the script as nil.
    return EmptyAsNil(state, file);
}

void clearImage(LuaState*, const std::wstring& imageId)
{
    Skins().ClearSkinImage(imageId);
}

void clearAllImages(LuaState*)
{
    Skins().ClearAllSkinImages();
}

void forEachImage(LuaState*, const LuaStackObject& callback, const LuaStackObject& userData)
{
    Graphics::GUI::CSkinManager& skins = Skins();
    // Without an initialised skin the callback is never called.
    if (!skins.IsSkinInitialised())
        return;
    std::vector<std::wstring> ids;
    // GetSkinImageIds may return null. The id list then stays empty and ForEachKey calls nothing.
    if (const auto* images = skins.GetSkinImageIds())
    {
        for (const auto& entry : *images)
            ids.push_back(entry.first);
    }
    ForEachKey(ids, callback, userData);
}

void setGuiAlpha(LuaState*, float alpha, bool relative)
{
    // The script's relative flag goes in inverted, so relative=true passes false.
    Skins().SetGuiAlpha(alpha, !relative);
}

bool areHighlightsEnabled(LuaState*)
{
    return Skins().AreSkinHighlightsEnabled();
}

void enableHighlights(LuaState*, bool enabled)
{
    Skins().EnableSkinHighlights(enabled);
}

// Every entry is a helper, with no RegisterMethod, because no function takes a per-object
// argument; each works on the one active skin.
void RegisterISkinFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("activate", &activate);
    table.RegisterHelper("deactivate", &deactivate);
    table.RegisterHelper("isInitialised", &isInitialised);
    table.RegisterHelper("getSkinName", &getSkinName);
    table.RegisterHelper("save", &save);
    table.RegisterHelper("setFont", &setFont);
    table.RegisterHelper("getFont", &getFont);
    table.RegisterHelper("getFontTextureCount", &getFontTextureCount);
    table.RegisterHelper("getFontTextureName", &getFontTextureName);
    table.RegisterHelper("getNumberOfFonts", &getNumberOfFonts);
    table.RegisterHelper("forEachFont", &forEachFont);
    table.RegisterHelper("getColor", &getColor);
    table.RegisterHelper("setColor", &setColor);
    table.RegisterHelper("getSize", &getSize);
    table.RegisterHelper("setSize", &setSize);
    table.RegisterHelper("getText", &getText);
    table.RegisterHelper("setText", &setText);
    table.RegisterHelper("getImageCount", &getImageCount);
    table.RegisterHelper("setImage", &setImage);
    table.RegisterHelper("getImage", &getImage);
    table.RegisterHelper("clearImage", &clearImage);
    table.RegisterHelper("clearAllImages", &clearAllImages);
    table.RegisterHelper("forEachImage", &forEachImage);
    table.RegisterHelper("setGuiAlpha", &setGuiAlpha);
    table.RegisterHelper("areHighlightsEnabled", &areHighlightsEnabled);
    table.RegisterHelper("enableHighlights", &enableHighlights);
}

} // namespace

void RegisterISkin(LuaPlus::LuaState* state)
{
    // The table is published to scripts as ISkin, filled by this file's single registrar.
    PublishScriptInterface(state, "ISkin", {&RegisterISkinFunctions});
}
