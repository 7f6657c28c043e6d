#pragma once

#include "platform/ChildProcess.h"
#include "platform/SharedMemory.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Graphics
{

// The engine's side of the model reader process (halvane-meshreader): sends
// it a model file, answers the files its loader opens, and takes back the
// mesh's description. The reader is started when the first model needs it
// and kept for the models after it; one that crashes, hangs, exceeds its
// limits or says what it should not is killed and reaped, the model is
// refused, and the next model starts a new one.
class CMeshReaderClient
{
public:
    struct SSettings
    {
        // The reader program; empty: FindProgram().
        std::string program;
        // Wall-clock time for one model, from sending it to the last byte
        // of its description.
        uint32_t timeoutMs = 20000;
        // The reader's address space. A reader built with the address
        // sanitizer reserves terabytes for its shadow memory: it bounds each
        // allocation to this instead (halvane-meshreader's options).
#if defined(__SANITIZE_ADDRESS__)
        uint64_t addressSpaceBytes = 0;
#else
        uint64_t addressSpaceBytes = 2ull * 1024 * 1024 * 1024;
#endif
        // Processor time of one reader; it is replaced before a model when
        // less than a model's time is left. The reader's limits are lowered
        // to this process's hard limits where those are lower.
        uint32_t cpuSeconds = 120;
    };

    // Answers a file that the reader's loader opens: MeshReaderProtocol's
    // kAbsent, kImage, or kBytes with the file's bytes.
    using FileServer = std::function<uint8_t(const std::string& name, std::string& bytes)>;

    // A loader parameter of the scene, as the reader sets it.
    struct SParameter
    {
        std::string name;
        uint8_t kind;
        std::string text;
        uint32_t number;
    };

    // The largest model file the reader is sent.
    static constexpr size_t kMaxFileBytes = 256u * 1024 * 1024;

    explicit CMeshReaderClient(SSettings settings) : m_settings(std::move(settings)) {}

    // Room for a model file of size bytes where the reader reads it (the
    // memory it shares with the reader, grown to the size), so that the
    // file is read there and sent without a copy; null when there is no
    // such memory or the size is over kMaxFileBytes. The reader cannot
    // write it.
    char* FileBuffer(size_t size);

    // The model's description, or false with the reason. Bytes that lie in
    // FileBuffer are sent as they are, others are copied there first.
    bool Read(const std::string& name, const std::vector<SParameter>& parameters, std::string_view bytes,
              const FileServer& server, std::string& description, std::string& reason);

    // Whether the last model was refused for a cause outside its file (the
    // reader could not be started or talked to, or was killed from
    // outside): the same file may read the next time.
    bool LastRefusalWasPassing() const
    {
        return m_passing;
    }

    // The wall-clock time for one model from now on.
    void SetTimeoutMs(uint32_t timeoutMs)
    {
        m_settings.timeoutMs = timeoutMs;
    }

    // The reader's process id while one runs (-1 otherwise).
    int GetProcessId() const
    {
        return m_process.GetProcessId();
    }
    // The process id of the last reader started (-1 before the first).
    int GetLastProcessId() const
    {
        return m_lastProcessId;
    }
    void Stop()
    {
        m_process.Stop();
    }

    // HALVANE_MESH_READER when it is set, else halvane-meshreader beside the
    // running program.
    static std::string FindProgram();

private:
    // The memory shared with the reader, made when first needed and sized
    // to the model file (a larger file makes a larger block, and stops the
    // reader that knew the smaller).
    bool MakeSharedMemory(size_t fileBytes);
    // A reader to read a file of the size, whose block holds it.
    bool Start(size_t fileBytes, std::string& reason);
    // The limits a reader is started with (lowered by the child process to
    // this process's hard limits).
    Platform::CChildProcess::SLimits Limits() const;
    // Sends the model (its file in the shared memory) and takes its
    // description.
    bool Exchange(const std::string& name, const std::vector<SParameter>& parameters, size_t fileBytes,
                  const FileServer& server, std::string& description, std::string& reason);
    // After a model larger than the memory kept between models, the reader
    // (with its heap) and the shared memory are let go.
    void LetGoOfLargeModel(size_t fileBytes, size_t descriptionBytes);
    // The reader is dropped and the reason given.
    bool Lost(Platform::CChildProcess::EResult result, std::string& reason);

    SSettings m_settings;
    Platform::CChildProcess m_process;
    bool m_passing = false;
    int m_lastProcessId = -1;
    // A file the reader asked for, to be answered with the next models.
    void Remember(const std::string& name);

    // The files models asked for last whose answers need no bytes, told
    // with every model.
    std::vector<std::string> m_toldNames;

    // The model file, written here and read by the reader; the
    // description, written by the reader and copied out here before it is
    // checked (the reader could change it while it is read). Both are as
    // large as the models need, not as the largest model.
    Platform::CSharedMemory m_fileMemory;
    Platform::CSharedMemory m_descriptionMemory;
};

} // namespace Graphics
