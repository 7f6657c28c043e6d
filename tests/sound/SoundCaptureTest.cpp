// What the device plays, captured by OpenAL Soft's wave-writer backend: a
// stream is heard whole and without gaps across its buffer refills, and
// again from its start when it plays after a stop.
#include "SoundTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace
{

// The frames of a captured file: 32-bit float stereo, as the backend
// writes by default.
std::vector<float> CapturedFrames(const std::string& bytes)
{
    std::vector<float> samples;
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / sizeof(float);
            samples.resize(count);
            std::memcpy(samples.data(), bytes.data() + at + 8, count * sizeof(float));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

// The lengths in frames of the stretches of sound that silences of at least
// gapFrames separate.
std::vector<size_t> SoundStretches(const std::vector<float>& samples, size_t gapFrames)
{
    std::vector<size_t> stretches;
    size_t start = 0;
    size_t lastHeard = 0;
    bool inSound = false;
    for (size_t frame = 0; frame * 2 + 1 < samples.size(); ++frame)
    {
        const bool heard = std::fabs(samples[frame * 2]) > 1e-4f || std::fabs(samples[frame * 2 + 1]) > 1e-4f;
        if (!heard)
            continue;
        if (inSound && frame - lastHeard > gapFrames)
        {
            stretches.push_back(lastHeard + 1 - start);
            inSound = false;
        }
        if (!inSound)
            start = frame;
        inSound = true;
        lastHeard = frame;
    }
    if (inSound)
        stretches.push_back(lastHeard + 1 - start);
    return stretches;
}

// In a process of its own: opens the device on OpenAL Soft's wave writer,
// which writes what it plays into the folder's "captured.wav", loads a
// second of a stream in `count` buffers of a tenth and lets `play` play it.
// Ends the process with 0 when `play` answers true.
[[noreturn]] void CaptureInOwnProcess(const std::string& folder, uint32_t count,
                                      const std::function<bool(CSound&)>& play)
{
    const std::string output = folder + "/captured.wav";
    std::ofstream(folder + "/alsoft.conf") << "[wave]\nfile=" << output << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
    bool played = false;
    {
        CSoundTestEngine test;
        CSound* sound =
            test.Open() ? test.Load("tone", "tone.ogg", StereoOgg(44100, 1.0), true, 0.1f, count) : nullptr;
        played = sound != nullptr && play(*sound);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        test.engine.Destroy();
    }
    std::exit(played ? 0 : 1);
}

// The stretches of sound captured while `play` played the stream.
std::vector<size_t> CapturedStretches(uint32_t count, const std::function<bool(CSound&)>& play)
{
    // The backend is chosen when OpenAL is first used in a process: the
    // capture runs in a new one, which finds the folder in the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTestFolder folder;
    if (getenv("HALVANE_TEST_CAPTURE_FOLDER") == nullptr)
        setenv("HALVANE_TEST_CAPTURE_FOLDER", folder.Path().c_str(), 1);
    const std::string shared = getenv("HALVANE_TEST_CAPTURE_FOLDER");
    EXPECT_EXIT(CaptureInOwnProcess(shared, count, play), testing::ExitedWithCode(0), "");
    unsetenv("HALVANE_TEST_CAPTURE_FOLDER");
    return SoundStretches(CapturedFrames(folder.Read("captured.wav")), 200);
}

} // namespace

TEST(SoundCaptureTest, AStreamIsHeardWholeAcrossRefillsAndAgainAfterAStop)
{
    // One second in three buffers of a tenth: seven refills.
    const std::vector<size_t> stretches =
        CapturedStretches(3,
                          [](CSound& sound)
                          {
                              if (!sound.Play(0, 0))
                                  return false;
                              std::this_thread::sleep_for(std::chrono::milliseconds(300));
                              const bool stopped = sound.Stop();
                              std::this_thread::sleep_for(std::chrono::milliseconds(100));
                              return stopped && sound.Play(0, 0) &&
                                     CSoundTestEngine::WaitFor([&] { return sound.IsStopped(); });
                          });
    // The part before the stop, then the whole second.
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_GT(stretches[0], 4410u);
    EXPECT_LT(stretches[0], 44100u);
    EXPECT_NEAR(double(stretches[1]), 44100.0, 441.0);
}

TEST(SoundCaptureTest, AStreamRefilledLateIsNotStoppedAndPlaysEveryPart)
{
    // Two tenths queued and a refill every quarter second: the source runs
    // dry before every refill, as on a busy system, and the last part comes
    // in a pass that finds the source stopped. The stream is stopped only
    // when all of it has played (the capture's process fails otherwise).
    const std::vector<size_t> stretches = CapturedStretches(
        2,
        [](CSound& sound)
        {
            if (!sound.Play(250, 0))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            return !sound.IsStopped() && CSoundTestEngine::WaitFor([&] { return sound.IsStopped(); }, 20000);
        });
    size_t heard = 0;
    for (const size_t stretch : stretches)
        heard += stretch;
    EXPECT_GT(stretches.size(), 1u);
    EXPECT_NEAR(double(heard), 44100.0, 441.0 * double(stretches.size()));
}
