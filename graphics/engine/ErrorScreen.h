#pragma once

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

namespace Graphics
{

// A script error shown in the game's own window, for a player without a
// terminal and without a dialog program: the title and the text drawn with
// Irrlicht's built-in font, wrapped to the window (what does not fit is
// left out; standard error has it all), until a key is pressed and released
// in the window, the window is closed or the program is asked to end
// (Platform::CQuitSignals). While it shows, the device's events go to it
// alone (no script runs); the device's receiver is given back afterwards.
class CErrorScreen : public irr::IEventReceiver
{
public:
    // Called after every frame drawn, so that a test can look at the frame
    // and post events.
    using FrameDrawn = std::function<void()>;

    static const irr::video::SColor kBackground;
    static const irr::video::SColor kTextColor;

    static void Show(irr::IrrlichtDevice& device, const std::wstring& title, const std::wstring& text,
                     const FrameDrawn& frameDrawn = FrameDrawn());

    bool OnEvent(const irr::SEvent& event) override;

    // The lines the text takes at most `width` pixels wide in the font:
    // its own lines, broken before the character that would pass the width.
    static std::vector<std::wstring> WrapLines(irr::gui::IGUIFont& font, const std::wstring& text,
                                               irr::u32 width);

private:
    CErrorScreen() = default;
    void Draw(irr::IrrlichtDevice& device, const std::vector<std::wstring>& lines) const;

    std::vector<irr::EKEY_CODE> m_pressed; // keys pressed while it showed
    bool m_closed = false;
};

} // namespace Graphics
