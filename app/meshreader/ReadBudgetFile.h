#pragma once

#include <IReadFile.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace MeshReader
{

// The model file as Irrlicht's loader reads it, with a budget of reading.
// Several of Irrlicht's loaders loop for ever on a damaged file: they read
// on at the end of the file (which gives nothing) or seek back and read the
// same bytes again. A loader that makes progress reads each byte a few
// times at most, in a few calls for each: when the bytes read or the calls
// made pass many times the file's size, the loader is looping, and the file is given up
// at once (onLooping does not return) instead of after the reader's time
// limit.
class CReadBudgetFile : public irr::io::IReadFile
{
public:
    CReadBudgetFile(const irr::io::path& name, std::string_view bytes, std::function<void()> onLooping);

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override { return static_cast<long>(m_bytes.size()); }
    long getPos() const override { return static_cast<long>(m_position); }
    const irr::io::path& getFileName() const override { return m_name; }

private:
    // One call that reads the bytes.
    void Spend(uint64_t bytes);

    irr::io::path m_name;
    std::string_view m_bytes;
    size_t m_position = 0;
    uint64_t m_bytesLeft;
    uint64_t m_callsLeft;
    std::function<void()> m_onLooping;
};

} // namespace MeshReader
