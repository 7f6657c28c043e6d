/*
 * Drives OpenAL Soft's loopback device. Open finds the extension's entry points and opens the
 * device, and StartMixing starts the timer thread. Each OnTimer renders the frames that elapsed
 * time calls for into a scratch buffer that is only overwritten.
 */
#include "sound/SilentDevice.h"

#include "platform/Clock.h"

#include <algorithm>

CSilentDevice::~CSilentDevice()
{
    Close();
}

ALCdevice* CSilentDevice::Open(const SOpenALFunctions& al)
{
    // Closing first means a second Open releases the previous device.
    Close();
    if (al.alcIsExtensionPresent == nullptr || !al.alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        al.alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    m_render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(al.alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || m_render == nullptr)
        return nullptr;
    m_device = open(nullptr);
    // m_al is set only together with a device, so Close calls alcCloseDevice only through the
    // table the device came from.
    m_al = m_device != nullptr ? &al : nullptr;
    return m_device;
}

std::vector<ALCint> CSilentDevice::ContextAttributes(std::vector<ALCint> more)
{
    std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                      ALC_SHORT_SOFT,           ALC_FREQUENCY,   kFrequency};
    attributes.insert(attributes.end(), more.begin(), more.end());
    attributes.push_back(0);
    return attributes;
}

void CSilentDevice::StartMixing()
{
    if (m_device == nullptr)
        return;
    // Two int16 samples per stereo frame: 1024 frames need 2048 values.
    m_scratch.assign(size_t(kChunkFrames) * 2, 0);
    m_start = Platform::GetMilliseconds();
    m_mixed = 0;
    Start(0, kPeriodMs, 0, nullptr);
}

void CSilentDevice::Close()
{
    Stop();
    if (m_device != nullptr)
        m_al->alcCloseDevice(m_device);
    m_device = nullptr;
    m_al = nullptr;
}

bool CSilentDevice::OnTimer()
{
    // The frames the time since the start asks for. After a long stall (a
    // debugger, a suspended process) at most a second is mixed at once: the
    // sounds then end a little late rather than the worker falling behind.
    const uint64_t due = (Platform::GetMilliseconds() - m_start) * uint64_t(kFrequency) / 1000;
    // Example: 20 ms after the start, due = 20 * 44100 / 1000 = 882 frames, rendered in one chunk.
    // After a 5 s stall with nothing mixed, m_mixed jumps to 220500 - 44100 = 176400, and 44100
    // frames are rendered as 43 chunks of 1024 and one of 68.
    if (due - m_mixed > uint64_t(kFrequency))
        m_mixed = due - uint64_t(kFrequency);
    while (m_mixed < due)
    {
        const ALCsizei frames = static_cast<ALCsizei>(std::min<uint64_t>(due - m_mixed, kChunkFrames));
        m_render(m_device, m_scratch.data(), frames);
        m_mixed += uint64_t(frames);
    }
    return true;
}
