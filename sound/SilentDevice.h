#pragma once

// OpenAL Soft's loopback device (ALC_SOFT_loopback) in place of a sound
// card: a device whose mix nobody hears. Where no output device opens (a
// server, a container, a machine without a sound card) the engine opens this
// one, so that scripts load, play and stream sounds as with a device.
// OpenAL mixes a loopback device only when asked to: a worker asks every few
// milliseconds for as many samples as the time that passed, so that sounds
// play, stream and end in real time as on a card.

#include "core/foundation/Thread.h"
#include "sound/OpenALLibrary.h"

#include <AL/alext.h>

#include <cstdint>
#include <vector>

class CSilentDevice : public CThread
{
public:
    // The mix: 16-bit stereo at 44.1 kHz, as a common card plays.
    static constexpr ALCint kFrequency = 44100;

    CSilentDevice() = default;
    // Stops mixing and closes the device.
    ~CSilentDevice() override;
    CSilentDevice(const CSilentDevice&) = delete;
    CSilentDevice& operator=(const CSilentDevice&) = delete;

    // Opens the loopback device of the library in the table; null where it
    // has none (an OpenAL other than OpenAL Soft).
    ALCdevice* Open(const SOpenALFunctions& al);
    // What a context on the device must be made with (the mix's format),
    // followed by the given attribute pairs and the closing 0.
    static std::vector<ALCint> ContextAttributes(std::vector<ALCint> more);
    // Mixes in real time from now on; call with a context current.
    void StartMixing();
    // Stops mixing and closes the device (a context on it must be gone).
    void Close();

protected:
    bool OnTimer() override;

private:
    static constexpr uint32_t kPeriodMs = 10;
    static constexpr ALCsizei kChunkFrames = 1024;

    const SOpenALFunctions* m_al = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    ALCdevice* m_device = nullptr;
    // When mixing started (process clock) and the frames mixed since.
    uint64_t m_start = 0;
    uint64_t m_mixed = 0;
    std::vector<int16_t> m_scratch;
};
