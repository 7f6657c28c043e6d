#pragma once

// One loaded sound: an OpenAL source, the buffers that feed it and the file
// it came from. WAVE files load whole or stream; Ogg Vorbis files always
// stream. A streamed sound keeps a short queue of buffers on its source and
// refills the ones played on its own worker thread.
//
// A stream keeps its file's descriptor only while its worker reads it: a
// stream loaded, paused, stopped or played out lets go of it, and the file
// opens again, at the same place, when the stream plays on. A world of
// thousands of streamed sounds then needs descriptors only for those that
// play.
//
// Threads: the worker touches only this sound's queue, reader, decoder and
// decode buffer. Whatever changes the queue on the main thread (Play, Pause,
// Stop, Rewind, Load, Release, a stream's SetPlayPosition) stops the worker
// first and waits for it; property setters run beside it. Every OpenAL call
// that can fail is made under the engine's OpenAL hold, so each call's error
// is read by the thread that made it; the placement setters (position,
// velocity, direction), the calls a moving world makes most, skip the hold:
// they pass on only values OpenAL takes, so they never set an error that
// another thread's call could take for its own.
//
// Coordinates: positions, velocities and directions pass to OpenAL as
// (x, y, -z) and come back with z negated again.

#include "core/foundation/Thread.h"
#include "core/foundation/Vector.h"

#include <AL/al.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CSoundEngine;
class CWaveFile;
class IFile;
struct OggVorbis_File;

class CSound : public CThread
{
public:
    // A stream's buffers hold this many seconds by default, and a stream
    // keeps this many of them queued.
    static constexpr float kDefaultBufferSeconds = 0.25f;
    static constexpr uint32_t kDefaultBufferCount = 3;
    // The worker's default refill period in milliseconds.
    static constexpr uint32_t kDefaultPeriod = 20;

    explicit CSound(CSoundEngine* engine);
    // Releases the sound.
    ~CSound() override;
    // A sound owns a worker thread and OpenAL objects: never copied.
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    const char* GetTypeName() const { return "KVOSOUND"; }

    // Loads the sound from the file, which the sound takes over: a stream
    // keeps it (dropped when released, or when another file is loaded; its
    // descriptor only while it plays), a sound read whole drops it at once
    // and keeps only its name. Ogg Vorbis
    // streams whatever the flag says; a WAVE that fits into one buffer
    // loads whole. seconds and count size a stream's buffers (0 for the
    // defaults; both are held to sane bounds). False when the extension has
    // no reader, the file is damaged or OpenAL refuses; the file is kept
    // all the same. Running out of file descriptors or of OpenAL sources
    // throws "[CSound::Load] ..." with the reason.
    bool Load(IFile* file, bool streaming, float seconds, uint32_t count);
    // Stops the sound and gives back its buffers, source, readers and file.
    void Release();
    // The name of the file the sound was loaded from; throws
    // "[CSound::GetFilename] Invalid file handle" before a load and after
    // a release.
    std::wstring GetFilename() const;

    // Plays from the start, or on from where a pause left it. A stream that
    // was stopped, has ended or is playing is loaded again first, so that it
    // is heard from its start (or from where SetPlayPosition put it since).
    // The period (milliseconds, 0 for 20) paces a stream's refills; the
    // priority is accepted and not used. A stream whose file cannot be
    // opened again for want of descriptors throws "[CSound::Play] ...".
    bool Play(uint32_t period, int32_t priority);
    bool Pause();
    // Stops; a stream also lets go of its queue.
    bool Stop();
    // Back to the start: a whole sound rewinds its source, a stream is
    // stopped and loaded again.
    bool Rewind();
    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsStopped() const;
    bool HasBuffers() const { return !m_buffers.empty(); }
    bool IsStreaming() const { return m_streaming; }
    // When the last successful Play started (application milliseconds; 0
    // before the first).
    uint32_t GetLastPlayTime() const { return m_lastPlayTime; }
    float GetBufferSeconds() const { return m_seconds; }
    uint32_t GetBufferCount() const { return m_count; }
    // The bytes each of a stream's buffers holds.
    uint32_t GetBufferSize() const { return m_bufferSize; }
    ALuint GetSource() const { return m_source; }

    // Source properties. The setters of gain, pitch, play position and
    // looping report OpenAL's refusal; the others report nothing. A getter
    // whose query fails answers 0.
    float GetVolume() const;
    bool SetVolume(float volume);
    float GetPitch() const;
    bool SetPitch(float pitch);
    // The stored flag; only a whole sound hands it to its source (a stream
    // loops by reading its file again).
    bool IsLooping() const { return m_looping; }
    bool SetLooping(bool looping);
    // Seconds into the sound. A stream counts from the start of its file,
    // whatever part of it is queued, and a looping one from the start of
    // the round it plays; one that does not play or pause answers where its
    // next Play starts (0 after a stop or its end).
    float GetPlayPosition() const;
    // Moves the sound to seconds from its start. A stream seeks in its file
    // and plays or pauses on from there; one that let go of its queue
    // (stopped or ended) starts there at its next Play. False for a negative
    // time or one at or past a stream's end.
    bool SetPlayPosition(float seconds);
    float GetMaxDistance() const;
    void SetMaxDistance(float distance);
    float GetReferenceDistance() const;
    void SetReferenceDistance(float distance);
    float GetRolloffFactor() const;
    void SetRolloffFactor(float factor);
    void SetDirectionConeAngles(float inner, float outer);
    void GetDirectionConeAngles(float& inner, float& outer) const;
    void SetDirectionConeVolumeOuter(float volume);
    float GetDirectionConeVolumeOuter() const;
    void SetPosition(const CVector& position);
    CVector GetPosition() const;
    void SetVelocity(const CVector& velocity);
    CVector GetVelocity() const;
    // Stores the direction and sets it on the source.
    void SetDirection(const CVector& direction);
    const CVector& GetDirection() const { return m_direction; }
    // Sets the stored direction turned by the rotation (degrees); the stored
    // direction stays as it is.
    void SetDirectionByRotation(const CVector& rotation);
    // Position, direction by the rotation and velocity at once: what an
    // entity's move sets, in one hold.
    void SetPlacement(const CVector& position, const CVector& rotation, const CVector& velocity);

protected:
    // The worker's refill: refills and queues again the buffers the source
    // has played. False when a stream that does not loop has no more data,
    // or OpenAL refuses the queue.
    bool OnTimer() override;
    // The worker ends: the stream's file lets go of its descriptor.
    void OnThreadEnd() override;

private:
    // The source's state, or 0 when the query fails; a stream whose worker
    // still refills it counts as playing when its source ran dry.
    ALint GetState() const;
    float GetFloat(ALenum property) const;
    bool SetFloat(ALenum property, float value);
    CVector GetVector(ALenum property) const;
    void SetVector(ALenum property, const CVector& vector);
    // The stored direction turned by the rotation.
    const CVector& TurnedDirection(const CVector& rotation);

    // Stops the worker and the source and empties the source's queue.
    void Halt();
    // Loads the stream again with its own settings, from the frame its next
    // Play starts at.
    bool Reload();
    bool LoadWaveWhole();
    // Stream openers: the queue starts at the given frame of the sound (its
    // start when that lies past the end).
    bool OpenWaveStream(float seconds, uint32_t count, uint64_t start);
    bool OpenOggStream(float seconds, uint32_t count, uint64_t start);
    // Opens a stream's file again where it let go of its descriptor; throws
    // "[CSound::Play] ..." when no descriptor is left.
    bool ReopenStreamFile();
    // Lets a stream's file go of its descriptor until the next read.
    void ReleaseStreamFile();
    // Moves the stream's reader to the frame; false when it cannot.
    bool SeekStream(uint64_t frame);
    // Adds buffers until the sound has count of them; false when OpenAL
    // gives none at all.
    bool CreateStreamBuffers(uint32_t count);
    // Fills the stream's buffers in list order and queues them; those left
    // empty (the stream ended first) wait as spares.
    bool QueueStreamStart();
    // Up to one buffer of the stream's next data into the decode buffer;
    // the bytes read, 0 at the end, and the frame of the sound they start
    // at. A looping stream fills the buffer whole, reading on from its
    // start at its end: a short last piece would leave its source little to
    // play before the next refill.
    uint32_t ReadStream(uint64_t& start);
    // Up to size bytes of the stream's next data at the place given.
    uint32_t ReadStreamPart(char* place, uint32_t size);
    // Fills the buffer with the decode buffer's first bytes, which start at
    // the frame of the sound given, and queues it; false when OpenAL
    // refuses.
    bool QueueBuffer(ALuint buffer, uint32_t bytes, uint64_t start);
    void CloseReaders();

    CSoundEngine* m_engine;
    // The file a stream reads; null once a sound is read whole.
    IFile* m_file = nullptr;
    std::wstring m_fileName;
    std::vector<ALuint> m_buffers;
    // Buffers of a stream not on its queue: a looping stream's worker fills
    // and queues them.
    std::vector<ALuint> m_spareBuffers;
    ALuint m_source = 0;
    bool m_streaming = false;
    float m_seconds = kDefaultBufferSeconds;
    uint32_t m_count = kDefaultBufferCount;
    // Read by the worker while the main thread may set it.
    std::atomic<bool> m_looping{false};
    std::unique_ptr<CWaveFile> m_wave;
    std::unique_ptr<OggVorbis_File> m_ogg;
    bool m_oggOpen = false;
    int m_oggChannels = 0;
    ALenum m_format = 0;
    ALsizei m_rate = 0;
    std::vector<char> m_decodeBuffer;
    uint32_t m_bufferSize = 0;
    // The bytes of one frame of a stream, the frame of the sound its next
    // read starts at, and the sound's length in frames: from the file's
    // header, then as found where a looping stream wrapped (0 while
    // unknown; the worker sets it while the main thread reads it).
    uint32_t m_frameSize = 0;
    uint64_t m_readFrame = 0;
    std::atomic<uint64_t> m_streamFrames{0};
    // The frame of the sound each queued buffer starts at and the frames it
    // holds, in queue order: changed and read under the engine's OpenAL
    // hold, with the queue itself.
    struct SQueuedPiece
    {
        uint64_t start;
        uint32_t frames;
    };
    std::deque<SQueuedPiece> m_queuedPieces;
    // Where the next load of a stream that let go of its queue starts.
    uint64_t m_startFrame = 0;
    // The queue as a load left it, not played yet: Play can start it as it
    // is. Any other stream that is not paused is loaded again by Play.
    bool m_queueFresh = false;
    CVector m_direction{0.0f, 0.0f, 1.0f};
    // The last rotation the direction was turned by, and the result: an
    // entity that moves without turning needs no new one.
    CVector m_turnedBy;
    CVector m_turned{0.0f, 0.0f, 1.0f};
    uint32_t m_lastPlayTime = 0;
};
