#include "sound/SoundEngine.h"

#include "core/app/ActiveCamera.h"
#include "core/app/Application.h"
#include "core/app/SimulationManager.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/io/Archive.h"
#include "core/io/StoredBlock.h"
#include "core/io/File.h"
#include "core/io/FileVersions.h"
#include "core/io/Uuid.h"
#include "sound/OpenALOutput.h"
#include "sound/SilentDevice.h"
#include "sound/SonicEntity.h"
#include "sound/Sound.h"
#include "sound/SoundDeviceList.h"
#include "sound/VorbisLibrary.h"

#include <algorithm>
#include <iterator>

namespace FileVersion = Misc::Serialization::FileVersion;

using Misc::Multicast::CMulticast;
namespace Kind = Misc::Multicast::Kind;

namespace
{

// The extension names of the feature numbers, in number order.
constexpr const char* kFeatureNames[] = {"EAX-RAM",
                                         "ALC_EXT_EFX",
                                         "ALC_EXT_CAPTURE",
                                         "AL_EXT_OFFSET",
                                         "AL_EXT_LINEAR_DISTANCE",
                                         "AL_EXT_EXPONENT_DISTANCE",
                                         "EAX2.0",
                                         "EAX3.0",
                                         "EAX4.0",
                                         "EAX5.0"};

// Extensions that scripts map to a reader, for every engine of the process.
struct SExtensionMap
{
    std::mutex lock;
    std::map<std::wstring, std::wstring> readers;
};

SExtensionMap& ExtensionMap()
{
    static SExtensionMap map;
    return map;
}

// The decoder library is one for the process: engines with an open device
// share it, and the last of them to close frees it, so that no other
// engine's stream calls into a library that is gone.
struct SDecoderUsers
{
    std::mutex lock;
    int count = 0;
};

SDecoderUsers& DecoderUsers()
{
    static SDecoderUsers users;
    return users;
}

bool AcquireDecoder(const std::string& libraryName)
{
    SDecoderUsers& users = DecoderUsers();
    std::lock_guard<std::mutex> hold(users.lock);
    if (!LoadVorbisLibrary(libraryName.empty() ? nullptr : libraryName.c_str()))
        return false;
    ++users.count;
    return true;
}

void ReleaseDecoder()
{
    SDecoderUsers& users = DecoderUsers();
    std::lock_guard<std::mutex> hold(users.lock);
    if (users.count > 0 && --users.count == 0)
        FreeVorbisLibrary();
}

} // namespace

CSoundEngine::CSoundEngine(Simulation::CSimulationManager* owner, const SSoundLibraries& libraries)
    : Simulation::CSubEngine(owner), m_vorbisLibrary(libraries.vorbis != nullptr ? libraries.vorbis : "")
{
    if (libraries.openAL != nullptr)
        m_openALLibrary = libraries.openAL;
    CMulticast<Kind::CameraChange>::Subscribe(this, 0);
}

const CSoundDeviceList& CSoundEngine::Devices() const
{
    std::lock_guard<std::recursive_mutex> hold(m_alLock);
    if (!m_devices)
    {
        // Listing opens every device.
        COpenALOutputToLog output;
        m_devices = std::make_unique<CSoundDeviceList>(m_openALLibrary ? m_openALLibrary->c_str() : nullptr);
    }
    return *m_devices;
}

CSoundEngine::~CSoundEngine()
{
    // No part keeps a pointer to an engine that is gone.
    m_parts.DetachAll();
    CMulticast<Kind::CameraChange>::Unsubscribe(this);
    Destroy();
    m_devices.reset();
    UnloadOpenALLibrary(&m_al);
}

// Sub-engine --------------------------------------------------------------------

bool CSoundEngine::OnStart()
{
    return true;
}

bool CSoundEngine::OnStop()
{
    return true;
}

bool CSoundEngine::IsRunning()
{
    return m_device != nullptr && m_context != nullptr;
}

bool CSoundEngine::Step()
{
    // One hold for the whole step: the sounds' setters take it again
    // without waiting.
    COpenALHold hold(*this);
    for (CSonicEntity* entity : m_pendingEntities)
    {
        entity->m_queued = false;
        entity->ApplyProperties();
    }
    m_pendingEntities.clear();
    if (m_autoManagedCamera)
        FollowCamera();
    return true;
}

namespace
{

// The owner's graphics sub-engine, or null.
Simulation::CSubEngine* OwnersGraphicsEngine(const Simulation::CSimulationManager* owner)
{
    if (owner == nullptr)
        return nullptr;
    const auto found = owner->GetSubEngines().find("graphics");
    return found != owner->GetSubEngines().end() ? found->second : nullptr;
}

// Its active camera, as it lets other engines see it; null without one.
const Simulation::IActiveCamera* CameraOf(const Simulation::CSubEngine* graphics)
{
    return dynamic_cast<const Simulation::IActiveCamera*>(graphics);
}

} // namespace

void CSoundEngine::FollowCamera()
{
    const Simulation::IActiveCamera* cameras = CameraOf(OwnersGraphicsEngine(GetOwner()));
    CVector position;
    CVector target;
    CVector up;
    if (cameras == nullptr || !cameras->GetActiveCameraView(position, target, up))
        return;
    uint32_t elapsed = GetCurrentTime() - GetLastStepTime();
    if (elapsed == 0)
        elapsed = 1;
    const float perSecond = 1000.0f / static_cast<float>(elapsed);
    const CVector velocity((position.x - m_lastListenerPosition.x) * perSecond,
                           (position.y - m_lastListenerPosition.y) * perSecond,
                           (position.z - m_lastListenerPosition.z) * perSecond);
    const CVector lookAt(target.x - position.x, target.y - position.y, target.z - position.z);
    SetListenerPosition(position, lookAt, up, velocity);
    m_lastListenerPosition = position;
}

bool CSoundEngine::OnEvent(const CEvtEntityPair& event)
{
    // The graphics engine sends its camera changes as itself.
    const Simulation::CSubEngine* graphics = OwnersGraphicsEngine(GetOwner());
    if (graphics == nullptr || event.sender != dynamic_cast<const void*>(graphics))
        return false;
    CVector target;
    CVector up;
    if (const Simulation::IActiveCamera* cameras = CameraOf(graphics))
        cameras->GetActiveCameraView(m_lastListenerPosition, target, up);
    return true;
}

// Device ------------------------------------------------------------------------

bool CSoundEngine::Init(const std::string& deviceName, uint32_t frameRate, bool throwOnFailure)
{
    Destroy();
    // Listed before any device of ours is open: listing makes contexts
    // current and leaves none current.
    Devices();
    // Loaded with the first device, not before: a program that plays no
    // sound does not pay for OpenAL's start.
    if (!m_al.library.IsOpen())
        LoadOpenALLibrary(m_openALLibrary ? m_openALLibrary->c_str() : nullptr, &m_al);
    if (m_al.alcOpenDevice != nullptr)
    {
        const bool byDefault = deviceName.empty() || deviceName == kAutoDetectDevice;
        {
            COpenALOutputToLog output;
            m_device = m_al.alcOpenDevice(byDefault ? nullptr : deviceName.c_str());
        }
        // Without a sound card scripts still play their sounds, unheard. A
        // device asked for by name is not replaced: the script may try
        // another.
        if (m_device == nullptr && byDefault)
            OpenSilentDevice();
        // Ogg Vorbis files cannot play without the decoder: no device then.
        if (m_device != nullptr && !AcquireDecoder(m_vorbisLibrary))
            CloseDevice();
        if (m_device != nullptr)
        {
            // A device that refuses the request still makes a context of
            // its own size.
            m_context = CreateContext({ALC_MONO_SOURCES, kContextSources});
            if (m_context == nullptr)
                m_context = CreateContext({});
            if (m_context == nullptr || !m_al.alcMakeContextCurrent(m_context))
            {
                CloseDevice();
                ReleaseDecoder();
            }
            else
            {
                COpenALHold hold(*this);
                FetchEaxRamFunctions(m_al, m_eaxRam);
                FetchEffectsFunctions(m_al, m_device, m_effects);
                // No Doppler shift until a script asks for one.
                m_al.alDopplerFactor(0.0f);
                if (m_silentDevice)
                {
                    m_silentDevice->StartMixing();
                    Misc::CLogger::WriteSystem(L"[CSoundEngine::Init] No sound output device opened: sounds "
                                               L"play on a silent device");
                }
            }
        }
    }
    SetDesiredFrameRate(frameRate);
    if (m_device != nullptr)
        return true;
    if (throwOnFailure)
        throw Misc::Error::CKVOError(
            L"[CSoundEngine::Init] Failed to create and initialise the sound device.");
    return false;
}

bool CSoundEngine::Destroy()
{
    SetDesiredFrameRate(0);
    UnloadAll(0);
    if (m_device == nullptr || m_context == nullptr)
        return false;
    CloseDevice();
    ReleaseDecoder();
    return true;
}

void CSoundEngine::OpenSilentDevice()
{
    auto silent = std::make_unique<CSilentDevice>();
    m_device = silent->Open(m_al);
    if (m_device == nullptr)
        return;
    m_silentDevice = std::move(silent);
}

ALCcontext* CSoundEngine::CreateContext(std::vector<ALCint> attributes)
{
    if (m_silentDevice)
        return m_al.alcCreateContext(m_device, CSilentDevice::ContextAttributes(attributes).data());
    attributes.push_back(0);
    return m_al.alcCreateContext(m_device, attributes.size() > 1 ? attributes.data() : nullptr);
}

void CSoundEngine::CloseDevice()
{
    // The mix stops before its context goes.
    if (m_silentDevice)
        m_silentDevice->Stop();
    if (m_context != nullptr)
    {
        m_al.alcMakeContextCurrent(nullptr);
        m_al.alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_silentDevice)
        m_silentDevice.reset();
    else if (m_device != nullptr)
        m_al.alcCloseDevice(m_device);
    m_device = nullptr;
    m_effects = SEffectsFunctions();
    m_eaxRam = SEaxRamFunctions();
}

int32_t CSoundEngine::GetNumberOfDrivers() const
{
    return Devices().GetNumberOfDevices();
}

std::string CSoundEngine::GetDriverName(int32_t index) const
{
    const int32_t count = Devices().GetNumberOfDevices();
    if (count == 0)
        return std::string();
    return Devices().GetDeviceName(std::clamp(index, 0, count - 1));
}

void CSoundEngine::GetDriverVersion(int32_t index, int32_t* major, int32_t* minor) const
{
    Devices().GetDeviceVersion(index, major, minor);
}

int32_t CSoundEngine::GetDriverMaxSources(int32_t index) const
{
    return Devices().GetMaxNumSources(index);
}

int32_t CSoundEngine::GetDefaultDriver() const
{
    return Devices().GetDefaultDevice();
}

std::string CSoundEngine::GetCurrentDriverName() const
{
    if (m_device == nullptr)
        return std::string();
    const ALCchar* name = m_al.alcGetString(m_device, ALC_DEVICE_SPECIFIER);
    return name != nullptr ? name : "";
}

bool CSoundEngine::IsExtensionSupported(int32_t deviceIndex, int32_t feature) const
{
    if (feature < 0 || feature >= static_cast<int32_t>(std::size(kFeatureNames)))
        throw Misc::Error::CKVOError::Format(L"[CSoundEngine::IsExtensionSupported] Feature unknown:%i",
                                             feature);
    return Devices().IsExtensionSupported(deviceIndex, kFeatureNames[feature]);
}

// Listener and world ----------------------------------------------------------------

float CSoundEngine::GetGlobalVolume() const
{
    if (m_context == nullptr)
        return 0.0f;
    COpenALHold hold(*this);
    float volume = 0.0f;
    m_al.alGetListenerf(AL_GAIN, &volume);
    return volume;
}

void CSoundEngine::SetGlobalVolume(float volume)
{
    if (m_context == nullptr)
        return;
    COpenALHold hold(*this);
    m_al.alListenerf(AL_GAIN, volume < 0.0f ? 0.0f : volume);
}

void CSoundEngine::SetDistanceModel(int32_t model)
{
    if (m_context == nullptr)
        return;
    COpenALHold hold(*this);
    m_al.alDistanceModel(model);
}

int32_t CSoundEngine::GetDistanceModel() const
{
    if (m_context == nullptr)
        return 0;
    COpenALHold hold(*this);
    return m_al.alGetInteger(AL_DISTANCE_MODEL);
}

float CSoundEngine::GetSpeedOfSound() const
{
    if (m_context == nullptr)
        return 0.0f;
    COpenALHold hold(*this);
    return m_al.alGetFloat(AL_SPEED_OF_SOUND);
}

void CSoundEngine::SetSpeedOfSound(float speed)
{
    if (m_context == nullptr)
        return;
    COpenALHold hold(*this);
    m_al.alSpeedOfSound(speed);
}

float CSoundEngine::GetDopplerFactor() const
{
    if (m_context == nullptr)
        return 0.0f;
    COpenALHold hold(*this);
    return m_al.alGetFloat(AL_DOPPLER_FACTOR);
}

void CSoundEngine::SetDopplerFactor(float factor)
{
    if (m_context == nullptr)
        return;
    COpenALHold hold(*this);
    m_al.alDopplerFactor(factor);
}

bool CSoundEngine::EnableAutoManagedCamera(bool enable)
{
    m_autoManagedCamera = enable;
    return enable;
}

void CSoundEngine::SetListenerPosition(const CVector& position, const CVector& lookAt, const CVector& up,
                                       const CVector& velocity)
{
    if (m_context == nullptr)
        return;
    COpenALHold hold(*this);
    m_al.alListener3f(AL_POSITION, position.x, position.y, -position.z);
    m_al.alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
    const float orientation[6] = {lookAt.x, lookAt.y, -lookAt.z, up.x, up.y, -up.z};
    m_al.alListenerfv(AL_ORIENTATION, orientation);
}

// Sounds ---------------------------------------------------------------------------

bool CSoundEngine::LoadSound(std::string& name, CSound*& sound, const std::wstring& fileName, bool streaming,
                             float seconds, uint32_t count)
{
    if (name.empty())
        name = CUuid().GetId();
    else if (SoundExists(name))
        UnloadSound(name);
    if (m_context == nullptr)
        return false;

    CApplication* application = GetOwner() != nullptr ? GetOwner()->GetApplication() : nullptr;
    IFile* file = application != nullptr ? application->OpenFile(fileName) : nullptr;
    if (file == nullptr)
        return false;
    std::unique_ptr<CSound>& slot = m_sounds[name];
    SoundsChanged();
    slot = std::make_unique<CSound>(this);
    bool loaded = false;
    try
    {
        loaded = slot->Load(file, streaming, seconds, count);
    }
    catch (...)
    {
        // Out of descriptors or sources: no sound of the name is kept.
        UnloadSound(name);
        throw;
    }
    if (!loaded)
    {
        UnloadSound(name);
        return false;
    }
    sound = slot.get();
    m_keptRecords.erase(name);
    return true;
}

bool CSoundEngine::GetSound(const std::string& name, CSound*& sound) const
{
    CSound* found = FindSound(name);
    if (found == nullptr)
        return false;
    sound = found;
    return true;
}

namespace
{

// Whether the stored name is the text, compared in place: names are short,
// and a call to memcmp would cost more than the comparison.
bool SameText(const std::string& stored, std::string_view text)
{
    if (stored.size() != text.size())
        return false;
    const char* letters = stored.data();
    size_t at = 0;
    while (at < text.size() && letters[at] == text[at])
        ++at;
    return at == text.size();
}

} // namespace

CSound* CSoundEngine::FindSound(std::string_view name) const
{
    // The text's address spread over the cache by Fibonacci hashing: its
    // top nine bits pick one of 512 pairs of entries, few enough to stay in
    // the processor's caches; two names that meet in a pair both stay.
    static_assert(kFoundSounds == 1024);
    const uint64_t address = reinterpret_cast<uintptr_t>(name.data());
    SFoundSound* pair = &m_foundSounds[((address * 0x9E3779B97F4A7C15ull) >> 55) * 2];
    // The same place may hold other text by now (a string collected and
    // another made there): the text decides.
    for (int way = 0; way < 2; ++way)
    {
        const SFoundSound& cached = pair[way];
        if (cached.stamp == m_soundsStamp && cached.text == name.data() && SameText(*cached.name, name))
            return cached.sound;
    }
    const auto found = m_sounds.find(name);
    if (found == m_sounds.end())
        return nullptr;
    // The newest lookup first; the older one of the pair goes.
    pair[1] = pair[0];
    pair[0] = SFoundSound{name.data(), &found->first, found->second.get(), m_soundsStamp};
    return found->second.get();
}

bool CSoundEngine::SoundExists(const std::string& name) const
{
    return FindSound(name) != nullptr;
}

bool CSoundEngine::UnloadSound(const std::string& name)
{
    m_keptRecords.erase(name);
    const auto found = m_sounds.find(name);
    if (found == m_sounds.end())
        return false;
    found->second->Stop();
    m_sounds.erase(found);
    SoundsChanged();
    return true;
}

bool CSoundEngine::UnloadAll(uint32_t age)
{
    SoundsChanged();
    if (age == 0)
    {
        for (auto& entry : m_sounds)
            entry.second->Stop();
        m_sounds.clear();
        m_keptRecords.clear();
        return true;
    }
    // Differences of the wrapping clock: a sound played just before the
    // clock wrapped is as young as it is.
    const uint32_t now = GetNow();
    for (auto entry = m_sounds.begin(); entry != m_sounds.end();)
    {
        const CSound& sound = *entry->second;
        if (!sound.IsPlaying() && now - sound.GetLastPlayTime() >= age)
            entry = m_sounds.erase(entry);
        else
            ++entry;
    }
    return true;
}

bool CSoundEngine::MapSoundExtension(const std::wstring& extension, const std::wstring& loaderExtension)
{
    if (loaderExtension != L".wav" && loaderExtension != L".ogg")
        return false;
    SExtensionMap& map = ExtensionMap();
    std::lock_guard<std::mutex> hold(map.lock);
    map.readers[extension] = loaderExtension;
    return true;
}

std::wstring CSoundEngine::GetLoaderExtension(const std::wstring& extension)
{
    if (extension == L".wav" || extension == L".ogg")
        return extension;
    SExtensionMap& map = ExtensionMap();
    std::lock_guard<std::mutex> hold(map.lock);
    const auto found = map.readers.find(extension);
    return found != map.readers.end() ? found->second : std::wstring();
}

// Buffers ---------------------------------------------------------------------------

bool CSoundEngine::CreateBuffer(ALuint& buffer, bool accessible)
{
    if (m_context == nullptr)
        return false;
    COpenALHold hold(*this);
    hold.ClearError();
    m_al.alGenBuffers(1, &buffer);
    if (!hold.Succeeded())
        return false;
    if (m_eaxRam.EAXSetBufferMode != nullptr)
    {
        const ALenum mode =
            m_al.alGetEnumValue(accessible ? "AL_STORAGE_ACCESSIBLE" : "AL_STORAGE_AUTOMATIC");
        m_eaxRam.EAXSetBufferMode(1, &buffer, mode);
    }
    m_buffers.push_back(buffer);
    return true;
}

bool CSoundEngine::DeleteBuffer(ALuint buffer)
{
    if (buffer == 0 || m_context == nullptr)
        return false;
    COpenALHold hold(*this);
    hold.ClearError();
    m_al.alDeleteBuffers(1, &buffer);
    if (!hold.Succeeded())
        return false;
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
    return true;
}

// Sonic entities ----------------------------------------------------------------------

void CSoundEngine::AddEntity(CSonicEntity* entity)
{
    if (m_device == nullptr || entity == nullptr)
        return;
    CScopedLock lock(GetSection());
    entity->SetSoundEngine(this);
    entity->UpdateSounds();
}

void CSoundEngine::RemoveEntity(CSonicEntity* entity)
{
    CScopedLock lock(GetSection());
    if (entity != nullptr && entity->GetSoundEngine() == this)
        entity->SetSoundEngine(nullptr);
}

void CSoundEngine::ForgetPart(CSoundEngine& engine, CSoundLink& link)
{
    // Only sonic parts wait for a step, and only while linked: one found
    // there is this link's. The part behind the link is never assumed to be
    // a sonic one.
    std::vector<CSonicEntity*>& pending = engine.m_pendingEntities;
    const auto found = std::find_if(pending.begin(), pending.end(),
                                    [&link](const CSonicEntity* entity) { return &entity->m_link == &link; });
    if (found == pending.end())
        return;
    (*found)->m_queued = false;
    pending.erase(found);
}

void CSoundEngine::QueueEntityUpdate(CSonicEntity* entity)
{
    if (entity == nullptr || entity->m_queued || entity->GetSoundEngine() != this)
        return;
    entity->m_queued = true;
    m_pendingEntities.push_back(entity);
}

// Persistence ---------------------------------------------------------------------------

bool CSoundEngine::Write(Misc::Serialization::IArchive& archive)
{
    // The kept records and the loaded sounds, one list in name order; a
    // loaded sound stands for a kept record of its name.
    std::map<std::string, CSoundRecord> records = m_keptRecords;
    for (const auto& entry : m_sounds)
        records[entry.first] = CSoundRecord(entry.first, *entry.second);

    const auto soundRecords = [&]
    {
        for (const auto& entry : records)
        {
            if (!entry.second.Write(archive))
                return false;
        }
        return true;
    };
    return archive.EndLine(0) && Misc::Serialization::WriteBlock(archive, "SoundTypes{", soundRecords);
}

void CSoundEngine::Read(Misc::Serialization::IArchive& archive)
{
    if (!archive.IsVersionAtLeast(FileVersion::kEngineRecords))
        return;
    CLoadScope load(this);
    Misc::Serialization::ReadBlock(archive, "SoundTypes{",
                                   [&]
                                   {
                                       while (archive.TestToken("Sound{", true))
                                       {
                                           CSoundRecord record;
                                           record.Read(archive);
                                           LoadRecord(record);
                                       }
                                   });
    load.Keep();
}

namespace
{

// Whether two names of files are one name, whichever separators they use.
bool SameFileName(std::wstring first, std::wstring second)
{
    std::replace(first.begin(), first.end(), L'\\', L'/');
    std::replace(second.begin(), second.end(), L'\\', L'/');
    return first == second;
}

} // namespace

bool CSoundEngine::LoadRecord(const CSoundRecord& record)
{
    if (m_context == nullptr)
    {
        NoteSettingsChange(record.name);
        m_keptRecords[record.name] = record;
        return true;
    }
    std::string name = record.name;
    // A sound loaded from the record's file (a level loaded again while its
    // music plays, a looping hum whose entity moved since the save) plays
    // on where it is in its file, with the record's settings.
    CSound* sound = FindSound(name);
    if (sound != nullptr && SameFileName(sound->GetFilename(), record.fileName))
    {
        NoteSettingsChange(name);
        record.ApplyTo(*sound);
        return true;
    }
    SetAsideForLoad(name);
    if (!LoadSound(name, sound, record.fileName, record.streaming, CSound::kDefaultBufferSeconds,
                   CSound::kDefaultBufferCount))
        return false;
    if (m_loadDepth > 0)
    {
        try
        {
            m_loadNotes.loaded.insert(name);
        }
        catch (...)
        {
            // A sound the notes cannot hold would stay after a failed load.
            UnloadSound(name);
            throw;
        }
    }
    record.ApplyTo(*sound);
    return true;
}

void CSoundEngine::NoteSettingsChange(const std::string& name)
{
    // A sound the load itself loaded goes as a whole if it fails.
    if (m_loadDepth == 0 || m_loadNotes.loaded.count(name) != 0)
        return;
    if (m_context == nullptr)
    {
        const auto kept = m_keptRecords.find(name);
        m_loadNotes.keptRecords.emplace(
            name, kept != m_keptRecords.end() ? std::optional<CSoundRecord>(kept->second) : std::nullopt);
        return;
    }
    if (CSound* sound = FindSound(name); sound != nullptr && m_loadNotes.settings.count(name) == 0)
        m_loadNotes.settings.emplace(name, CSoundRecord(name, *sound));
}

void CSoundEngine::SetAsideForLoad(const std::string& name)
{
    if (m_loadDepth == 0 || m_loadNotes.loaded.count(name) != 0)
        return;
    const auto found = m_sounds.find(name);
    if (found == m_sounds.end())
        return;
    // It plays on, out of the map, until the load ends one way or the
    // other.
    m_loadNotes.replaced.emplace_back(name, std::move(found->second));
    m_sounds.erase(found);
    SoundsChanged();
}

void CSoundEngine::GiveBackLoad()
{
    SLoadNotes notes = std::move(m_loadNotes);
    m_loadNotes = SLoadNotes();
    try
    {
        for (const std::string& name : notes.loaded)
            UnloadSound(name);
        for (auto& [name, sound] : notes.replaced)
        {
            UnloadSound(name);
            m_sounds.emplace(name, std::move(sound));
        }
        SoundsChanged();
        for (const auto& [name, before] : notes.settings)
        {
            if (CSound* sound = FindSound(name))
                before.ApplyTo(*sound);
        }
        for (const auto& [name, before] : notes.keptRecords)
        {
            if (before)
                m_keptRecords[name] = *before;
            else
                m_keptRecords.erase(name);
        }
    }
    catch (const std::exception& error)
    {
        SoundsChanged();
        Misc::CLogger::WriteSystem(L"[CSoundEngine::Read] A failed load could not give back all it took: %S",
                                   error.what());
    }
}

CSoundEngine::CLoadScope::CLoadScope(CSoundEngine* engine) : m_engine(engine)
{
    if (m_engine != nullptr)
        ++m_engine->m_loadDepth;
}

CSoundEngine::CLoadScope::~CLoadScope()
{
    if (m_engine == nullptr || --m_engine->m_loadDepth > 0)
        return;
    if (m_kept)
        m_engine->m_loadNotes = SLoadNotes();
    else
        m_engine->GiveBackLoad();
}

CSoundRecord* CSoundEngine::FindKeptRecord(const std::string& name)
{
    const auto found = m_keptRecords.find(name);
    return found != m_keptRecords.end() ? &found->second : nullptr;
}
