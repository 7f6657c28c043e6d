/*
 * Keeps the GUI environment's skin and fonts. It picks one of Irrlicht's built-in skins or the own
 * CSkinImpl, and either copies the old skin's fonts, icons, sizes, colours and texts or clears the
 * registered fonts. It writes and reads skin bodies as Fonts, Labels, Sizes and Colors blocks,
 * plus an Extensions block when the own skin is current. Fonts are found through the application's
 * files, loaded once per path with CBitmapFontLoader, and registered under keys; decimal keys also
 * set the skin's font slots. The manager holds a reference on the environment and on each
 * registered font other than the built-in one, which SetEnvironment, SetFont and ClearFonts must
 * keep paired.
 */
#include "gui/skin/SkinManager.h"

#include "core/app/Application.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/foundation/Singleton.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/FileSystem.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/File.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "gui/fonts/BitmapFontLoader.h"
#include "gui/base/GuiColorConversion.h"
#include "gui/sprites/GuiKVOSpriteBank.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIFontBitmap.h>
#include <IGUISkin.h>
#include <IGUISpriteBank.h>
#include <ITexture.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::GUI
{

namespace
{

using namespace irr;

// Slot names as skin files write them.
const char* const kFontKeys[CSkinImpl::kFontCount] = {"-defaultFont", "-buttonFont", "-windowFont",
                                                      "-menuFont", "-tooltipFont"};
// As in the other key tables, entry i is the key for the skin slot whose enum value is i, since
// the getters and setters cast the index straight to Irrlicht's enum. Reordering an array changes
// which slot a key in a file sets.
const char* const kTextKeys[CSkinImpl::kTextCount] = {
    "-MessageBoxOkay",    "-MessageBoxCancel",     "-MessageBoxYes",        "-MessageBoxNo",
    "-WindowButtonClose", "-WindowButtonMaximize", "-WindowButtonMinimize", "-WindowButtonRestore"};
// Only the first kFileSizeCount size slots are written to or read from files; CreateSkin's copy
// covers every slot.
const char* const kSizeKeys[CSkinImpl::kFileSizeCount] = {
    "-ScrollBarSize",    "-MenuHeight",  "-WindowButtonWidth", "-CheckBoxWidth", "-MessageBoxWidth",
    "-MessageBoxHeight", "-ButtonWidth", "-ButtonHeight",      "-TextDistanceX", "-TextDistanceY"};
// Colours likewise stop at kFileColorCount in files, while SetGuiAlpha and the copy in CreateSkin
// run over every colour slot.
const char* const kColorKeys[CSkinImpl::kFileColorCount] = {
    "-3DDarkShadow",      "-3DShadow",      "-3DFace",         "-3DHighlight",     "-3DLight",
    "-ActiveBorder",      "-ActiveCaption", "-AppWorkspace",   "-ButtonText",      "-GrayText",
    "-Highlight",         "-HighlightText", "-InactiveBorder", "-InactiveCaption", "-ToolTip",
    "-ToolTipBackground", "-ScrollBar",     "-Window",         "-WindowSymbol",    "-Icon",
    "-IconHighlight"};

// The oldest skin body that is read in full; older ones only set the alpha.
constexpr uint32_t kCurrentSkinVersion = FileVersion::kGuiElementLinks;

// A byte value from a scaled component, held to 0-255 (not a number: 0).
u32 ToByte(double scaled)
{
    // The negated test catches NaN as well as negatives. For example, alpha 1.2 scaled to 306
    // gives 255 and alpha -0.1 gives 0.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    // Truncates rather than rounds: 0.5 times 255 is 127.5 and gives 127.
    return static_cast<u32>(scaled);
}

// The key as the integer it spells when it is the canonical decimal text
// of one ("0", "7", "-1"; not "02" or "+1").
bool ParseDecimalKey(const std::wstring& key, long long& value)
{
    // Twenty characters hold any long long in decimal with its sign, so a longer key cannot be a
    // slot number.
    if (key.empty() || key.size() > 20)
        return false;
    // Reset first so that an out-of-range value, which wcstoll reports through errno, is not
    // confused with an earlier error.
    errno = 0;
    wchar_t* end = nullptr;
    value = std::wcstoll(key.c_str(), &end, 10);
    if (errno != 0 || end != key.c_str() + key.size())
        return false;
    // The round trip rejects forms wcstoll accepts: "02" reads as 2 but prints as "2", and "+1" or
    // " 1" print as "1", so none of them counts as decimal.
    return std::to_wstring(value) == key;
}

Misc::CLogger* Logger()
{
    return Misc::Singleton::CSingleton<Misc::CLogger>::Instance();
}

} // namespace

CSkinManager::CSkinManager(const CApplication* application) : m_application(application) {}

CSkinManager::~CSkinManager()
{
    // Drops the registered fonts and the hold on the environment through the same path as a change
    // of environment.
    SetEnvironment(nullptr);
}

void CSkinManager::SetEnvironment(gui::IGUIEnvironment* environment)
{
    // Setting the same environment again keeps the fonts and caches as they are.
    if (environment == m_environment)
        return;
    // Fonts are dropped while the old environment is still held, before its reference goes.
    ClearFonts();
    // The new environment is grabbed before the old one is dropped, the usual order for swapping
    // reference-counted pointers.
    if (environment)
        environment->grab();
    if (m_environment)
        m_environment->drop();
    m_environment = environment;
    // Both caches describe fonts and files found for the old environment; they are emptied so that
    // no later lookup returns one of them.
    m_loadedFonts.clear();
    m_fontFileCache.clear();
}

void CSkinManager::SetElementNameLookup(CSkinImpl::ElementNameLookup lookup)
{
    m_elementName = std::move(lookup);
    // A current own skin gets the new lookup at once; own skins made later get it in CreateSkin.
    if (CSkinImpl* own = GetOwnSkin())
        own->SetElementNameLookup(m_elementName);
}

gui::IGUISkin* CSkinManager::CurrentSkin() const
{
    return m_environment ? m_environment->getSkin() : nullptr;
}

CSkinImpl* CSkinManager::GetOwnSkin() const
{
    gui::IGUISkin* skin = CurrentSkin();
    // Only the own skin reports a type past Irrlicht's three.
    return skin && skin->getType() >= gui::EGST_UNKNOWN ? dynamic_cast<CSkinImpl*>(skin) : nullptr;
}

bool CSkinManager::IsSkinInitialised() const
{
    gui::IGUISkin* skin = CurrentSkin();
    // True only for a skin reporting exactly EGST_UNKNOWN, whereas GetOwnSkin accepts any type
    // from EGST_UNKNOWN upward.
    return skin && skin->getType() == gui::EGST_UNKNOWN;
}

// Returns false only without an environment. A type at or above kSkinOwn builds a CSkinImpl around
// the old skin; any lower type indexes the built-in table.
bool CSkinManager::CreateSkin(uint32_t type, bool copy)
{
    if (!m_environment)
        return false;
    gui::IGUISkin* old = m_environment->getSkin();
    // Held across setSkin, which releases the environment's hold on it. The copy loops read from
    // it first, and the own skin is built with it.
    if (old)
        old->grab();

    gui::IGUISkin* skin = nullptr;
    if (type >= kSkinOwn)
    {
        // Made with one reference, which is dropped after setSkin has taken the environment's own.
        auto* own = new CSkinImpl(m_environment, old);
        own->SetElementNameLookup(m_elementName);
        skin = own;
    }
    else
    {
        static const gui::EGUI_SKIN_TYPE kTypes[] = {gui::EGST_WINDOWS_CLASSIC, gui::EGST_WINDOWS_METALLIC,
                                                     gui::EGST_BURNING_SKIN};
        // The built-in table has three entries, so the type must be below three to index it.
        skin = m_environment->createSkin(kTypes[type]);
    }

    // Copying needs an old skin. With copy set and no old skin, nothing is copied and the fonts
    // are kept; without copy, the registered fonts are cleared.
    if (copy && old)
    {
        for (u32 i = 0; i < gui::EGDF_COUNT; ++i)
            skin->setFont(old->getFont(static_cast<gui::EGUI_DEFAULT_FONT>(i)),
                          static_cast<gui::EGUI_DEFAULT_FONT>(i));
        for (u32 i = 0; i < gui::EGDI_COUNT; ++i)
            skin->setIcon(static_cast<gui::EGUI_DEFAULT_ICON>(i),
                          old->getIcon(static_cast<gui::EGUI_DEFAULT_ICON>(i)));
        // Every slot Irrlicht has, the ones skin files do not know included.
        for (u32 i = 0; i < gui::EGDS_COUNT; ++i)
            skin->setSize(static_cast<gui::EGUI_DEFAULT_SIZE>(i),
                          old->getSize(static_cast<gui::EGUI_DEFAULT_SIZE>(i)));
        for (u32 i = 0; i < gui::EGDC_COUNT; ++i)
            skin->setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i),
                           old->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i)));
        for (u32 i = 0; i < gui::EGDT_COUNT; ++i)
            skin->setDefaultText(static_cast<gui::EGUI_DEFAULT_TEXT>(i),
                                 old->getDefaultText(static_cast<gui::EGUI_DEFAULT_TEXT>(i)));
    }
    else if (!copy)
        ClearFonts();

    m_environment->setSkin(skin);
    skin->drop();
    if (old)
        old->drop();
    // Every skin change ends at full alpha, so colours copied from a faded skin come back opaque.
    SetGuiAlpha(1.0f, true);
    return true;
}

bool CSkinManager::SkinActivate(const std::wstring& name, bool copyCurrent, bool loadFile)
{
    // Any name other than the three built-in ones, the empty name included, selects the own skin.
    uint32_t type = kSkinOwn;
    if (name == L"CLASSIC")
        type = kSkinClassic;
    else if (name == L"METALLIC")
        type = kSkinMetallic;
    else if (name == L"BURN")
        type = kSkinBurning;
    // Fails only when there is no environment; the name is then left as it was.
    if (!CreateSkin(type, copyCurrent))
        return false;
    m_skinName = name;
    // A built-in skin, a call with loadFile false, or a missing application ends here with the
    // skin already active.
    if (type != kSkinOwn || !loadFile || !m_application)
        return true;

    // OpenFile hands back a reference that the deleter drops when the function returns, whatever
    // path it takes.
    const std::unique_ptr<IFile, void (*)(IFile*)> file(m_application->OpenFile(name, {L".kvoskin"}),
                                                        [](IFile* opened)
                                                        {
                                                            if (opened)
                                                                opened->drop();
                                                        });
    // No such file still leaves the own skin active, and the result is true.
    if (!file)
        return true;
    Logger()->Write(Logger()->GetSystemLevel(), false, L"[CGuiManager::SkinActivate] Loading %s...",
                    file->GetPath().c_str());
    // The archive is checked against this manager's type name and minimum version, and the body is
    // read only if it opened.
    Misc::Serialization::CArchiveHandle archive(file.get(), false, GetTypeName(), GetMinimumVersion());
    // A skin read from an archive finds its pictures and fonts beside it
    // there first.
    const CFileSystem::CNeighbourScope beside(m_application->GetFileSystem(), file->GetPath());
    // The neighbour scope lasts until return, so the font lookups ReadSkin makes run with a
    // neighbour folder and bypass the font file cache.
    if (archive.IsOpen())
        ReadSkin(archive);
    return true;
}

// Leaves m_skinName as it is, so a later WriteSkin writes the old name with the classic skin's
// values.
void CSkinManager::DeactivateSkin()
{
    if (!m_environment)
        return;
    ClearFonts();
    CreateSkin(kSkinClassic, false);
    SetGuiAlpha(1.0f, true);
}

bool CSkinManager::SaveSkin(const std::wstring& path, const char* mode)
{
    Logger()->Write(Logger()->GetSystemLevel(), false, L"[CGuiManager::SaveSkin] Saving %s...", path.c_str());
    return Misc::Serialization::SaveSerializable(*this, path, mode, L"CGuiManager::SaveSkin");
}

// Writes the name, then the Fonts, Labels, Sizes and Colors blocks in that order, returning false
// at the first failed write. The Extensions block follows only when the own skin is current.
bool CSkinManager::WriteSkin(Misc::Serialization::IArchive& archive)
{
    using Misc::Serialization::WriteBlock;
    const auto fonts = [&]
    {
        for (u32 i = 0; i < CSkinImpl::kFontCount; ++i)
        {
            // Slots are looked up under the keys "0", "1" and so on, the same keys ReadSkin sets.
            // A slot never set writes an empty file name.
            if (!archive.WriteKeyWString(kFontKeys[i], GetFontFilename(std::to_wstring(i))))
                return false;
        }
        return true;
    };
    const auto labels = [&]
    {
        for (u32 i = 0; i < CSkinImpl::kTextCount; ++i)
        {
            if (!archive.WriteKeyWString(kTextKeys[i], GetSkinText(i)))
                return false;
        }
        return true;
    };
    const auto sizes = [&]
    {
        for (u32 i = 0; i < CSkinImpl::kFileSizeCount; ++i)
        {
            if (!archive.WriteKeyInt(kSizeKeys[i], GetSkinSize(i)))
                return false;
        }
        return true;
    };
    const auto colors = [&]
    {
        for (u32 i = 0; i < CSkinImpl::kFileColorCount; ++i)
        {
            if (!CNamedColor(GetSkinColor(i), kColorKeys[i]).Write(archive))
                return false;
        }
        return true;
    };
    if (!archive.WriteKeyWString("-SkinName", m_skinName) || !WriteBlock(archive, "Fonts{", fonts) ||
        !WriteBlock(archive, "Labels{", labels) || !WriteBlock(archive, "Sizes{", sizes) ||
        !WriteBlock(archive, "Colors{", colors))
        return false;
    CSkinImpl* own = GetOwnSkin();
    // A built-in skin writes no Extensions block, and the write still succeeds.
    if (own == nullptr)
        return true;
    return WriteBlock(archive, "Extensions{",
                      [&]
                      {
                          return archive.WriteKeyBool("-Highlights", own->AreHighlightsEnabled()) &&
                                 WriteBlock(archive, "Images{",
                                            [&] { return own->GetOwnSpriteBank()->Write(archive); });
                      });
}

void CSkinManager::Read(Misc::Serialization::IArchive& archive)
{
    ReadSkin(archive);
}

void CSkinManager::ReadSkin(Misc::Serialization::IArchive& archive)
{
    if (!archive.IsVersionAtLeast(kCurrentSkinVersion))
    {
        ReadSkinLegacy(archive);
        return;
    }
    std::wstring name;
    // An empty name, whether found in the file or left empty when the key is absent, selects the
    // own skin in SkinActivate.
    archive.ReadKeyWString("-SkinName", name);
    m_skinName = name;
    // copyCurrent false clears the registered fonts, and loadFile false keeps the named file from
    // being read, so the blocks below alone set the skin.
    SkinActivate(name, false, false);

    using Misc::Serialization::ReadBlock;
    ReadBlock(archive, "Fonts{",
              [&]
              {
                  for (u32 i = 0; i < CSkinImpl::kFontCount; ++i)
                  {
                      std::wstring file;
                      archive.ReadKeyWString(kFontKeys[i], file);
                      // SetFont throws if the file gives no font. An empty file name finds no
                      // file, so unless a font is registered under the empty key the slot gets
                      // Irrlicht's built-in font, recorded by file name only.
                      SetFont(std::to_wstring(i), file);
                  }
              });
    ReadBlock(archive, "Labels{",
              [&]
              {
                  for (u32 i = 0; i < CSkinImpl::kTextCount; ++i)
                  {
                      std::wstring text;
                      archive.ReadKeyWString(kTextKeys[i], text);
                      SetSkinText(i, text);
                  }
              });
    ReadBlock(archive, "Sizes{",
              [&]
              {
                  for (u32 i = 0; i < CSkinImpl::kFileSizeCount; ++i)
                  {
                      int32_t value = 0;
                      archive.ReadKeyInt(kSizeKeys[i], value);
                      // SetSkinSize clamps the value to plus or minus kMaxSkinSize before it
                      // reaches the skin.
                      SetSkinSize(i, value);
                  }
              });
    ReadBlock(archive, "Colors{",
              [&]
              {
                  for (u32 i = 0; i < CSkinImpl::kFileColorCount; ++i)
                  {
                      CNamedColor color(0.0f, 0.0f, 0.0f, 0.0f, kColorKeys[i]);
                      color.Read(archive);
                      SetSkinColor(i, color);
                  }
              });

    // A body saved while the own skin was current carries its extensions,
    // whatever skin its name selects (DeactivateSkin keeps the name), so
    // the block is read wherever it is present, and a body without it is
    // complete.
    if (archive.TestToken("Extensions{", true))
        ReadExtensions(archive);
}

void CSkinManager::ReadExtensions(Misc::Serialization::IArchive& archive)
{
    using Misc::Serialization::ReadBlock;
    ReadBlock(
        archive, "Extensions{",
        [&]
        {
            bool highlights = true;
            archive.ReadKeyBool("-Highlights", highlights);
            // Null when the body's name selected a built-in skin; the highlights value is then
            // read and not used.
            CSkinImpl* own = GetOwnSkin();
            ReadBlock(
                archive, "Images{",
                [&]
                {
                    if (own)
                    {
                        own->EnableHighlights(highlights);
                        own->GetOwnSpriteBank()->LoadFromArchive(archive);
                    }
                    else
                    {
                        // A built-in skin has no images: read them past into a bank that
                        // is thrown away.
                        auto* discard = new Sprite::CGuiKVOSpriteBank(m_environment);
                        // The loader returns no texture, so reading past the images loads nothing
                        // into the driver.
                        discard->SetTextureLoader([](const std::wstring&) { return nullptr; });
                        // The holder drops the discard bank on leaving the block, also when
                        // LoadFromArchive throws.
                        const std::unique_ptr<Sprite::CGuiKVOSpriteBank, void (*)(Sprite::CGuiKVOSpriteBank*)>
                            holder(discard, [](Sprite::CGuiKVOSpriteBank* bank) { bank->drop(); });
                        discard->LoadFromArchive(archive);
                    }
                });
            if (own)
            {
                // After the images are loaded, each icon slot is bound to its image id.
                for (u32 i = 0; i < CSkinImpl::kIconCount; ++i)
                    own->BindIconImage(CSkinImpl::GetIconImageId(i));
            }
        });
}

void CSkinManager::ReadSkinLegacy(Misc::Serialization::IArchive& archive)
{
    // Bodies of this age only still set the GUI alpha; the rest is read
    // past.
    if (archive.IsVersionAtLeast(FileVersion::kSkinAlpha))
    {
        bool active = false;
        // When the body says the skin was inactive, the font and highlights keys are not present
        // and are not read.
        archive.ReadKeyBool("-IsActive", active);
        if (active)
        {
            std::wstring font;
            archive.ReadKeyWString("-Font", font);
            if (archive.IsVersionAtLeast(FileVersion::kSkinHighlights))
            {
                bool highlights = false;
                // Read only to move past it; the value is discarded.
                archive.ReadKeyBool("-Highlights", highlights);
            }
        }
        // Free key and value pairs up to each block's "}"; a key or value
        // that cannot be read makes the archive report the missing "}". Keys
        // are never empty: an empty one means the text archive stopped at a
        // character it does not take as part of a token, without moving.
        std::wstring key;
        std::wstring text;
        archive.ExpectToken("Labels{");
        while (!archive.TestToken("}"))
        {
            if (!archive.ReadWString(key) || key.empty() || !archive.ReadWString(text))
            {
                Misc::Serialization::ExpectBlockEnd(archive);
                break;
            }
        }
        archive.ExpectToken("Sizes{");
        while (!archive.TestToken("}"))
        {
            int32_t value = 0;
            if (!archive.ReadWString(key) || key.empty() || !archive.ReadInt(value))
            {
                Misc::Serialization::ExpectBlockEnd(archive);
                break;
            }
        }
        archive.ExpectToken("Colors{");
        while (!archive.TestToken("}"))
        {
            CColor color;
            if (!archive.ReadWString(key) || key.empty() || !color.Read(archive))
            {
                Misc::Serialization::ExpectBlockEnd(archive);
                break;
            }
        }
        Misc::Serialization::ReadBlock(archive, "Images{",
                                       [&]
                                       {
                                           Misc::Serialization::ReadEachBlock(
                                               archive, "Image{",
                                               [&]
                                               {
                                                   int32_t id = 0;
                                                   archive.ReadKeyInt("-Id", id);
                                                   // text serves only as scratch space; the file names
                                                   // read here are discarded.
                                                   archive.ReadKeyWString("-Filename", text);
                                               });
                                       });
    }
    // The alpha key is tested for legacy bodies of any age, including those older than kSkinAlpha.
    if (archive.TestToken("-Alpha"))
    {
        float alpha = 1.0f;
        // Applied as an absolute alpha: 0.5 gives every colour an alpha byte of 127.
        if (archive.ReadFloat(alpha))
            SetGuiAlpha(alpha, true);
    }
}

CColor CSkinManager::GetSkinColor(uint32_t index) const
{
    gui::IGUISkin* skin = CurrentSkin();
    if (!skin || index >= CSkinImpl::kFileColorCount)
        return CColor();
    const video::SColor value = skin->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(index));
    // Bytes become fractions by dividing by 255 (not through the component
    // rule, which would read a byte of 1 as a full 1.0).
    CColor color;
    // Each byte over 255: a red byte of 128 gives about 0.502, and 255 gives exactly 1.0.
    color.r = static_cast<float>(value.getRed()) / 255.0f;
    color.g = static_cast<float>(value.getGreen()) / 255.0f;
    color.b = static_cast<float>(value.getBlue()) / 255.0f;
    color.a = static_cast<float>(value.getAlpha()) / 255.0f;
    return color;
}

void CSkinManager::SetSkinColor(uint32_t index, const CColor& color)
{
    gui::IGUISkin* skin = CurrentSkin();
    if (!skin || index >= CSkinImpl::kFileColorCount)
        return;
    // To the nearest byte, as every colour of the GUI: a colour read back
    // from the skin and set again stays what it was.
    skin->setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(index), ToSColor(color));
}

int32_t CSkinManager::GetSkinSize(uint32_t index) const
{
    gui::IGUISkin* skin = CurrentSkin();
    if (!skin || index >= CSkinImpl::kFileSizeCount)
        return 0;
    return skin->getSize(static_cast<gui::EGUI_DEFAULT_SIZE>(index));
}

void CSkinManager::SetSkinSize(uint32_t index, int32_t value)
{
    gui::IGUISkin* skin = CurrentSkin();
    // Out-of-range indices and calls with no skin are ignored. Values beyond plus or minus
    // kMaxSkinSize are set at the limit.
    if (skin && index < CSkinImpl::kFileSizeCount)
        skin->setSize(static_cast<gui::EGUI_DEFAULT_SIZE>(index),
                      std::clamp(value, -kMaxSkinSize, kMaxSkinSize));
}

std::wstring CSkinManager::GetSkinText(uint32_t index) const
{
    gui::IGUISkin* skin = CurrentSkin();
    if (!skin || index >= CSkinImpl::kTextCount)
        return std::wstring();
    const wchar_t* text = skin->getDefaultText(static_cast<gui::EGUI_DEFAULT_TEXT>(index));
    // A null default text becomes an empty string.
    return text ? text : L"";
}

void CSkinManager::SetSkinText(uint32_t index, const std::wstring& text)
{
    gui::IGUISkin* skin = CurrentSkin();
    if (skin && index < CSkinImpl::kTextCount)
        skin->setDefaultText(static_cast<gui::EGUI_DEFAULT_TEXT>(index), text.c_str());
}

void CSkinManager::SetGuiAlpha(float alpha, bool absolute)
{
    gui::IGUISkin* skin = CurrentSkin();
    if (!skin)
        return;
    // Every colour the skin has, so the whole GUI fades together.
    for (u32 i = 0; i < gui::EGDC_COUNT; ++i)
    {
        const auto slot = static_cast<gui::EGUI_DEFAULT_COLOR>(i);
        const video::SColor old = skin->getColor(slot);
        // Absolute mode sets the alpha to alpha times 255, while relative mode scales each
        // colour's own alpha. An alpha of 200 with a factor of 0.5 gives 100.
        const u32 newAlpha = absolute ? ToByte(static_cast<double>(alpha) * 255.0)
                                      : ToByte(static_cast<double>(old.getAlpha()) * alpha);
        // The mask keeps the red, green and blue bytes, so only the alpha byte changes.
        skin->setColor(slot, video::SColor((newAlpha << 24) | (old.color & 0x00FFFFFFu)));
    }
}

bool CSkinManager::AreSkinHighlightsEnabled() const
{
    const CSkinImpl* own = GetOwnSkin();
    // False whenever a built-in skin is current, since only the own skin has highlights.
    return own && own->AreHighlightsEnabled();
}

void CSkinManager::EnableSkinHighlights(bool enable)
{
    if (CSkinImpl* own = GetOwnSkin())
        own->EnableHighlights(enable);
}

uint32_t CSkinManager::GetSkinImageCount() const
{
    const CSkinImpl* own = GetOwnSkin();
    return own ? own->GetOwnSpriteBank()->GetSpriteCount() : 0;
}

std::wstring CSkinManager::GetSkinImage(const std::wstring& id) const
{
    const CSkinImpl* own = GetOwnSkin();
    return own ? own->GetImageFile(id) : std::wstring();
}

bool CSkinManager::SetSkinImage(const std::wstring& id, const std::wstring& textureFile,
                                const std::vector<CRect>& rectangles, uint32_t frameTime)
{
    CSkinImpl* own = GetOwnSkin();
    return own && own->SetImage(id, textureFile, rectangles, frameTime);
}

void CSkinManager::ClearSkinImage(const std::wstring& id)
{
    if (CSkinImpl* own = GetOwnSkin())
        own->GetOwnSpriteBank()->RemoveSpriteId(id);
}

void CSkinManager::ClearAllSkinImages()
{
    if (CSkinImpl* own = GetOwnSkin())
        own->GetOwnSpriteBank()->Clear();
}

const std::map<std::wstring, uint32_t>* CSkinManager::GetSkinImageIds() const
{
    const CSkinImpl* own = GetOwnSkin();
    // Null when a built-in skin is current; otherwise it points at the own skin's bank's id map.
    return own ? &own->GetOwnSpriteBank()->GetSpriteIds() : nullptr;
}

void CSkinManager::SetApplication(const CApplication* application)
{
    m_application = application;
    // Cached lookups were made through the old application's files, so they are dropped.
    m_fontFileCache.clear();
}

// Returns either a cache entry or m_fontFileUncached, which the next uncached lookup overwrites,
// so the pointer must be used before another lookup. cached reports whether the answer came from
// the cache.
CSkinManager::SFontFile* CSkinManager::FindFontFile(const std::wstring& name, bool& cached)
{
    cached = false;
    if (!m_application || name.empty())
        return nullptr;
    // Beside a file read from an archive a name may find another file than
    // it does elsewhere: it is not answered from the cache then.
    const uint64_t generation = m_application->GetFileSystem().HasNeighbourFolder()
                                    ? 0
                                    : m_application->GetFileSystem().GetCacheGeneration();
    // Generation 0 stands for lookups beside a neighbour folder. Moving into or out of that mode,
    // or a change in the file system's cache generation, empties the cache.
    if (generation != m_fontFileGeneration)
    {
        m_fontFileCache.clear();
        m_fontFileGeneration = generation;
    }
    if (generation != 0)
    {
        const auto known = m_fontFileCache.find(name);
        if (known != m_fontFileCache.end())
        {
            cached = true;
            // A cached miss answers null without opening the file again.
            return known->second ? &*known->second : nullptr;
        }
    }
    std::optional<SFontFile> found;
    if (IFile* file = m_application->OpenFile(name))
    {
        found = SFontFile{file->getFileName().c_str(), file->GetPath()};
        file->drop();
    }
    if (generation == 0)
    {
        if (!found)
            return nullptr;
        // Lookups beside a neighbour folder are never stored in the cache, and a miss there leaves
        // m_fontFileUncached as it was.
        m_fontFileUncached = std::move(*found);
        return &m_fontFileUncached;
    }
    // Keys come from scripts: a script that makes up new ones all the time
    // does not grow this without end.
    constexpr size_t kMaximumCached = 1024;
    // Full means the whole cache is emptied, not a single entry evicted.
    if (m_fontFileCache.size() >= kMaximumCached)
        m_fontFileCache.clear();
    // Misses are stored too, as an empty optional, so a name that finds no file is not searched
    // again in the same generation.
    auto& entry = m_fontFileCache.emplace(name, std::move(found)).first->second;
    return entry ? &*entry : nullptr;
}

void CSkinManager::ForgetFontFile(const std::wstring& name)
{
    m_fontFileCache.erase(name);
}

// Tries three levels in turn: the font already on the file entry, the fonts loaded under the same
// path, then the loader on a freshly opened file.
gui::IGUIFont* CSkinManager::LoadFont(SFontFile& file)
{
    if (file.font != nullptr)
        return file.font;
    // Irrlicht keeps the fonts it has read under their paths: a font is
    // checked and read once.
    const std::string path(file.path.c_str(), file.path.size());
    const auto loaded = m_loadedFonts.find(path);
    if (loaded != m_loadedFonts.end())
        return file.font = loaded->second;
    IFile* opened = m_application != nullptr ? m_application->OpenFile(file.fullName) : nullptr;
    // A file that does not open gives null and stores nothing, so a later call tries again.
    if (opened == nullptr)
        return nullptr;
    // Checked before Irrlicht reads it; the description and its images load
    // through the engine's file system.
    std::string error;
    gui::IGUIFont* font = CBitmapFontLoader(m_environment, m_application).Load(opened, error);
    opened->drop();
    // Only fonts that loaded are remembered under their path; the loader's error text is
    // discarded.
    if (font != nullptr)
        m_loadedFonts.emplace(path, font);
    return file.font = font;
}

// Throws without an environment. A name is tried first as a file, then as a registered key, and
// otherwise Irrlicht's built-in font is returned.
gui::IGUIFont* CSkinManager::GetFont(const std::wstring& name, bool registerFont)
{
    if (!m_environment)
        throw Misc::Error::CKVOError(
            L"[CGuiManager::GetFont] Font not available. Gui manager not initialised.");
    bool cached = false;
    SFontFile* file = FindFontFile(name, cached);
    if (file != nullptr)
    {
        gui::IGUIFont* font = LoadFont(*file);
        // Retried only when the failed entry came from the cache: it is forgotten and the file
        // looked up afresh.
        if (font == nullptr && cached)
        {
            // The file may have gone since it was found: look again.
            ForgetFontFile(name);
            file = FindFontFile(name, cached);
            font = file != nullptr ? LoadFont(*file) : nullptr;
        }
        if (file != nullptr)
        {
            // With registerFont, the font is registered under the name it was asked for, with the
            // file's full name as its file.
            if (font && registerFont)
                SetFont(name, std::wstring(file->fullName));
            return font;
        }
    }
    // A name that finds no file may be a key, so GetFont("0") returns the font set for slot 0 when
    // no file named 0 exists.
    const auto registered = m_fonts.find(name);
    if (registered != m_fonts.end())
        return registered->second;
    return m_environment->getBuiltInFont();
}

bool CSkinManager::SetFont(const std::wstring& key, const std::wstring& file)
{
    long long slot = -1;
    const bool decimal = ParseDecimalKey(key, slot);
    // "-1" throws here, whereas "05" is not canonical and is kept as a plain key that leaves the
    // skin's slots alone.
    if (decimal && (slot < 0 || slot >= static_cast<long long>(CSkinImpl::kFontCount)))
        throw Misc::Error::CKVOError::Format(L"[CGuiManager::SetFont] Invalid font key:%s", key.c_str());
    // GetFont throws if there is no environment, and it falls back to the built-in font rather
    // than to null for a missing file.
    gui::IGUIFont* font = GetFont(file, false);
    if (!font)
        throw Misc::Error::CKVOError::Format(L"[CGuiManager::SetFont] Failed to load font:%s", file.c_str());
    // Held while the maps change: the font may be the one being replaced.
    font->grab();
    if (decimal)
    {
        if (gui::IGUISkin* skin = CurrentSkin())
            skin->setFont(font, static_cast<gui::EGUI_DEFAULT_FONT>(slot));
    }
    const auto old = m_fonts.find(key);
    if (old != m_fonts.end())
    {
        old->second->drop();
        m_fonts.erase(old);
    }
    m_fontFiles.erase(key);
    // The built-in font gets no reference and no entry in m_fonts, but its file name is still
    // recorded. Every other font keeps one reference here until it is replaced or ClearFonts runs.
    if (font != m_environment->getBuiltInFont())
    {
        font->grab();
        m_fonts[key] = font;
    }
    m_fontFiles[key] = file;
    // Releases the temporary hold taken above; the map's own reference remains.
    font->drop();
    return true;
}

std::wstring CSkinManager::GetFontFilename(const std::wstring& key) const
{
    const auto found = m_fontFiles.find(key);
    return found == m_fontFiles.end() ? std::wstring() : found->second;
}

std::wstring CSkinManager::GetFontKey(const gui::IGUIFont* font) const
{
    // A linear search over the registered keys. The built-in font is never stored, so it gives an
    // empty key.
    for (const auto& [key, registered] : m_fonts)
    {
        if (registered == font)
            return key;
    }
    return std::wstring();
}

void CSkinManager::ClearFonts()
{
    for (auto& [key, font] : m_fonts)
        font->drop();
    m_fonts.clear();
    m_fontFiles.clear();
}

void CSkinManager::ReadFonts(Misc::Serialization::IArchive& archive)
{
    // Each pair is a key then a file name, and SetFont may throw for either, ending the read
    // there.
    while (!archive.TestToken("}", true))
    {
        std::wstring key;
        std::wstring file;
        // A block cut off before its "}" (or an empty key, where the text
        // archive stops without moving) ends here; the caller's expected "}"
        // reports it.
        if (!archive.ReadWString(key) || key.empty() || !archive.ReadWString(file))
            return;
        // The first character of each key is dropped, so a key written as -0 sets font slot 0 and
        // -title registers the key title.
        SetFont(key.empty() ? key : key.substr(1), file);
    }
}

uint32_t CSkinManager::GetFontTextureCount(gui::IGUIFont* font)
{
    // Only bitmap fonts have a sprite bank to count; any other font type gives 0.
    if (!font || font->getType() != gui::EGFT_BITMAP)
        return 0;
    gui::IGUISpriteBank* bank = static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank();
    return bank ? bank->getTextureCount() : 0;
}

std::wstring CSkinManager::GetFontTextureName(gui::IGUIFont* font, uint32_t index)
{
    if (!font || font->getType() != gui::EGFT_BITMAP)
        return std::wstring();
    gui::IGUISpriteBank* bank = static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank();
    // An index past the bank's texture count gives an empty name rather than a lookup.
    video::ITexture* texture = bank && index < bank->getTextureCount() ? bank->getTexture(index) : nullptr;
    // The texture's path is converted from UTF-8 to a wide string.
    return texture ? Misc::Text::Utf8ToWide(texture->getName().getPath().c_str()) : std::wstring();
}

} // namespace Graphics::GUI
