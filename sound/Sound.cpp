#include "sound/Sound.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Math3D.h"
#include "core/foundation/PathUtilities.h"
#include "core/io/File.h"
#include "sound/OggVorbisDecoder.h"
#include "sound/SoundEngine.h"
#include "sound/WaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace
{

// Ends of the refill period in milliseconds: 0 would spin, and a script's
// negative period arrives as a huge one that never refills.
constexpr uint32_t kMinPeriod = 1;
constexpr uint32_t kMaxPeriod = 1000;

} // namespace

CSound::CSound(CSoundEngine* engine) : m_engine(engine) {}

CSound::~CSound()
{
    Release();
}

// Loading ------------------------------------------------------------------

bool CSound::Load(IFile* file, bool streaming, float seconds, uint32_t count)
{
    // The worker reads the file: it stops before anything changes.
    Halt();
    if (file != m_file)
    {
        if (m_file != nullptr)
            m_file->drop();
        m_file = file;
    }
    if (m_file == nullptr)
        return false;
    m_fileName = m_file->GetFileNameW();
    if (!m_file->seek(0))
    {
        // A file that is there but cannot be opened for want of
        // descriptors says so: every later open of the program fails too.
        const int error = m_file->GetOpenError();
        if (error == EMFILE || error == ENFILE)
            throw Misc::Error::CKVOError::Format(L"[CSound::Load] %s cannot be opened: %S",
                                                 m_fileName.c_str(), std::strerror(error));
        return false;
    }
    bool sourced = false;
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        hold.ClearError();
        if (m_source == 0 || !hold.al.alIsSource(m_source))
            hold.al.alGenSources(1, &m_source);
        sourced = hold.Succeeded();
    }
    if (!sourced)
    {
        // Every source of the context is held by another loaded sound.
        m_source = 0;
        throw Misc::Error::CKVOError::Format(L"[CSound::Load] OpenAL has no sound source left for %s",
                                             m_fileName.c_str());
    }

    const std::wstring loader =
        CSoundEngine::GetLoaderExtension(ExtractFilenameComponents(m_fileName, false, false, false, true));
    // A seek of a stream that had let go of its queue is used up here.
    const uint64_t start = m_startFrame;
    m_startFrame = 0;
    bool loaded = false;
    if (loader == L".wav")
        loaded = streaming ? OpenWaveStream(seconds, count, start) : LoadWaveWhole();
    else if (loader == L".ogg")
        loaded = OpenOggStream(seconds, count, start);
    // A sound read whole needs its file no more: its descriptor goes back,
    // as a world of sounds would hold one each. Its name stays. A stream
    // needs it again when it plays.
    if (loaded && !m_streaming)
    {
        m_file->drop();
        m_file = nullptr;
    }
    else
        ReleaseStreamFile();
    return loaded;
}

bool CSound::LoadWaveWhole()
{
    if (m_wave == nullptr)
        m_wave = std::make_unique<CWaveFile>();
    if (!m_wave->Open(m_file))
        return false;
    if (m_buffers.empty())
    {
        ALuint buffer = 0;
        if (!m_engine->CreateBuffer(buffer, false))
        {
            m_wave->Close();
            return false;
        }
        m_buffers.push_back(buffer);
    }

    const ALenum format = m_wave->GetALFormat(m_engine->GetAL().alGetEnumValue);
    // OpenAL takes whole frames only: a last frame the file cuts short is
    // left out.
    const uint32_t size = m_wave->GetDataSize() - m_wave->GetDataSize() % m_wave->GetBlockAlign();
    const uint32_t rate = m_wave->GetSamplesPerSec();
    bool loaded = false;
    if (m_wave->GetData() != nullptr && size != 0 && rate != 0 && rate <= uint32_t(INT32_MAX) && format != 0)
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        hold.ClearError();
        hold.al.alBufferData(m_buffers.front(), format, m_wave->GetData(), static_cast<ALsizei>(size),
                             static_cast<ALsizei>(rate));
        hold.al.alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffers.front()));
        hold.al.alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
        loaded = hold.Succeeded();
    }
    m_wave->Close();
    if (loaded)
        m_streaming = false;
    return loaded;
}

namespace
{

// A stream's buffer length and count as asked for, held to what streams
// well: 0 (or less, or not a number) selects the default, values outside the
// bounds the nearest bound.
float StreamSeconds(float seconds)
{
    if (!(seconds > 0.0f))
        return CSound::kDefaultBufferSeconds;
    return std::clamp(seconds, 0.02f, 5.0f);
}

uint32_t StreamCount(uint32_t count)
{
    if (count == 0)
        return CSound::kDefaultBufferCount;
    return std::clamp<uint32_t>(count, 2, 16);
}

// Bytes of one buffer: the product truncated, then rounded down to whole
// frames, and never more than a hostile rate in a file could make of it.
uint32_t StreamBufferSize(double bytesPerSecond, float seconds, uint32_t frameSize)
{
    constexpr float kMaxBufferBytes = 16.0f * 1024 * 1024;
    if (frameSize == 0)
        return 0;
    // In single precision, as the lengths are given: 0.02 seconds of 44.1 kHz
    // stereo are 3528 bytes, not one byte short of them.
    const float product = static_cast<float>(bytesPerSecond) * seconds;
    const uint32_t bytes = static_cast<uint32_t>(std::min(product, kMaxBufferBytes));
    return bytes - bytes % frameSize;
}

} // namespace

bool CSound::OpenWaveStream(float seconds, uint32_t count, uint64_t start)
{
    seconds = StreamSeconds(seconds);
    count = StreamCount(count);
    if (m_wave == nullptr)
        m_wave = std::make_unique<CWaveFile>();
    m_wave->Close();
    // Only the header is read: the samples come from the file as they play.
    if (!m_wave->Parse(m_file))
        return false;
    m_format = m_wave->GetALFormat(m_engine->GetAL().alGetEnumValue);
    const uint32_t rate = m_wave->GetSamplesPerSec();
    if (m_format == 0 || rate == 0 || rate > uint32_t(INT32_MAX))
        return false;
    m_rate = static_cast<ALsizei>(rate);

    m_bufferSize = StreamBufferSize(m_wave->GetAvgBytesPerSec(), seconds, m_wave->GetBlockAlign());
    if (m_wave->GetDataSize() <= m_bufferSize)
        return LoadWaveWhole();
    if (m_bufferSize == 0 || !CreateStreamBuffers(count))
        return false;
    m_frameSize = m_wave->GetBlockAlign();
    m_streamFrames = m_wave->GetDataSize() / m_frameSize;
    m_readFrame = 0;
    if (start == 0 || start >= m_streamFrames || !SeekStream(start))
        SeekStream(0);
    if (!QueueStreamStart())
        return false;
    m_seconds = seconds;
    m_streaming = true;
    m_count = count;
    return true;
}

bool CSound::OpenOggStream(float seconds, uint32_t count, uint64_t start)
{
    seconds = StreamSeconds(seconds);
    count = StreamCount(count);
    const SVorbisFunctions& vorbis = VorbisFunctions();
    if (vorbis.ov_open_callbacks == nullptr)
        return false;
    if (m_ogg == nullptr)
        m_ogg = std::make_unique<OggVorbis_File>();
    else if (m_oggOpen)
        vorbis.ov_clear(m_ogg.get());
    m_oggOpen = false;
    if (vorbis.ov_open_callbacks(m_file, m_ogg.get(), nullptr, 0, OggFileCallbacks()) != 0)
        return false;
    m_oggOpen = true;

    const vorbis_info* info = vorbis.ov_info(m_ogg.get(), -1);
    if (info == nullptr || info->rate <= 0 || info->rate > INT32_MAX)
        return false;
    const SOpenALFunctions& al = m_engine->GetAL();
    m_oggChannels = info->channels;
    m_rate = static_cast<ALsizei>(info->rate);
    switch (m_oggChannels)
    {
    case 1:
        m_format = AL_FORMAT_MONO16;
        break;
    case 2:
        m_format = AL_FORMAT_STEREO16;
        break;
    case 4:
        m_format = al.alGetEnumValue("AL_FORMAT_QUAD16");
        break;
    case 6:
        m_format = al.alGetEnumValue("AL_FORMAT_51CHN16");
        break;
    default:
        // No OpenAL format takes these channels in Vorbis's order: refused,
        // rather than loaded to play nothing.
        m_format = 0;
        break;
    }
    if (m_format == 0)
        return false;
    const uint32_t frameSize = 2u * static_cast<uint32_t>(m_oggChannels);
    m_bufferSize = StreamBufferSize(double(m_rate) * frameSize, seconds, frameSize);
    if (m_bufferSize == 0 || !CreateStreamBuffers(count))
        return false;
    m_frameSize = frameSize;
    // The length the headers declare; one they do not tell is found where
    // the stream first wraps.
    const ogg_int64_t frames = vorbis.ov_pcm_total(m_ogg.get(), -1);
    m_streamFrames = frames > 0 ? static_cast<uint64_t>(frames) : 0;
    m_readFrame = 0;
    if (start == 0 || start >= m_streamFrames || !SeekStream(start))
        SeekStream(0);
    if (!QueueStreamStart())
        return false;
    m_seconds = seconds;
    m_streaming = true;
    m_count = count;
    return true;
}

bool CSound::CreateStreamBuffers(uint32_t count)
{
    while (m_buffers.size() < count)
    {
        ALuint buffer = 0;
        if (!m_engine->CreateBuffer(buffer, true))
            break;
        m_buffers.push_back(buffer);
    }
    m_decodeBuffer.assign(m_bufferSize, 0);
    return !m_buffers.empty();
}

bool CSound::QueueStreamStart()
{
    m_spareBuffers.clear();
    for (ALuint buffer : m_buffers)
    {
        uint64_t start = 0;
        const uint32_t bytes = ReadStream(start);
        if (bytes == 0)
            m_spareBuffers.push_back(buffer);
        else if (!QueueBuffer(buffer, bytes, start))
            return false;
    }
    m_queueFresh = true;
    return true;
}

uint32_t CSound::ReadStream(uint64_t& start)
{
    start = m_readFrame;
    if (m_decodeBuffer.empty())
        return 0;
    uint32_t filled = ReadStreamPart(m_decodeBuffer.data(), m_bufferSize);
    while (m_looping && filled < m_bufferSize)
    {
        // Where the stream wraps is its length as decoded, whatever its
        // headers said.
        if (m_readFrame != 0)
            m_streamFrames = m_readFrame;
        // A stream with nothing in it ends the loop.
        const uint32_t more =
            SeekStream(0) ? ReadStreamPart(m_decodeBuffer.data() + filled, m_bufferSize - filled) : 0;
        if (more == 0)
            break;
        filled += more;
    }
    return filled;
}

uint32_t CSound::ReadStreamPart(char* place, uint32_t size)
{
    uint32_t bytes = 0;
    if (m_wave != nullptr && m_wave->IsOpen())
    {
        const uint32_t read = m_wave->ReadData(place, size);
        bytes = read - read % m_wave->GetBlockAlign();
    }
    else if (m_oggOpen)
    {
        const int decoded = DecodeOggVorbis(m_ogg.get(), place, static_cast<int>(size), m_oggChannels);
        bytes = decoded > 0 ? static_cast<uint32_t>(decoded) : 0;
    }
    if (m_frameSize != 0)
        m_readFrame += bytes / m_frameSize;
    return bytes;
}

bool CSound::SeekStream(uint64_t frame)
{
    bool moved = false;
    if (m_wave != nullptr && m_wave->IsOpen())
        moved = m_frameSize != 0 && frame <= m_wave->GetDataSize() / m_frameSize &&
                m_wave->SeekData(static_cast<uint32_t>(frame * m_frameSize));
    else if (m_oggOpen)
        moved = VorbisFunctions().ov_pcm_seek(m_ogg.get(), static_cast<ogg_int64_t>(frame)) == 0;
    if (moved)
        m_readFrame = frame;
    return moved;
}

bool CSound::QueueBuffer(ALuint buffer, uint32_t bytes, uint64_t start)
{
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    hold.al.alBufferData(buffer, m_format, m_decodeBuffer.data(), static_cast<ALsizei>(bytes), m_rate);
    hold.al.alSourceQueueBuffers(m_source, 1, &buffer);
    if (!hold.Succeeded())
        return false;
    m_queuedPieces.push_back({start, bytes / m_frameSize});
    return true;
}

bool CSound::Reload()
{
    return Load(m_file, true, m_seconds, m_count);
}

bool CSound::ReopenStreamFile()
{
    if (m_file == nullptr)
        return false;
    if (m_file->IsOk())
        return true;
    // As at the load: without descriptors every later open of the program
    // fails too, which the script is told.
    const int error = m_file->GetOpenError();
    if (error == EMFILE || error == ENFILE)
        throw Misc::Error::CKVOError::Format(L"[CSound::Play] %s cannot be opened: %S", m_fileName.c_str(),
                                             std::strerror(error));
    return false;
}

void CSound::ReleaseStreamFile()
{
    if (m_file != nullptr)
        m_file->ReleaseDescriptor();
}

void CSound::OnThreadEnd()
{
    ReleaseStreamFile();
}

void CSound::CloseReaders()
{
    m_wave.reset();
    if (m_oggOpen)
        VorbisFunctions().ov_clear(m_ogg.get());
    m_oggOpen = false;
    m_ogg.reset();
    m_decodeBuffer.clear();
    m_decodeBuffer.shrink_to_fit();
}

void CSound::Halt()
{
    CThread::Stop();
    if (m_source == 0)
        return;
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.al.alSourceStop(m_source);
    hold.al.alSourcei(m_source, AL_BUFFER, 0);
    m_queuedPieces.clear();
    // Back to the state of a new source: a sound loaded again waits to play.
    hold.al.alSourceRewind(m_source);
    m_queueFresh = false;
}

void CSound::Release()
{
    Halt();
    for (ALuint buffer : m_buffers)
        m_engine->DeleteBuffer(buffer);
    m_buffers.clear();
    m_spareBuffers.clear();
    if (m_source != 0)
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        if (hold.al.alIsSource(m_source))
            hold.al.alDeleteSources(1, &m_source);
        m_source = 0;
    }
    CloseReaders();
    if (m_file != nullptr)
        m_file->drop();
    m_file = nullptr;
    m_fileName.clear();
}

std::wstring CSound::GetFilename() const
{
    if (m_fileName.empty())
        throw Misc::Error::CKVOError(L"[CSound::GetFilename] Invalid file handle");
    return m_fileName;
}

// Playback -----------------------------------------------------------------

bool CSound::Play(uint32_t period, int32_t priority)
{
    if (m_streaming)
    {
        // A stream that is not paused has let go of its queue (Stop), played
        // it out or is playing it: only a fresh queue plays from the start.
        if (!m_queueFresh && !IsPaused() && !Reload())
            return false;
        // The worker reads on from where the load or the pause left it.
        if (!ReopenStreamFile())
            return false;
    }
    else if (IsPlaying())
    {
        Stop();
    }
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        hold.ClearError();
        hold.al.alSourcePlay(m_source);
        if (!hold.Succeeded())
        {
            ReleaseStreamFile();
            return false;
        }
    }
    m_queueFresh = false;
    // The worker starts once the source plays, so that it never mistakes the
    // source for one that ran dry.
    if (m_streaming)
        Start(0, period == 0 ? kDefaultPeriod : std::clamp(period, kMinPeriod, kMaxPeriod), priority,
              nullptr);
    m_lastPlayTime = m_engine->GetNow();
    return true;
}

bool CSound::Pause()
{
    CThread::Stop();
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    hold.al.alSourcePause(m_source);
    return hold.Succeeded();
}

bool CSound::Stop()
{
    CThread::Stop();
    // As a stopped source forgets an offset set for its next play.
    m_startFrame = 0;
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    hold.al.alSourceStop(m_source);
    if (m_streaming)
    {
        hold.al.alSourcei(m_source, AL_BUFFER, 0);
        m_queuedPieces.clear();
        m_queueFresh = false;
    }
    return hold.Succeeded();
}

bool CSound::Rewind()
{
    if (m_streaming)
    {
        Stop();
        return Reload();
    }
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    hold.al.alSourceRewind(m_source);
    return hold.Succeeded();
}

ALint CSound::GetState() const
{
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    ALint state = 0;
    hold.al.alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (!hold.Succeeded())
        return 0;
    // A stream whose worker still refills it has only run dry for a moment
    // (the system was busy): it plays on at the worker's next pass, so it
    // is not stopped to its callers.
    if (state == AL_STOPPED && m_streaming && IsRunning())
        return AL_PLAYING;
    return state;
}

bool CSound::IsPlaying() const
{
    return GetState() == AL_PLAYING;
}

bool CSound::IsPaused() const
{
    return GetState() == AL_PAUSED;
}

bool CSound::IsStopped() const
{
    return GetState() == AL_STOPPED;
}

bool CSound::OnTimer()
{
    ALint processed = 0;
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        hold.ClearError();
        hold.al.alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        if (!hold.Succeeded())
            return false;
    }
    bool streamEnded = false;
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        {
            CSoundEngine::COpenALHold hold(*m_engine);
            hold.ClearError();
            hold.al.alSourceUnqueueBuffers(m_source, 1, &buffer);
            if (!hold.Succeeded())
                return false;
            // The queue's first piece goes with its buffer, in the same
            // hold: a position read in between sees both or neither.
            if (!m_queuedPieces.empty())
                m_queuedPieces.pop_front();
        }
        // Past the end every played buffer still leaves the queue: a source
        // restarted below would play again what stays in it.
        if (streamEnded)
            continue;
        // Decoding runs without the hold: the main thread's calls go on.
        uint64_t start = 0;
        const uint32_t bytes = ReadStream(start);
        // At the end the source plays out what is queued; the worker ends
        // after the check below, which restarts a source that ran dry
        // before this pass queued the last part.
        streamEnded = bytes == 0 && !m_looping;
        if (streamEnded)
            continue;
        // A buffer still empty after the wrap waits as a spare.
        if (bytes == 0)
            m_spareBuffers.push_back(buffer);
        else if (!QueueBuffer(buffer, bytes, start))
            return false;
    }
    // A looping stream queues the buffers its load left out.
    while (m_looping && !m_spareBuffers.empty())
    {
        uint64_t start = 0;
        const uint32_t bytes = ReadStream(start);
        if (bytes == 0)
            break;
        if (!QueueBuffer(m_spareBuffers.back(), bytes, start))
            return false;
        m_spareBuffers.pop_back();
    }

    // A source that played its queue out before the refill came (the
    // system was busy) has stopped: it plays on from the refilled queue.
    CSoundEngine::COpenALHold hold(*m_engine);
    ALint state = 0;
    ALint queued = 0;
    hold.al.alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    hold.al.alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0)
        hold.al.alSourcePlay(m_source);
    return !streamEnded;
}

// Source properties ----------------------------------------------------------

float CSound::GetFloat(ALenum property) const
{
    CSoundEngine::COpenALHold hold(*m_engine);
    float value = 0.0f;
    hold.al.alGetSourcef(m_source, property, &value);
    return value;
}

bool CSound::SetFloat(ALenum property, float value)
{
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    hold.al.alSourcef(m_source, property, value);
    return hold.Succeeded();
}

CVector CSound::GetVector(ALenum property) const
{
    CSoundEngine::COpenALHold hold(*m_engine);
    float values[3] = {0.0f, 0.0f, 0.0f};
    hold.al.alGetSourcefv(m_source, property, values);
    // 0 - z: a z of 0 comes back as 0, not -0.
    return CVector(values[0], values[1], 0.0f - values[2]);
}

void CSound::SetVector(ALenum property, const CVector& vector)
{
    // Without the hold (see the class comment): OpenAL takes any finite
    // vector of a valid source, and refuses the others, which change
    // nothing either way.
    if (m_source != 0 && std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z))
        m_engine->GetAL().alSource3f(m_source, property, vector.x, vector.y, -vector.z);
}

float CSound::GetVolume() const
{
    return GetFloat(AL_GAIN);
}

bool CSound::SetVolume(float volume)
{
    return SetFloat(AL_GAIN, volume);
}

float CSound::GetPitch() const
{
    return GetFloat(AL_PITCH);
}

bool CSound::SetPitch(float pitch)
{
    return SetFloat(AL_PITCH, pitch);
}

bool CSound::SetLooping(bool looping)
{
    m_looping = looping;
    if (m_streaming)
        return true;
    CSoundEngine::COpenALHold hold(*m_engine);
    hold.ClearError();
    hold.al.alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    return hold.Succeeded();
}

float CSound::GetPlayPosition() const
{
    if (!m_streaming)
        return GetFloat(AL_SEC_OFFSET);
    if (m_rate <= 0)
        return 0.0f;
    // OpenAL counts from the start of the queue: the queue's first piece
    // says where that is in the sound.
    uint64_t frame = m_startFrame;
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        ALint state = 0;
        ALint offset = 0;
        hold.al.alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        hold.al.alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        if (!m_queuedPieces.empty())
        {
            if (state == AL_PLAYING || state == AL_PAUSED)
                frame = m_queuedPieces.front().start + static_cast<uint64_t>(std::max(offset, 0));
            else if (state == AL_INITIAL)
                frame = m_queuedPieces.front().start;
            else if (IsRunning())
                // Ran dry before a refill (the system was busy): everything
                // queued has played, and the worker plays on from there.
                frame = m_queuedPieces.back().start + m_queuedPieces.back().frames;
        }
    }
    // A looping stream's queue runs on past the end into the next round.
    const uint64_t length = m_streamFrames;
    if (length != 0)
        frame %= length;
    return static_cast<float>(static_cast<double>(frame) / m_rate);
}

bool CSound::SetPlayPosition(float seconds)
{
    if (!m_streaming)
        return SetFloat(AL_SEC_OFFSET, seconds);
    // As OpenAL refuses an offset outside a whole sound.
    const uint64_t length = m_streamFrames;
    if (!(seconds >= 0.0f) || m_rate <= 0 || length == 0)
        return false;
    const double frame = std::floor(static_cast<double>(seconds) * m_rate);
    if (frame >= static_cast<double>(length))
        return false;
    const uint64_t target = static_cast<uint64_t>(frame);

    const ALint state = GetState();
    const bool playing = state == AL_PLAYING;
    const bool paused = state == AL_PAUSED;
    if (!playing && !paused && !m_queueFresh)
    {
        // Stopped or played out: the queue is loaded again at the next Play.
        m_startFrame = target;
        return true;
    }
    const uint32_t period = GetPeriod() != 0 ? GetPeriod() : kDefaultPeriod;
    Halt();
    const bool queued = SeekStream(target) && QueueStreamStart();
    if (queued && (playing || paused))
    {
        CSoundEngine::COpenALHold hold(*m_engine);
        hold.al.alSourcePlay(m_source);
        if (paused)
            hold.al.alSourcePause(m_source);
        m_queueFresh = false;
    }
    // The worker reads on from the new place; anything else lets go of the
    // file until the next Play.
    if (queued && playing)
        Start(0, period, 0, nullptr);
    else
        ReleaseStreamFile();
    return queued;
}

float CSound::GetMaxDistance() const
{
    return GetFloat(AL_MAX_DISTANCE);
}

void CSound::SetMaxDistance(float distance)
{
    SetFloat(AL_MAX_DISTANCE, distance);
}

float CSound::GetReferenceDistance() const
{
    return GetFloat(AL_REFERENCE_DISTANCE);
}

void CSound::SetReferenceDistance(float distance)
{
    SetFloat(AL_REFERENCE_DISTANCE, distance);
}

float CSound::GetRolloffFactor() const
{
    return GetFloat(AL_ROLLOFF_FACTOR);
}

void CSound::SetRolloffFactor(float factor)
{
    SetFloat(AL_ROLLOFF_FACTOR, factor);
}

void CSound::SetDirectionConeAngles(float inner, float outer)
{
    SetFloat(AL_CONE_INNER_ANGLE, inner);
    SetFloat(AL_CONE_OUTER_ANGLE, outer);
}

void CSound::GetDirectionConeAngles(float& inner, float& outer) const
{
    inner = GetFloat(AL_CONE_INNER_ANGLE);
    outer = GetFloat(AL_CONE_OUTER_ANGLE);
}

void CSound::SetDirectionConeVolumeOuter(float volume)
{
    SetFloat(AL_CONE_OUTER_GAIN, volume);
}

float CSound::GetDirectionConeVolumeOuter() const
{
    return GetFloat(AL_CONE_OUTER_GAIN);
}

void CSound::SetPosition(const CVector& position)
{
    SetVector(AL_POSITION, position);
}

CVector CSound::GetPosition() const
{
    return GetVector(AL_POSITION);
}

void CSound::SetVelocity(const CVector& velocity)
{
    SetVector(AL_VELOCITY, velocity);
}

CVector CSound::GetVelocity() const
{
    return GetVector(AL_VELOCITY);
}

void CSound::SetDirection(const CVector& direction)
{
    m_direction = direction;
    m_turnedBy = CVector();
    m_turned = direction;
    SetVector(AL_DIRECTION, direction);
}

const CVector& CSound::TurnedDirection(const CVector& rotation)
{
    if (rotation.x != m_turnedBy.x || rotation.y != m_turnedBy.y || rotation.z != m_turnedBy.z)
    {
        m_turned = GetOrientation(rotation, m_direction);
        m_turnedBy = rotation;
    }
    return m_turned;
}

void CSound::SetDirectionByRotation(const CVector& rotation)
{
    SetVector(AL_DIRECTION, TurnedDirection(rotation));
}

void CSound::SetPlacement(const CVector& position, const CVector& rotation, const CVector& velocity)
{
    SetVector(AL_POSITION, position);
    SetVector(AL_DIRECTION, TurnedDirection(rotation));
    SetVector(AL_VELOCITY, velocity);
}
