#pragma once

#include <IReadFile.h>

#include <string>
#include <utility>

namespace Graphics
{

// A read file that can be withdrawn from whoever tries it next. Irrlicht
// offers a file that one image loader refused to every other loader that
// claims its name or its first bytes; the engine's image gate withdraws a
// file it refuses, so that the loaders after it find a nameless, empty
// file and leave it alone. Until then every call goes to the wrapped file.
class CWithdrawableFile : public irr::io::IReadFile
{
public:
    // Holds the file (which may be null: then the wrapper is withdrawn).
    explicit CWithdrawableFile(irr::io::IReadFile* file);
    ~CWithdrawableFile() override;
    CWithdrawableFile(const CWithdrawableFile&) = delete;
    CWithdrawableFile& operator=(const CWithdrawableFile&) = delete;

    // The file in a wrapper of its own, or null for null; the caller drops
    // the wrapper. A file that is already a wrapper is returned grabbed.
    static CWithdrawableFile* Wrap(irr::io::IReadFile* file);

    // Withdraws the file, with the reason the loader refused it: the
    // caller that handed the file to Irrlicht reads it from here, with the
    // null image Irrlicht answers.
    void Withdraw(std::string refusal)
    {
        m_withdrawn = true;
        m_refusal = std::move(refusal);
    }
    bool IsWithdrawn() const { return m_withdrawn; }
    // Why it was withdrawn; empty while it is not.
    const std::string& GetRefusal() const { return m_refusal; }

    // Withdrawn: reads fill the buffer with zeros and return 0.
    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override;

private:
    irr::io::IReadFile* m_file;
    bool m_withdrawn;
    std::string m_refusal;
    irr::io::path m_noName;
};

} // namespace Graphics
