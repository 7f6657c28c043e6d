#include "graphics/engine/ErrorScreen.h"

#include "graphics/engine/IrrlichtLogRoute.h"
#include "platform/QuitSignals.h"

#include <algorithm>

namespace Graphics
{

using namespace irr;

namespace
{

constexpr s32 kMargin = 16;
// A frame now and then is enough for a still picture.
constexpr u32 kFramePause = 30;
const wchar_t kHint[] = L"Press a key or close the window to end.";
// More than any window shows; the rest is not laid out at all.
constexpr size_t kMostCharactersShown = 16384;

} // namespace

const video::SColor CErrorScreen::kBackground(255, 64, 0, 0);
const video::SColor CErrorScreen::kTextColor(255, 255, 255, 255);

std::vector<std::wstring> CErrorScreen::WrapLines(gui::IGUIFont& font, const std::wstring& text, u32 width)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    u32 lineWidth = 0;
    for (const wchar_t c : text)
    {
        if (c == L'\n')
        {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
            continue;
        }
        const wchar_t one[2] = {c, 0};
        const u32 charWidth =
            font.getDimension(one).Width + static_cast<u32>(std::max(font.getKerningWidth(), 0));
        if (!line.empty() && lineWidth + charWidth > width)
        {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
        }
        line += c;
        lineWidth += charWidth;
    }
    lines.push_back(line);
    return lines;
}

void CErrorScreen::Draw(IrrlichtDevice& device, const std::vector<std::wstring>& lines) const
{
    video::IVideoDriver* driver = device.getVideoDriver();
    gui::IGUIFont* font = device.getGUIEnvironment()->getBuiltInFont();
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 lineHeight = static_cast<s32>(font->getDimension(L"Ag").Height) + 2;
    driver->beginScene(true, true, kBackground);
    const s32 right = static_cast<s32>(screen.Width) - kMargin;
    // The hint keeps the last line; the text takes the lines above it.
    const s32 hintTop = static_cast<s32>(screen.Height) - kMargin - lineHeight;
    s32 top = kMargin;
    for (const std::wstring& line : lines)
    {
        if (top + lineHeight > hintTop)
            break;
        font->draw(line.c_str(), core::rect<s32>(kMargin, top, right, top + lineHeight), kTextColor);
        top += lineHeight;
    }
    font->draw(kHint, core::rect<s32>(kMargin, hintTop, right, hintTop + lineHeight), kTextColor);
    driver->endScene();
}

void CErrorScreen::Show(IrrlichtDevice& device, const std::wstring& title, const std::wstring& text,
                        const FrameDrawn& frameDrawn)
{
    CErrorScreen screen;
    gui::IGUIFont* font = device.getGUIEnvironment()->getBuiltInFont();
    const core::dimension2d<u32> size = device.getVideoDriver()->getScreenSize();
    const u32 width = size.Width > 2 * kMargin ? size.Width - 2 * kMargin : 1;
    const std::wstring shown = text.substr(0, kMostCharactersShown);
    const std::vector<std::wstring> lines =
        WrapLines(*font, title.empty() ? shown : title + L"\n\n" + shown, width);

    IEventReceiver* previous = device.getEventReceiver();
    device.setEventReceiver(&screen);
    if (gui::ICursorControl* cursor = device.getCursorControl())
        cursor->setVisible(true);
    while (!screen.m_closed && Platform::CQuitSignals::Received() == 0 && device.run())
    {
        screen.Draw(device, lines);
        if (frameDrawn)
            frameDrawn();
        device.sleep(kFramePause);
    }
    device.setEventReceiver(previous);
}

bool CErrorScreen::OnEvent(const SEvent& event)
{
    // The library's log lines still go to the log; every other event ends
    // here, so that nothing the game set up reacts to it.
    if (event.EventType == EET_LOG_TEXT_EVENT)
        return CIrrlichtLogRoute::Route(event);
    if (event.EventType != EET_KEY_INPUT_EVENT)
        return true;
    const EKEY_CODE key = event.KeyInput.Key;
    const auto pressed = std::find(m_pressed.begin(), m_pressed.end(), key);
    // A key held when the error came (the one that caused it, perhaps) is
    // let go of without ending it: only a key pressed here ends it.
    if (event.KeyInput.PressedDown && pressed == m_pressed.end())
        m_pressed.push_back(key);
    else if (!event.KeyInput.PressedDown && pressed != m_pressed.end())
        m_closed = true;
    return true;
}

} // namespace Graphics
