// A stream's play position is seconds into its whole file, and a seek moves
// it anywhere in the file, as for the same sound loaded whole: each stream
// plays beside a whole WAVE of its length and rate, both given the same
// calls, on the silent device, whose mix follows the process clock. The
// clock is moved by hand, so seconds of play take no time and no load can
// change what is heard.
#include "core/app/FakeClock.h"

#include "SoundTestEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace
{

constexpr uint32_t kStepMs = 10;
// Frames a second of the clock probe.
constexpr uint32_t kProbeRate = 8000;

// A stream and the same sound loaded whole, given the same calls.
struct SPair
{
    CSound* stream = nullptr;
    CSound* whole = nullptr;

    template <class Call> bool Both(Call call) { return call(*stream) && call(*whole); }
};

// The engine on the silent device with the clock in the test's hand, and a
// long whole sound that plays from the start and tells how far the mix has
// got.
class CSimulatedPlay
{
public:
    explicit CSimulatedPlay(bool& failed) : m_failed(failed)
    {
        m_open = test.Open() && test.engine.GetCurrentDriverName() != "No Output";
        m_probe =
            m_open ? test.Load("probe", "probe.wav", MonoWave(kProbeRate, kProbeRate * 2 * 600)) : nullptr;
        m_open = m_probe != nullptr && m_probe->Play(0, 0);
    }

    bool IsOpen() const { return m_open; }

    // Moves the clock on, one step at a time; after each step waits until
    // the mix has caught up and, while the stream has more to play than
    // its queue holds (refills), until two of its buffers are still to
    // play: the worker may come late, never so late that the stream runs
    // dry before its end.
    void Play(uint32_t milliseconds, const SPair& pair, bool refills = true)
    {
        for (uint32_t done = 0; done < milliseconds; done += kStepMs)
        {
            clock.Advance(kStepMs);
            m_elapsed += kStepMs;
            // The probe's frames are resampled to the mix's rate by a step
            // OpenAL rounds: it lags a frame in tens of thousands.
            const ALint mixed = ALint(m_elapsed * (kProbeRate / 1000)) - ALint(m_elapsed / 1000 + 2);
            Expect(WaitFor([&] { return test.SourceInt(*m_probe, AL_SAMPLE_OFFSET) >= mixed; }),
                   "the mix follows the clock");
            Expect(WaitFor(
                       [&]
                       {
                           return !refills || !pair.stream->IsRunning() ||
                                  test.SourceInt(*pair.stream, AL_BUFFERS_QUEUED) -
                                          test.SourceInt(*pair.stream, AL_BUFFERS_PROCESSED) >=
                                      2;
                       }),
                   "the worker refills");
        }
    }

    // Plays on, a step at a time, until the condition holds, which the
    // threads may need a moment to bring about (a stream's worker ends by
    // itself); false when it does not within the milliseconds given.
    bool PlayUntil(const std::function<bool()>& condition, uint32_t milliseconds, const SPair& pair)
    {
        for (uint32_t done = 0; done < milliseconds; done += kStepMs)
        {
            Play(kStepMs, pair, false);
            if (CSoundTestEngine::WaitFor(condition, 50))
                return true;
        }
        return false;
    }

    // Both answer the same position, that one.
    void ExpectAt(const SPair& pair, float seconds, const std::string& what)
    {
        const float stream = pair.stream->GetPlayPosition();
        const float whole = pair.whole->GetPlayPosition();
        if (std::fabs(stream - whole) > 0.001f || std::fabs(stream - seconds) > 0.001f)
            Fail(what + ": the stream is at " + std::to_string(stream) + " s, the whole sound at " +
                 std::to_string(whole) + " s, expected " + std::to_string(seconds));
    }

    void Expect(bool condition, const std::string& what)
    {
        if (!condition)
            Fail(what);
    }

    void Fail(const std::string& what)
    {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        m_failed = true;
    }

    // Set before the engine starts its threads.
    CFakeClock clock{1000};
    CSoundTestEngine test;

private:
    static bool WaitFor(const std::function<bool()>& condition)
    {
        return CSoundTestEngine::WaitFor(condition, 30000);
    }

    bool& m_failed;
    bool m_open = false;
    CSound* m_probe = nullptr;
    uint32_t m_elapsed = 0;
};

// In a process of its own, where OpenAL finds no output device and the
// engine opens the silent one (the device is chosen when OpenAL is first
// used): runs the scenario and ends the process with 0 when every check
// held.
[[noreturn]] void RunOnSilentDevice(const std::string& folder,
                                    const std::function<void(CSimulatedPlay&)>& scenario)
{
    std::FILE* settings = std::fopen((folder + "/alsoft.conf").c_str(), "w");
    if (settings != nullptr)
    {
        std::fputs("[oss]\ndevice = /halvane-no-such-folder/dsp\n", settings);
        std::fclose(settings);
    }
    setenv("ALSOFT_DRIVERS", "oss", 1);
    setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
    bool failed = false;
    {
        CSimulatedPlay play(failed);
        if (!play.IsOpen())
            play.Fail("the silent device opens and plays");
        else
            scenario(play);
        play.test.engine.Destroy();
    }
    std::exit(failed ? 1 : 0);
}

void ExpectInOwnProcess(const std::function<void(CSimulatedPlay&)>& scenario)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTestFolder folder;
    EXPECT_EXIT(RunOnSilentDevice(folder.Path().string(), scenario), testing::ExitedWithCode(0), "");
}

// Three seconds of each kind of stream, and the same sound whole.
struct SStreamKind
{
    const char* name;
    std::string (*stream)();
    uint32_t rate;
};

std::string OggSeconds()
{
    return StereoOgg(44100, 3.0);
}

std::string WaveSeconds()
{
    return MonoWave(22050, 22050 * 2 * 3);
}

const SStreamKind kKinds[] = {
    {"ogg", &OggSeconds, 44100},
    {"wav", &WaveSeconds, 22050},
};

SPair LoadPair(CSimulatedPlay& play, const SStreamKind& kind, bool looping)
{
    const std::string extension = std::string(".") + kind.name;
    SPair pair;
    pair.stream = play.test.Load("stream", std::string("stream") + extension, kind.stream(), true);
    pair.whole = play.test.Load("whole", "whole.wav", MonoWave(kind.rate, size_t(kind.rate) * 2 * 3), false);
    play.Expect(pair.stream != nullptr && pair.stream->IsStreaming(), "the stream loads");
    play.Expect(pair.whole != nullptr && !pair.whole->IsStreaming(), "the whole sound loads");
    if (pair.stream == nullptr || pair.whole == nullptr)
        return SPair();
    pair.Both([&](CSound& sound) { return sound.SetLooping(looping); });
    return pair;
}

// The scenario for each kind of stream and its whole sound, each in a
// process of its own.
void ForEachKind(bool looping, const std::function<void(CSimulatedPlay&, SPair&)>& scenario)
{
    for (const SStreamKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        ExpectInOwnProcess(
            [&](CSimulatedPlay& play)
            {
                SPair pair = LoadPair(play, kind, looping);
                if (pair.stream != nullptr)
                    scenario(play, pair);
            });
    }
}

} // namespace

TEST(SoundStreamPositionTest, AStreamCountsSecondsIntoItsWholeFile)
{
    ForEachKind(false,
                [](CSimulatedPlay& play, SPair& pair)
                {
                    play.ExpectAt(pair, 0.0f, "loaded");
                    play.Expect(pair.Both([](CSound& sound) { return sound.Play(0, 0); }), "both play");
                    // Far past the three quarters of a second the queue holds.
                    play.Play(2000, pair);
                    play.ExpectAt(pair, 2.0f, "after two seconds");
                    play.Expect(pair.Both([](CSound& sound) { return sound.Pause(); }), "both pause");
                    play.Play(500, pair);
                    play.ExpectAt(pair, 2.0f, "paused");
                    play.Expect(pair.Both([](CSound& sound) { return sound.Play(0, 0); }), "both play on");
                    play.Play(500, pair);
                    play.ExpectAt(pair, 2.5f, "played on");
                    // Played to the end, both stop and answer 0.
                    play.Expect(
                        play.PlayUntil([&] { return pair.stream->IsStopped() && pair.whole->IsStopped(); },
                                       1000, pair),
                        "both end");
                    play.ExpectAt(pair, 0.0f, "ended");
                });
}

TEST(SoundStreamPositionTest, AStreamSeeksAnywhereInItsFile)
{
    ForEachKind(true,
                [](CSimulatedPlay& play, SPair& pair)
                {
                    const auto seek = [&](float seconds) {
                        return pair.Both([seconds](CSound& sound) { return sound.SetPlayPosition(seconds); });
                    };
                    play.Expect(pair.Both([](CSound& sound) { return sound.Play(0, 0); }), "both play");
                    play.Play(300, pair);
                    play.Expect(seek(2.0f), "a seek while playing, past the queue");
                    play.ExpectAt(pair, 2.0f, "where the seek put it");
                    play.Play(500, pair);
                    play.ExpectAt(pair, 2.5f, "played on from there");
                    // Looping, both go round into the next pass.
                    play.Play(1000, pair);
                    play.ExpectAt(pair, 0.5f, "round the loop");
                    play.Expect(pair.stream->IsPlaying(), "the stream plays on");

                    play.Expect(pair.Both([](CSound& sound) { return sound.Pause(); }), "both pause");
                    play.Expect(seek(2.75f), "a seek while paused");
                    play.ExpectAt(pair, 2.75f, "paused where the seek put it");
                    play.Expect(pair.stream->IsPaused(), "the stream stays paused");
                    play.Play(300, pair);
                    play.ExpectAt(pair, 2.75f, "still paused");
                    play.Expect(pair.Both([](CSound& sound) { return sound.Play(0, 0); }), "both play on");
                    play.Play(500, pair);
                    play.ExpectAt(pair, 0.25f, "played on round the loop");

                    // Refused as OpenAL refuses it for the whole sound.
                    for (float seconds : {-1.0f, 3.0f, 60.0f, std::nanf("")})
                    {
                        play.Expect(!pair.stream->SetPlayPosition(seconds),
                                    "the stream refuses " + std::to_string(seconds));
                        play.Expect(!pair.whole->SetPlayPosition(seconds),
                                    "the whole sound refuses " + std::to_string(seconds));
                    }
                    play.ExpectAt(pair, 0.25f, "a refused seek moves nothing");

                    // Stopped: the next play starts where a seek put it.
                    play.Expect(pair.Both([](CSound& sound) { return sound.Stop(); }), "both stop");
                    play.Expect(seek(1.5f), "a seek while stopped");
                    play.Expect(pair.stream->GetPlayPosition() == 1.5f, "the stream starts there next");
                    play.Expect(pair.Both([](CSound& sound) { return sound.Play(0, 0); }), "both play again");
                    play.Play(200, pair);
                    play.ExpectAt(pair, 1.7f, "played from the seek");
                });
}
