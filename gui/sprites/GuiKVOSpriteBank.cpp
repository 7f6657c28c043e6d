/*
 * Keeps textures (each reference counted), frame rectangles and sprites in three parallel Irrlicht
 * arrays, where each sprite frame names a texture slot and a rectangle slot, and maps string ids
 * to sprite indices. Irrlicht's GUI draws sprites by index and time, with GetFrameNumber turning
 * elapsed milliseconds into a frame. Screen sprites are stored under fresh UUIDs, ordered by z
 * order in a draw list, and drawn while the bank is subscribed to the pre- and post-GUI draw
 * events, which it is only while at least one exists. Writing walks the id map; reading collects
 * every block before re-adding sprites through AddSpriteBankEntry. Slot indices are checked where
 * they are used.
 */
#include "gui/sprites/GuiKVOSpriteBank.h"

#include "core/app/Application.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/FileSystem.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/File.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "core/io/Uuid.h"
#include "gui/base/GuiColorConversion.h"
#include "platform/Clock.h"

#include <IGUIEnvironment.h>
#include <ITexture.h>
#include <IVideoDriver.h>

#include <cmath>
#include <limits>
#include <memory>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Sprite
{

namespace
{

using Graphics::GUI::ToSColor;
using irr::s32;
using irr::u32;
using Rect32 = irr::core::rect<s32>;

// Float to s32 toward zero, held to the s32 range; not a number gives 0.
// Rectangles come from scripts and files, so any float can arrive here.
s32 TruncateToInt(float value)
{
    // NaN is tested first because every comparison with NaN is false, so it would fall through to
    // the cast.
    if (std::isnan(value))
        return 0;
    // As a float, 2147483647.0f rounds up to 2^31, so this catches every value too large for s32:
    // 3e9 gives the s32 maximum, 3.9 gives 3 and -3.9 gives -3.
    if (value >= 2147483647.0f)
        return std::numeric_limits<s32>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<s32>::min();
    return static_cast<s32>(value);
}

Rect32 TruncateRect(const CRect& rect)
{
    // Each corner is truncated on its own and never reordered, so a rectangle with x2 < x1 stays
    // that way.
    return Rect32(TruncateToInt(rect.x1), TruncateToInt(rect.y1), TruncateToInt(rect.x2),
                  TruncateToInt(rect.y2));
}

// Width and height in 64 bits, so that extreme rectangles do not overflow.
int64_t Width(const Rect32& rect)
{
    // For example, x1 = -2147483648 and x2 = 2147483647 give 4294967295, which s32 subtraction
    // could not hold; a flipped rectangle gives a negative result.
    return static_cast<int64_t>(rect.LowerRightCorner.X) - rect.UpperLeftCorner.X;
}

int64_t Height(const Rect32& rect)
{
    return static_cast<int64_t>(rect.LowerRightCorner.Y) - rect.UpperLeftCorner.Y;
}

// Narrows the 64-bit sums and the u32 texture sizes back to s32: a texture 3000000000 pixels wide
// gives a rectangle 2147483647 wide.
s32 ClampToInt(int64_t value)
{
    if (value > std::numeric_limits<s32>::max())
        return std::numeric_limits<s32>::max();
    if (value < std::numeric_limits<s32>::min())
        return std::numeric_limits<s32>::min();
    return static_cast<s32>(value);
}

// Gives a fresh UUID on every call; it names both unnamed bank sprites and every screen sprite.
std::wstring NewUuidText()
{
    return Misc::Text::Utf8ToWide(CUuid().GetId());
}

} // namespace

// A null environment leaves m_driver null: the draw methods then return at once, and the default
// loader finds no texture, so AddSpriteBankEntry adds nothing.
CGuiKVOSpriteBank::CGuiKVOSpriteBank(irr::gui::IGUIEnvironment* environment)
    : m_driver(environment ? environment->getVideoDriver() : nullptr)
{
    if (m_driver)
        m_driver->grab();
    // The loader captures this and reads m_driver when it is called; the name goes to the driver
    // as a UTF-8 path, and the driver answers with the texture it already has or loads it.
    m_loadTexture = [this](const std::wstring& name) -> irr::video::ITexture*
    {
        if (!m_driver || name.empty())
            return nullptr;
        return m_driver->getTexture(irr::io::path(Misc::Text::WideToUtf8(name).c_str()));
    };
    // The namer does not test the texture for null; TextureName filters null out before calling
    // it.
    m_nameTexture = [](irr::video::ITexture* texture)
    { return Misc::Text::Utf8ToWide(texture->getName().getPath().c_str()); };
}

// Clear runs first, so screen sprites are unsubscribed and textures dropped while the driver is
// still held.
CGuiKVOSpriteBank::~CGuiKVOSpriteBank()
{
    Clear();
    if (m_driver)
        m_driver->drop();
}

// Differences between two of these values, taken in u32 as GetFrameNumber does, stay correct
// across the wrap as long as the two are less than about 49.7 days apart.
uint32_t CGuiKVOSpriteBank::GetApplicationTime()
{
    // The application's clock: milliseconds since start-up, narrowed last.
    return static_cast<uint32_t>(Platform::GetMilliseconds());
}

irr::video::ITexture* CGuiKVOSpriteBank::getTexture(u32 index) const
{
    // An index out of range gives null rather than failing.
    return index < m_textures.size() ? m_textures[index] : nullptr;
}

// Null is stored as well, so the slot numbers stay in step; drawing skips a null slot.
void CGuiKVOSpriteBank::addTexture(irr::video::ITexture* texture)
{
    if (texture)
        texture->grab();
    m_textures.push_back(texture);
}

// Pads with null slots up to the index: index 5 with 2 textures makes slots 2 to 5, then fills
// slot 5. The new texture is grabbed before the old one is dropped, so setting a slot to the
// texture it already holds does not release it.
void CGuiKVOSpriteBank::setTexture(u32 index, irr::video::ITexture* texture)
{
    while (index >= m_textures.size())
        m_textures.push_back(nullptr);
    if (texture)
        texture->grab();
    if (m_textures[index])
        m_textures[index]->drop();
    m_textures[index] = texture;
}

// Texture, rectangle and sprite are each appended, so the new frame's indices are the last slot of
// each array.
s32 CGuiKVOSpriteBank::addTextureAsSprite(irr::video::ITexture* texture)
{
    if (!texture)
        return -1;
    addTexture(texture);
    const auto size = texture->getOriginalSize();
    m_rectangles.push_back(Rect32(0, 0, ClampToInt(size.Width), ClampToInt(size.Height)));
    irr::gui::SGUISprite sprite;
    sprite.Frames.push_back({m_textures.size() - 1, m_rectangles.size() - 1});
    m_sprites.push_back(sprite);
    return static_cast<s32>(m_sprites.size() - 1);
}

uint32_t CGuiKVOSpriteBank::GetFrameNumber(u32 index, u32 startTime, u32 currentTime, bool loop) const
{
    // An unknown index, a sprite with no frames and a sprite with frame time 0 all show frame 0.
    if (index >= m_sprites.size())
        return 0;
    const irr::gui::SGUISprite& sprite = m_sprites[index];
    const u32 frameCount = sprite.Frames.size();
    if (sprite.frameTime == 0 || frameCount == 0)
        return 0;
    // Unsigned arithmetic: a start time after the current time wraps.
    const u32 frame = (currentTime - startTime) / sprite.frameTime;
    // With frame time 100, 4 frames, start 1000 and now 1550: 550 / 100 = 5, so looping gives 5 %
    // 4 = 1 and not looping stops at 3.
    if (loop)
        return frame % frameCount;
    return frame < frameCount - 1 ? frame : frameCount - 1;
}

Rect32 CGuiKVOSpriteBank::GetFrameRectangle(u32 index, u32 frame) const
{
    // Both the frame and its rectangle slot are checked, so a frame that names a missing rectangle
    // gives an empty rectangle of width 0.
    if (index >= m_sprites.size() || frame >= m_sprites[index].Frames.size())
        return Rect32(0, 0, 0, 0);
    const u32 rectangle = m_sprites[index].Frames[frame].rectNumber;
    return rectangle < m_rectangles.size() ? m_rectangles[rectangle] : Rect32(0, 0, 0, 0);
}

void CGuiKVOSpriteBank::draw2DSprite(u32 index, const irr::core::position2di& pos, const Rect32* clip,
                                     const irr::video::SColor& color, u32 starttime, u32 currenttime,
                                     bool loop, bool center)
{
    // Frames being non-empty makes the GetFrameNumber result a valid index, since it returns 0 or
    // a number below the frame count.
    if (index >= m_sprites.size() || m_sprites[index].Frames.empty() || !m_driver)
        return;
    const u32 frame = GetFrameNumber(index, starttime, currenttime, loop);
    const irr::gui::SGUISpriteFrame& spriteFrame = m_sprites[index].Frames[frame];
    // getSprites and getPositions let the GUI edit the arrays directly, so a frame may name a slot
    // that is missing or null; such a frame is not drawn.
    if (spriteFrame.textureNumber >= m_textures.size() || !m_textures[spriteFrame.textureNumber] ||
        spriteFrame.rectNumber >= m_rectangles.size())
        return;
    const Rect32& source = m_rectangles[spriteFrame.rectNumber];
    irr::core::position2di position = pos;
    // Centring shifts by half the source size with integer division, so a frame 33 pixels wide
    // moves 16 pixels left.
    if (center)
        position -= irr::core::position2di(source.getWidth() / 2, source.getHeight() / 2);
    // The final true makes the driver use the texture's alpha channel.
    m_driver->draw2DImage(m_textures[spriteFrame.textureNumber], position, source, clip, color, true);
}

void CGuiKVOSpriteBank::draw2DSpriteBatch(const irr::core::array<u32>& indices,
                                          const irr::core::array<irr::core::position2di>& pos,
                                          const Rect32* clip, const irr::video::SColor& color, u32 starttime,
                                          u32 currenttime, bool loop, bool center)
{
    // Entries past the end of the shorter array are ignored; every sprite in the batch gets the
    // same clip, colour and times.
    const u32 count = indices.size() < pos.size() ? indices.size() : pos.size();
    for (u32 i = 0; i < count; ++i)
        draw2DSprite(indices[i], pos[i], clip, color, starttime, currenttime, loop, center);
}

void CGuiKVOSpriteBank::draw2DSpriteInRect(u32 index, const Rect32& destination, const Rect32* clip,
                                           const irr::video::SColor& color, u32 starttime, u32 currenttime,
                                           bool loop)
{
    if (index >= m_sprites.size() || m_sprites[index].Frames.empty() || !m_driver)
        return;
    const u32 frame = GetFrameNumber(index, starttime, currenttime, loop);
    const irr::gui::SGUISpriteFrame& spriteFrame = m_sprites[index].Frames[frame];
    if (spriteFrame.textureNumber >= m_textures.size() || !m_textures[spriteFrame.textureNumber] ||
        spriteFrame.rectNumber >= m_rectangles.size())
        return;
    // The stretching draw2DImage overload takes one colour per corner; four equal colours give an
    // even tint.
    const irr::video::SColor colors[4] = {color, color, color, color};
    m_driver->draw2DImage(m_textures[spriteFrame.textureNumber], destination,
                          m_rectangles[spriteFrame.rectNumber], clip, colors, true);
}

std::wstring CGuiKVOSpriteBank::AddSpriteBankEntry(const std::wstring& id, const std::wstring& textureName,
                                                   const std::vector<CRect>& rectangles, uint32_t frameTime)
{
    // The id is erased before the texture is fetched, so when the fetch fails the id no longer
    // names any sprite.
    m_ids.erase(id);
    // An empty loader counts the same as a texture that cannot be had.
    irr::video::ITexture* texture = m_loadTexture ? m_loadTexture(textureName) : nullptr;
    if (!texture)
        return std::wstring();
    const std::wstring usedId = id.empty() ? NewUuidText() : id;

    // Each call adds a new texture slot and new rectangles, even for a texture already in the
    // bank; the texture is grabbed once for each slot.
    addTexture(texture);
    const u32 textureIndex = m_textures.size() - 1;
    irr::gui::SGUISprite sprite;
    // Three rectangles with frame time 80 give frames 0 to 2, all on this texture slot, each with
    // a new rectangle and advancing every 80 ms.
    if (!rectangles.empty())
    {
        sprite.frameTime = frameTime;
        for (const CRect& rectangle : rectangles)
        {
            m_rectangles.push_back(TruncateRect(rectangle));
            sprite.Frames.push_back({textureIndex, m_rectangles.size() - 1});
        }
    }
    else
    {
        const auto size = texture->getOriginalSize();
        m_rectangles.push_back(Rect32(0, 0, ClampToInt(size.Width), ClampToInt(size.Height)));
        sprite.Frames.push_back({textureIndex, m_rectangles.size() - 1});
        // Frame time 0 keeps GetFrameNumber on frame 0 and makes a one-shot screen sprite finish
        // after its first draw.
        sprite.frameTime = 0;
    }
    m_sprites.push_back(sprite);
    // The new sprite is always appended, so a sprite the id named before stays in the arrays but
    // can no longer be reached by this id.
    m_ids[usedId] = m_sprites.size() - 1;
    return usedId;
}

std::wstring CGuiKVOSpriteBank::AddSpriteToScreen(const std::wstring& spriteId, const CRect& rectangle,
                                                  uint32_t startFrame, bool loop, bool oneShot,
                                                  int32_t zOrder, const CColor& color, bool beforeGui,
                                                  const CRect& clip)
{
    // FindSprite gives -1 only for an unknown id; the second test catches an id whose index lies
    // past a sprite array shrunk through getSprites.
    const s32 index = FindSprite(spriteId);
    if (index < 0)
        throw Misc::Error::CKVOError::Format(
            L"[CGuiKVOSpriteBank::AddSpriteToScreen] Sprite bank id not found:%s", spriteId.c_str());
    if (static_cast<u32>(index) >= m_sprites.size())
        throw Misc::Error::CKVOError::Format(
            L"[CGuiKVOSpriteBank::AddSpriteToScreen] Screen sprite id not found:%u", static_cast<u32>(index));
    const irr::gui::SGUISprite& bankSprite = m_sprites[static_cast<u32>(index)];
    // A start frame past the end shows the last frame.
    const u32 frameCount = bankSprite.Frames.size();
    // With 4 frames, start frame 9 gives 3; with no frames, 0, and GetFrameRectangle then gives an
    // empty rectangle.
    const u32 frame = frameCount == 0 ? 0 : (startFrame < frameCount ? startFrame : frameCount - 1);

    SScreenSprite sprite;
    sprite.spriteIndex = static_cast<u32>(index);
    const Rect32 frameRect = GetFrameRectangle(sprite.spriteIndex, frame);
    const Rect32 wanted = TruncateRect(rectangle);
    sprite.destination.UpperLeftCorner = wanted.UpperLeftCorner;
    // The size test uses the float rectangle, where zero or negative width counts as none:
    // rectangle (10, 20, 0, 0) with a 32 by 16 frame gives destination (10, 20, 42, 36).
    sprite.destination.LowerRightCorner.X = rectangle.x2 > rectangle.x1
                                                ? wanted.LowerRightCorner.X
                                                : ClampToInt(wanted.UpperLeftCorner.X + Width(frameRect));
    sprite.destination.LowerRightCorner.Y = rectangle.y2 > rectangle.y1
                                                ? wanted.LowerRightCorner.Y
                                                : ClampToInt(wanted.UpperLeftCorner.Y + Height(frameRect));
    // The animation has already run for the start frame's frames.
    const uint64_t elapsed = static_cast<uint64_t>(bankSprite.frameTime) * frame;
    const uint32_t now = GetApplicationTime();
    // The product is taken in 64 bits because frame time times frame can pass u32. With frame time
    // 100 and frame 2, elapsed is 200; at now 5000 the start is 4800, so GetFrameNumber sees 200
    // ms and shows frame 2. When now is not past elapsed, the start is 0.
    sprite.startTime = now > elapsed ? static_cast<uint32_t>(now - elapsed) : 0;
    sprite.loop = loop;
    sprite.oneShot = oneShot;
    sprite.zOrder = zOrder;
    sprite.color = ToSColor(color);
    // A clip less than one pixel wide and high, as from an empty CRect, draws without clipping.
    sprite.clip = TruncateRect(clip);
    sprite.beforeGui = beforeGui;

    // A new UUID is drawn until it is unused, because emplace would not replace an existing entry
    // and would leave the id pointing at another sprite.
    std::wstring id = NewUuidText();
    while (m_screenSprites.count(id))
        id = NewUuidText();
    // Map iterators stay valid until their own entry is erased, so the draw list can hold this
    // one.
    const auto entry = m_screenSprites.emplace(id, sprite).first;
    auto position = m_drawList.begin();
    // Walks past every entry whose z order is not above the new one: for z orders 1, 3, 3, 5 a new
    // 3 goes before the 5 and is drawn after both 3s. The search is linear in the number of screen
    // sprites.
    while (position != m_drawList.end() && (*position)->second.zOrder <= zOrder)
        ++position;
    m_drawList.insert(position, entry);
    // Subscribes only when the first screen sprite arrives; while there are none, the bank
    // receives no draw events.
    if (m_screenSprites.size() == 1)
        Subscribe();
    return id;
}

bool CGuiKVOSpriteBank::ScreenSpriteExists(const std::wstring& screenSpriteId) const
{
    return m_screenSprites.count(screenSpriteId) != 0;
}

const SScreenSprite* CGuiKVOSpriteBank::FindScreenSprite(const std::wstring& screenSpriteId) const
{
    const auto found = m_screenSprites.find(screenSpriteId);
    return found == m_screenSprites.end() ? nullptr : &found->second;
}

// method names the caller in the error text.
SScreenSprite& CGuiKVOSpriteBank::GetScreenSprite(const std::wstring& id, const wchar_t* method)
{
    const auto found = m_screenSprites.find(id);
    if (found == m_screenSprites.end())
        throw Misc::Error::CKVOError::Format(L"[CGuiKVOSpriteBank::%s] Screen sprite id not found:%s", method,
                                             id.c_str());
    return found->second;
}

const SScreenSprite& CGuiKVOSpriteBank::GetScreenSprite(const std::wstring& id, const wchar_t* method) const
{
    // Shares the look-up and the error text with the non-const overload and hands the result back
    // as const.
    return const_cast<CGuiKVOSpriteBank*>(this)->GetScreenSprite(id, method);
}

CRect CGuiKVOSpriteBank::GetSpritePosition(const std::wstring& screenSpriteId, bool absolute) const
{
    const SScreenSprite& sprite = GetScreenSprite(screenSpriteId, L"GetSpritePosition");
    // The current time selects the frame shown now, so a destination without size reports that
    // frame's size.
    const u32 frame = GetFrameNumber(sprite.spriteIndex, sprite.startTime, GetApplicationTime(), sprite.loop);
    const Rect32 frameRect = GetFrameRectangle(sprite.spriteIndex, frame);
    const Rect32& destination = sprite.destination;
    CRect result(static_cast<float>(destination.UpperLeftCorner.X),
                 static_cast<float>(destination.UpperLeftCorner.Y),
                 static_cast<float>(destination.LowerRightCorner.X),
                 static_cast<float>(destination.LowerRightCorner.Y));
    // A stored destination without width or height, possible when the start frame's rectangle was
    // empty, takes the current frame's size here.
    if (destination.LowerRightCorner.X <= destination.UpperLeftCorner.X)
        result.x2 = static_cast<float>(destination.UpperLeftCorner.X + Width(frameRect));
    if (destination.LowerRightCorner.Y <= destination.UpperLeftCorner.Y)
        result.y2 = static_cast<float>(destination.UpperLeftCorner.Y + Height(frameRect));
    // On an 800 by 600 screen, destination (200, 150, 400, 300) gives (0.25, 0.25, 0.5, 0.5).
    // Without a driver, pixels are returned even when relative values are asked for.
    if (!absolute && m_driver)
    {
        const auto screen = m_driver->getScreenSize();
        // A screen without size leaves the pixels as they are.
        if (screen.Width > 0)
        {
            result.x1 /= static_cast<float>(screen.Width);
            result.x2 /= static_cast<float>(screen.Width);
        }
        if (screen.Height > 0)
        {
            result.y1 /= static_cast<float>(screen.Height);
            result.y2 /= static_cast<float>(screen.Height);
        }
    }
    return result;
}

void CGuiKVOSpriteBank::MoveSprite(const std::wstring& screenSpriteId, const CRect& rectangle)
{
    SScreenSprite& sprite = GetScreenSprite(screenSpriteId, L"MoveSprite");
    // The old size is read before the destination is overwritten: destination (10, 10, 42, 26)
    // moved to (100, 50, 0, 0) becomes (100, 50, 132, 66).
    const int64_t width = Width(sprite.destination);
    const int64_t height = Height(sprite.destination);
    const Rect32 wanted = TruncateRect(rectangle);
    sprite.destination.UpperLeftCorner = wanted.UpperLeftCorner;
    sprite.destination.LowerRightCorner.X = rectangle.x1 < rectangle.x2
                                                ? wanted.LowerRightCorner.X
                                                : ClampToInt(wanted.UpperLeftCorner.X + width);
    sprite.destination.LowerRightCorner.Y = rectangle.y1 < rectangle.y2
                                                ? wanted.LowerRightCorner.Y
                                                : ClampToInt(wanted.UpperLeftCorner.Y + height);
}

void CGuiKVOSpriteBank::ChangeSpriteColor(const std::wstring& screenSpriteId, const CColor& color)
{
    GetScreenSprite(screenSpriteId, L"ChangeSpriteColor").color = ToSColor(color);
}

void CGuiKVOSpriteBank::RemoveSprite(const std::wstring& screenSpriteId)
{
    const auto found = m_screenSprites.find(screenSpriteId);
    if (found == m_screenSprites.end())
        throw Misc::Error::CKVOError::Format(
            L"[CGuiKVOSpriteBank::RemoveSprite] Screen sprite id not found:%s", screenSpriteId.c_str());
    // The list entry goes first: list::remove compares the stored iterators with found, which
    // needs the map entry still in place.
    m_drawList.remove(found);
    m_screenSprites.erase(found);
    // Removing the last screen sprite stops the draw events.
    if (m_screenSprites.empty())
        Unsubscribe();
}

void CGuiKVOSpriteBank::RemoveAllScreenSprites()
{
    // The list is cleared before the map, so no list entry outlives the map entry it points to.
    m_drawList.clear();
    m_screenSprites.clear();
    Unsubscribe();
}

s32 CGuiKVOSpriteBank::FindSprite(const std::wstring& id) const
{
    // The index is not checked against m_sprites; callers that index with it compare it with the
    // size themselves.
    const auto found = m_ids.find(id);
    return found == m_ids.end() ? -1 : static_cast<s32>(found->second);
}

std::wstring CGuiKVOSpriteBank::GetSpriteId(uint32_t index) const
{
    // A linear scan over the ids in ascending order; the first id naming the index is returned.
    for (const auto& [id, spriteIndex] : m_ids)
    {
        if (spriteIndex == index)
            return id;
    }
    return std::wstring();
}

std::wstring CGuiKVOSpriteBank::TextureName(irr::video::ITexture* texture) const
{
    // A null texture or an empty namer gives "".
    return texture && m_nameTexture ? m_nameTexture(texture) : std::wstring();
}

std::wstring CGuiKVOSpriteBank::GetSpriteTextureName(const std::wstring& id) const
{
    const s32 index = FindSprite(id);
    // Only the first frame's texture is reported; AddSpriteBankEntry puts all of a sprite's frames
    // on one texture, but getSprites lets frames differ.
    if (index < 0 || static_cast<u32>(index) >= m_sprites.size() || m_sprites[index].Frames.empty())
        return std::wstring();
    const u32 texture = m_sprites[index].Frames[0].textureNumber;
    return texture < m_textures.size() ? TextureName(m_textures[texture]) : std::wstring();
}

bool CGuiKVOSpriteBank::RemoveSpriteId(const std::wstring& id)
{
    return m_ids.erase(id) != 0;
}

void CGuiKVOSpriteBank::Clear()
{
    // Screen sprites go first because they hold sprite indices that would name nothing once the
    // arrays are cleared.
    RemoveAllScreenSprites();
    // One drop per non-null slot, matching the single grab taken when each slot was filled.
    for (u32 i = 0; i < m_textures.size(); ++i)
    {
        if (m_textures[i])
            m_textures[i]->drop();
    }
    m_textures.clear();
    m_sprites.clear();
    m_rectangles.clear();
    m_ids.clear();
}

void CGuiKVOSpriteBank::Subscribe()
{
    using namespace Graphics::Multicast;
    // Both passes are subscribed together; DrawPass picks each sprite's pass by its beforeGui
    // flag.
    Misc::Multicast::CMulticast<CEvtGraphicsDrawPreGui>::Subscribe(
        static_cast<Misc::Multicast::CSubscriber<CEvtGraphicsDrawPreGui>*>(this), 0);
    Misc::Multicast::CMulticast<CEvtGraphicsDrawPostGui>::Subscribe(
        static_cast<Misc::Multicast::CSubscriber<CEvtGraphicsDrawPostGui>*>(this), 0);
}

void CGuiKVOSpriteBank::Unsubscribe()
{
    using namespace Graphics::Multicast;
    Misc::Multicast::CMulticast<CEvtGraphicsDrawPreGui>::Unsubscribe(
        static_cast<Misc::Multicast::CSubscriber<CEvtGraphicsDrawPreGui>*>(this));
    Misc::Multicast::CMulticast<CEvtGraphicsDrawPostGui>::Unsubscribe(
        static_cast<Misc::Multicast::CSubscriber<CEvtGraphicsDrawPostGui>*>(this));
}

bool CGuiKVOSpriteBank::OnEvent(const Graphics::Multicast::CEvtGraphicsDrawPreGui&)
{
    DrawPass(true);
    return false;
}

bool CGuiKVOSpriteBank::OnEvent(const Graphics::Multicast::CEvtGraphicsDrawPostGui&)
{
    DrawPass(false);
    return false;
}

void CGuiKVOSpriteBank::DrawPass(bool beforeGui)
{
    // One time for the whole pass: every sprite shows the same moment.
    const uint32_t now = GetApplicationTime();
    // The loop advances by hand because erasing a finished one-shot sprite removes its list
    // position; erase returns the next one.
    auto position = m_drawList.begin();
    while (position != m_drawList.end())
    {
        const auto entry = *position;
        // Sprites of the other pass are skipped and keep their place in the order.
        if (entry->second.beforeGui != beforeGui)
        {
            ++position;
            continue;
        }
        if (DrawScreenSprite(entry->second, now))
        {
            position = m_drawList.erase(position);
            // entry was copied at the top of the loop, so it still names the map entry after the
            // list node is gone.
            m_screenSprites.erase(entry);
        }
        else
            ++position;
    }
}

bool CGuiKVOSpriteBank::DrawScreenSprite(const SScreenSprite& sprite, uint32_t now)
{
    const bool clipped = sprite.clip.getWidth() >= 1 || sprite.clip.getHeight() >= 1;
    draw2DSpriteInRect(sprite.spriteIndex, sprite.destination, clipped ? &sprite.clip : nullptr, sprite.color,
                       sprite.startTime, now, sprite.loop);
    if (!sprite.oneShot)
        return false;
    // A sprite whose index has left the bank draws nothing and counts as finished, so it is
    // removed.
    if (sprite.spriteIndex >= m_sprites.size())
        return true;
    const irr::gui::SGUISprite& bankSprite = m_sprites[sprite.spriteIndex];
    // A sprite without animation has shown its one frame once drawn.
    if (bankSprite.frameTime == 0)
        return true;
    // Uses the same unsigned difference as GetFrameNumber and ignores loop: with frame time 100
    // and 4 frames, the sprite is finished once 400 ms have passed, when frame 3 has had its full
    // 100 ms.
    return (now - sprite.startTime) / bankSprite.frameTime >= bankSprite.Frames.size();
}

bool CGuiKVOSpriteBank::Write(Misc::Serialization::IArchive& archive)
{
    using Misc::Serialization::WriteBlock;
    // Only sprites named in m_ids are written, in ascending id order; a sprite no id names is not
    // saved.
    for (const auto& [id, index] : m_ids)
    {
        // An id whose index lies past the array still writes a block, with frame time 0 and no
        // frames.
        const irr::gui::SGUISprite* sprite = index < m_sprites.size() ? &m_sprites[index] : nullptr;
        const auto frames = [&]
        {
            for (u32 f = 0; sprite && f < sprite->Frames.size(); ++f)
            {
                const u32 rectangle = sprite->Frames[f].rectNumber;
                // A frame whose rectangle is missing is written as zeros.
                const Rect32 r =
                    rectangle < m_rectangles.size() ? m_rectangles[rectangle] : Rect32(0, 0, 0, 0);
                const auto frame = [&]
                {
                    return archive.WriteKeyFloats("-FrameRect", {static_cast<float>(r.UpperLeftCorner.X),
                                                                 static_cast<float>(r.UpperLeftCorner.Y),
                                                                 static_cast<float>(r.LowerRightCorner.X),
                                                                 static_cast<float>(r.LowerRightCorner.Y)});
                };
                // The first failed write returns false at once and ends Write, with the sprites
                // before it already written.
                if (!WriteBlock(archive, "Frame{", frame))
                    return false;
            }
            return true;
        };
        const auto spriteFields = [&]
        {
            // The fields must stay in the order ReadFile expects them: id, frame time, texture,
            // then the frames.
            return archive.WriteKeyWString("-Id", id) &&
                   archive.WriteKeyULong("-FrameTime", sprite ? sprite->frameTime : 0) &&
                   archive.WriteKeyWString("-Texture", GetSpriteTextureName(id)) && frames();
        };
        if (!WriteBlock(archive, "Sprite{", spriteFields))
            return false;
    }
    return true;
}

void CGuiKVOSpriteBank::Read(Misc::Serialization::IArchive& archive)
{
    // Inside a record, the sprites that read are kept as a file's are.
    static_cast<void>(ReadFile(archive));
}

bool CGuiKVOSpriteBank::ReadFile(Misc::Serialization::IArchive& archive)
{
    // Every block is read before the first sprite is added: a file that
    // fails part way adds and replaces nothing.
    struct SSprite
    {
        std::wstring id;
        std::wstring texture;
        uint32_t frameTime = 0;
        std::vector<CRect> rectangles;
    };
    std::vector<SSprite> sprites;
    // Each "Sprite{" block is read as id, frame time and texture, then zero or more "Frame{"
    // blocks of four floats each.
    while (archive.TestToken("Sprite{"))
    {
        // When a value fails, the partly filled entry is dropped with the whole vector, since
        // nothing has been added yet.
        SSprite& sprite = sprites.emplace_back();
        if (!archive.ReadKeyWString("-Id", sprite.id) ||
            !archive.ReadKeyULong("-FrameTime", sprite.frameTime) ||
            !archive.ReadKeyWString("-Texture", sprite.texture))
            return false;
        while (archive.TestToken("Frame{"))
        {
            archive.ExpectToken("-FrameRect");
            CRect rectangle;
            if (!archive.ReadFloat(rectangle.x1) || !archive.ReadFloat(rectangle.y1) ||
                !archive.ReadFloat(rectangle.x2) || !archive.ReadFloat(rectangle.y2))
                return false;
            Misc::Serialization::ExpectBlockEnd(archive);
            sprite.rectangles.push_back(rectangle);
        }
        Misc::Serialization::ExpectBlockEnd(archive);
    }
    // Sprites are added in file order, so a later block with the same id takes the id over. A
    // block whose texture cannot be had adds nothing, and its id, if in use, is dropped by
    // AddSpriteBankEntry.
    for (const SSprite& sprite : sprites)
        AddSpriteBankEntry(sprite.id, sprite.texture, sprite.rectangles, sprite.frameTime);
    return true;
}

bool CGuiKVOSpriteBank::LoadFromArchive(Misc::Serialization::IArchive& archive)
{
    // Older archives are not read at all.
    if (!archive.IsVersionAtLeast(FileVersion::kGuiElementLinks))
        return false;
    return ReadFile(archive);
}

bool CGuiKVOSpriteBank::LoadFile(const CApplication& application, const std::wstring& name)
{
    // The file is dropped however the read ends.
    const std::unique_ptr<IFile, void (*)(IFile*)> file(application.OpenFile(name, {L".kvosprites"}),
                                                        [](IFile* opened)
                                                        {
                                                            if (opened)
                                                                opened->drop();
                                                        });
    // When no file is found, false is returned before any archive is made.
    if (!file)
        return false;
    Misc::Serialization::CArchiveHandle archive(file.get(), false, GetTypeName(), GetMinimumVersion());
    // A bank read from an archive finds its pictures beside it there first.
    const CFileSystem::CNeighbourScope beside(application.GetFileSystem(), file->GetPath());
    return archive.IsOpen() && ReadFile(archive);
}

bool CGuiKVOSpriteBank::SaveFile(const std::wstring& path, const char* mode)
{
    return Misc::Serialization::SaveSerializable(*this, path, mode, L"CGuiKVOSpriteBank::SaveFile");
}

} // namespace Graphics::Sprite
