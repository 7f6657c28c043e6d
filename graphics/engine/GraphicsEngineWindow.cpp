// The window, cursor, clipboard and system queries of the graphics engine.

#include "core/app/Application.h"
#include "core/app/SimulationManager.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/Pixels.h"
#include "core/foundation/StringConversion.h"
#include "graphics/engine/GraphicsEngine.h"

#include "graphics/engine/ImageFileWriter.h"
#include "graphics/engine/OpenGlFrameReader.h"
#include "irrlicht/IrrlichtConversions.h"
#include "gui/manager/GuiManager.h"
#include "platform/SystemInfo.h"
#include "platform/X11Window.h"

#include <irrlicht.h>

#include <algorithm>

namespace Graphics
{

using namespace irr;

namespace
{

// The cursor names scripts use, each with the Irrlicht cursor closest to
// the system cursor of that name.
struct SCursorType
{
    const char* name;
    gui::ECURSOR_ICON icon;
};

constexpr SCursorType kCursorTypes[] = {
    {"APPSTARTING", gui::ECI_WAIT},  {"CROSS", gui::ECI_CROSS},       {"HAND", gui::ECI_HAND},
    {"HELP", gui::ECI_HELP},         {"IBEAM", gui::ECI_IBEAM},       {"NO", gui::ECI_NO},
    {"SIZEALL", gui::ECI_SIZEALL},   {"SIZENESW", gui::ECI_SIZENESW}, {"SIZENS", gui::ECI_SIZENS},
    {"SIZENWSE", gui::ECI_SIZENWSE}, {"SIZEWE", gui::ECI_SIZEWE},     {"UPARROW", gui::ECI_UP},
    {"WAIT", gui::ECI_WAIT},         {"ARROW", gui::ECI_NORMAL},
};

// The desktop's size in pixels; 0 by 0 without a display.
core::dimension2d<u32> DesktopSize()
{
    uint32_t width = 0;
    uint32_t height = 0;
    Platform::GetDesktopSize(width, height);
    return core::dimension2d<u32>(width, height);
}

} // namespace

// Throws CKVOError with the given message when there is no device or the device has no video
// driver, and returns normally otherwise. The system queries below call it first, so they throw
// instead of returning 0 when the engine is not initialised.
void CGraphicsEngine::RequireDevice(const wchar_t* message) const
{
    if (m_device == nullptr || m_device->getVideoDriver() == nullptr)
        throw Misc::Error::CKVOError(message);
}

// Without a device this is false. With the NULL driver it is true even when the device reports
// that no window is active.
bool CGraphicsEngine::IsDeviceActive() const
{
    if (m_device == nullptr)
        return false;
    // The NULL device has no window that could lose the focus: it draws and
    // animates as a focused window does.
    const video::IVideoDriver* driver = m_device->getVideoDriver();
    return (driver != nullptr && driver->getDriverType() == video::EDT_NULL) || m_device->isWindowActive();
}

// With m_backgroundRendering set, the engine counts as active even when its window has lost the
// focus. Otherwise the device's own state decides.
bool CGraphicsEngine::IsWindowActive() const
{
    return m_backgroundRendering || IsDeviceActive();
}

void CGraphicsEngine::SetAmbientColor(const CColor& color)
{
    if (m_device != nullptr)
        m_device->getSceneManager()->setAmbientLight(video::SColorf(color.r, color.g, color.b, color.a));
}

// Without a device this returns a default CColor, not the last colour that was set.
CColor CGraphicsEngine::GetAmbientColor() const
{
    if (m_device == nullptr)
        return CColor();
    const video::SColorf light = m_device->getSceneManager()->getAmbientLight();
    CColor color;
    color.r = light.r;
    color.g = light.g;
    color.b = light.b;
    color.a = light.a;
    return color;
}

// Example: start 10 and end 100 give linear fog from 10 to 100. Start 50 with end 50, or with end
// 20, gives the density-0 exponential fog. In both calls the two false arguments turn off pixel
// fog and range fog.
void CGraphicsEngine::SetFog(const CColor& color, float start, float end)
{
    if (m_device == nullptr)
        return;
    video::IVideoDriver* driver = m_device->getVideoDriver();
    // Entities have fog on by default, so whatever fog the driver holds
    // shows: a fog that does not reach its end becomes an exponential fog of
    // density 0, which changes no pixel.
    if (end > start)
        driver->setFog(ToIrrlichtColor(color), video::EFT_FOG_LINEAR, start, end, 0.01f, false, false);
    else
        driver->setFog(ToIrrlichtColor(color), video::EFT_FOG_EXP, start, end, 0.0f, false, false);
}

// A result of 0 means there is no usable window, either because there is no device or because the
// driver is not OpenGL. SetWindowIcon and SetWindowParams treat 0 as nothing to do.
WindowHandle CGraphicsEngine::GetWindowHandle() const
{
    if (m_device == nullptr)
        return 0;
    // Only the OpenGL driver tells its X11 window.
    video::IVideoDriver* driver = m_device->getVideoDriver();
    if (driver->getDriverType() != video::EDT_OPENGL)
        return 0;
    return static_cast<WindowHandle>(driver->getExposedVideoData().OpenGLLinux.X11Window);
}

void CGraphicsEngine::SetWindowCaption(const std::wstring& caption)
{
    // The caption is kept in m_windowCaption even when there is no device to show it.
    m_windowCaption = caption;
    if (m_device != nullptr)
        m_device->setWindowCaption(m_windowCaption.c_str());
}

// This returns false on every path. It checks for a window, then an owner application, then that
// the application resolves the name to a non-empty file system name.
bool CGraphicsEngine::SetWindowIcon(const std::wstring& fileName)
{
    if (GetWindowHandle() == 0)
        return false;
    const CApplication* application = GetOwner() != nullptr ? GetOwner()->GetApplication() : nullptr;
    if (application == nullptr || application->GetFilenameFromFileSystem(fileName).empty())
        return false;
    // Icon files (.ico) have no loader here, so no icon reaches the window.
    return false;
}

void CGraphicsEngine::SetWindowParams(uint32_t style, int32_t left, int32_t top, int32_t width,
                                      int32_t height)
{
    // The style is stored before the window check, so it is kept even when there is no window to
    // move.
    m_windowStyle = style;
    const WindowHandle window = GetWindowHandle();
    if (window == 0)
        return;
    // X11 windows get their frame from the window manager: the size is the
    // client size.
    const int64_t windowWidth = width > 0 ? width : static_cast<int64_t>(m_screenWidth);
    const int64_t windowHeight = height > 0 ? height : static_cast<int64_t>(m_screenHeight);
    const core::dimension2d<u32> desktop = DesktopSize();
    // A negative left or top centres the window on the desktop. Example: a desktop 1920 wide with
    // a width of 800 gives (1920 - 800) / 2 = 560. A width of 2000 gives -40. Working in int64_t
    // keeps that subtraction from wrapping as unsigned arithmetic would.
    const int64_t windowLeft = left >= 0 ? left : (static_cast<int64_t>(desktop.Width) - windowWidth) / 2;
    const int64_t windowTop = top >= 0 ? top : (static_cast<int64_t>(desktop.Height) - windowHeight) / 2;
    // The position is clamped to the int32_t range before it is narrowed for the platform call.
    Platform::MoveResizeWindow(m_device->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Display,
                               window,
                               static_cast<int32_t>(std::clamp<int64_t>(windowLeft, INT32_MIN, INT32_MAX)),
                               static_cast<int32_t>(std::clamp<int64_t>(windowTop, INT32_MIN, INT32_MAX)),
                               static_cast<uint32_t>(windowWidth), static_cast<uint32_t>(windowHeight));
}

// The platform is queried on each call; nothing is cached.
uint32_t CGraphicsEngine::GetDesktopWidth() const
{
    return DesktopSize().Width;
}

uint32_t CGraphicsEngine::GetDesktopHeight() const
{
    return DesktopSize().Height;
}

void CGraphicsEngine::SetCursorVisible(bool visible)
{
    if (m_device != nullptr)
        m_device->getCursorControl()->setVisible(visible);
}

bool CGraphicsEngine::IsCursorVisible() const
{
    // Without a device the cursor counts as hidden.
    return m_device != nullptr && m_device->getCursorControl()->isVisible();
}

// x and y are fractions of the screen size, turned into pixels by Misc::FractionToPixels against
// m_screenWidth and m_screenHeight.
void CGraphicsEngine::SetCursorPosition(float x, float y)
{
    // In pixels here: the library's own fraction conversion has no guard
    // against values beyond the integer range.
    if (m_device != nullptr)
        m_device->getCursorControl()->setPosition(Misc::FractionToPixels(m_screenWidth, x),
                                                  Misc::FractionToPixels(m_screenHeight, y));
}

// This is the inverse of SetCursorPosition: the pixel position is divided by the screen size.
// Example: pixel x 200 on a screen 800 wide gives 0.25. A zero screen size returns (0, 0) instead
// of dividing by zero.
CPoint CGraphicsEngine::GetCursorPosition() const
{
    if (m_device == nullptr || m_screenWidth == 0 || m_screenHeight == 0)
        return CPoint();
    const CPoint pixels = GetCursorPixelPosition();
    return CPoint(pixels.x / static_cast<float>(m_screenWidth),
                  pixels.y / static_cast<float>(m_screenHeight));
}

CPoint CGraphicsEngine::GetCursorPixelPosition() const
{
    if (m_device == nullptr)
        return CPoint();
    const core::position2d<s32> position = m_device->getCursorControl()->getPosition();
    return CPoint(static_cast<float>(position.X), static_cast<float>(position.Y));
}

// Names are matched exactly and case-sensitively against kCursorTypes, first match wins. An
// unknown name leaves the current icon unchanged. APPSTARTING and WAIT give the same icon.
void CGraphicsEngine::SetCursorType(const std::string& name)
{
    if (m_device == nullptr)
        return;
    for (const SCursorType& type : kCursorTypes)
    {
        if (name == type.name)
        {
            m_device->getCursorControl()->setActiveIcon(type.icon);
            return;
        }
    }
}

// The result is (0, 0) without a device or when the GUI manager has no font of that name.
CPoint CGraphicsEngine::GetTextPixelDimensions(const std::wstring& fontName, const std::wstring& text)
{
    if (m_device == nullptr)
        return CPoint();
    gui::IGUIFont* font = m_guiManager->GetFont(fontName, false);
    if (font == nullptr)
        return CPoint();
    const core::dimension2d<u32> size = font->getDimension(text.c_str());
    return CPoint(static_cast<float>(size.Width), static_cast<float>(size.Height));
}

// The pixel size is scaled to fractions of the screen. Example: text 160 by 20 on an 800 by 600
// screen gives 0.2 by about 0.033. A zero screen size gives (0, 0).
CPoint CGraphicsEngine::GetTextDimensions(const std::wstring& fontName, const std::wstring& text)
{
    const CPoint pixels = GetTextPixelDimensions(fontName, text);
    if (m_screenWidth == 0 || m_screenHeight == 0)
        return CPoint();
    return CPoint(pixels.x / static_cast<float>(m_screenWidth),
                  pixels.y / static_cast<float>(m_screenHeight));
}

void CGraphicsEngine::WriteClipboard(const std::string& text)
{
    // The clipboard needs a window: the NULL device has none.
    if (m_device != nullptr && m_device->getVideoDriver()->getDriverType() != video::EDT_NULL)
        m_device->getOSOperator()->copyToClipboard(text.c_str());
}

std::optional<std::string> CGraphicsEngine::ReadClipboard() const
{
    // std::nullopt means no clipboard was available or it gave no text. It is kept distinct from
    // an empty string.
    if (m_device == nullptr || m_device->getVideoDriver()->getDriverType() == video::EDT_NULL)
        return std::nullopt;
    const c8* text = m_device->getOSOperator()->getTextFromClipboard();
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}

int32_t CGraphicsEngine::GetFrameRate() const
{
    // Like the two counters below, this is read from the driver as it stands and is 0 without a
    // device.
    return m_device != nullptr ? m_device->getVideoDriver()->getFPS() : 0;
}

uint32_t CGraphicsEngine::GetNumberOfTris() const
{
    return m_device != nullptr ? m_device->getVideoDriver()->getPrimitiveCountDrawn() : 0;
}

uint32_t CGraphicsEngine::GetNumberOfLoadedTextures() const
{
    return m_device != nullptr ? m_device->getVideoDriver()->getTextureCount() : 0;
}

bool CGraphicsEngine::ScreenShot(const std::wstring& fileName, uint32_t parameter)
{
    const wchar_t* const noPicture = L"the graphics driver gives no picture of the screen";
    // Every failure still goes through CImageFileWriter::Write with no image, so it is reported
    // the same way as a failed save.
    if (m_device == nullptr)
        return CImageFileWriter::Write(nullptr, nullptr, fileName, parameter, noPicture);
    video::IVideoDriver* driver = m_device->getVideoDriver();
    // Under OpenGL the frame is read by COpenGlFrameReader instead of by the driver's
    // createScreenShot.
    video::IImage* image = driver->getDriverType() == video::EDT_OPENGL ? COpenGlFrameReader::Read(driver)
                                                                        : driver->createScreenShot();
    if (image == nullptr)
        return CImageFileWriter::Write(driver, nullptr, fileName, parameter, noPicture);
    const bool written = CImageFileWriter::Write(driver, image, fileName, parameter);
    // The image reference is released only after the write, on the path where an image exists.
    image->drop();
    return written;
}

bool CGraphicsEngine::SetTextureFlag(uint32_t flag, bool enable)
{
    // The flag goes to the driver unchecked, and the call returns false only when there is no
    // device. It affects textures created after the call.
    if (m_device == nullptr)
        return false;
    m_device->getVideoDriver()->setTextureCreationFlag(static_cast<video::E_TEXTURE_CREATION_FLAG>(flag),
                                                       enable);
    return true;
}

bool CGraphicsEngine::GetTextureFlag(uint32_t flag) const
{
    return m_device != nullptr && m_device->getVideoDriver()->getTextureCreationFlag(
                                      static_cast<video::E_TEXTURE_CREATION_FLAG>(flag));
}

void CGraphicsEngine::SetTextureQualityOptimized(bool enable)
{
    // The result is ignored here and in the two setters below, so without a device the setting is
    // silently lost.
    SetTextureFlag(video::ETCF_OPTIMIZED_FOR_QUALITY, enable);
}

bool CGraphicsEngine::GetTextureQualityOptimized() const
{
    return GetTextureFlag(video::ETCF_OPTIMIZED_FOR_QUALITY);
}

void CGraphicsEngine::SetTextureSpeedOptimized(bool enable)
{
    SetTextureFlag(video::ETCF_OPTIMIZED_FOR_SPEED, enable);
}

bool CGraphicsEngine::GetTextureSpeedOptimized() const
{
    return GetTextureFlag(video::ETCF_OPTIMIZED_FOR_SPEED);
}

void CGraphicsEngine::SetTextureMipMapping(bool enable)
{
    SetTextureFlag(video::ETCF_CREATE_MIP_MAPS, enable);
}

bool CGraphicsEngine::GetTextureMipMapping() const
{
    return GetTextureFlag(video::ETCF_CREATE_MIP_MAPS);
}

std::wstring CGraphicsEngine::GetOperatingSystemVersion()
{
    // The device is required even though the answer comes from the platform, not from the device.
    RequireDevice(L"[CGraphicsEngine::GetOperatingSystemVersion] Graphics Engine not initialised");
    return Misc::Text::Utf8ToWide(Platform::GetOperatingSystemVersion());
}

uint32_t CGraphicsEngine::GetOperatingSystemMHz()
{
    RequireDevice(L"[CGraphicsEngine::GetOperatingSystemMHz] Graphics Engine not initialised");
    return Platform::GetProcessorSpeedMHz();
}

uint32_t CGraphicsEngine::GetOperatingSystemMemoryTotal()
{
    RequireDevice(L"[CGraphicsEngine::GetOperatingSystemMemoryTotal] Graphics Engine not initialised");
    return Platform::GetMemoryTotal();
}

uint32_t CGraphicsEngine::GetOperatingSystemMemoryFree()
{
    RequireDevice(L"[CGraphicsEngine::GetOperatingSystemMemoryFree] Graphics Engine not initialised");
    return Platform::GetMemoryFree();
}

namespace
{

// The mode an index names: past the last one the last; -1 without modes.
s32 ClampedMode(const video::IVideoModeList* modes, uint32_t index)
{
    // A count of 0 or less gives -1. Otherwise the index is clamped to the last mode. Example:
    // with 5 modes, index 9 gives 4 and index 2 gives 2.
    const s32 count = modes->getVideoModeCount();
    if (count <= 0)
        return -1;
    // The comparison is unsigned, so a large index cannot turn negative when cast.
    return static_cast<s32>(std::min<uint32_t>(index, static_cast<uint32_t>(count - 1)));
}

} // namespace

uint32_t CGraphicsEngine::GetNumberOfVideoModes()
{
    RequireDevice(L"[CGraphicsEngine::GetNumberOfVideoModes] Graphics Engine not initialised");
    // A negative count from the mode list is reported as 0.
    return static_cast<uint32_t>(std::max<s32>(m_device->getVideoModeList()->getVideoModeCount(), 0));
}

uint32_t CGraphicsEngine::GetVideoModeDepth(uint32_t index)
{
    RequireDevice(L"[CGraphicsEngine::GetVideoModeDepth] Graphics Engine not initialised");
    const video::IVideoModeList* modes = m_device->getVideoModeList();
    const s32 mode = ClampedMode(modes, index);
    // When there are no modes, ClampedMode's -1 becomes 0 here. The width and height getters below
    // do the same.
    return mode < 0 ? 0 : static_cast<uint32_t>(modes->getVideoModeDepth(mode));
}

uint32_t CGraphicsEngine::GetVideoModeWidth(uint32_t index)
{
    RequireDevice(L"[CGraphicsEngine::GetVideoModeWidth] Graphics Engine not initialised");
    const video::IVideoModeList* modes = m_device->getVideoModeList();
    const s32 mode = ClampedMode(modes, index);
    return mode < 0 ? 0 : modes->getVideoModeResolution(mode).Width;
}

uint32_t CGraphicsEngine::GetVideoModeHeight(uint32_t index)
{
    RequireDevice(L"[CGraphicsEngine::GetVideoModeHeight] Graphics Engine not initialised");
    const video::IVideoModeList* modes = m_device->getVideoModeList();
    const s32 mode = ClampedMode(modes, index);
    return mode < 0 ? 0 : modes->getVideoModeResolution(mode).Height;
}

bool CGraphicsEngine::QueryFeature(uint32_t feature)
{
    RequireDevice(L"[CGraphicsEngine::QueryFeature] Graphics Engine not initialised");
    // The drivers index their feature tables with the code unchecked.
    if (feature >= static_cast<uint32_t>(video::EVDF_COUNT))
        return false;
    return m_device->getVideoDriver()->queryFeature(static_cast<video::E_VIDEO_DRIVER_FEATURE>(feature));
}

} // namespace Graphics
