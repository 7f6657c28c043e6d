/*
 * Serves given bytes under one file name in Irrlicht's file system. CStandInArchive is a one-entry
 * archive that is also its own file list. CFileStandIn hands a new one to a CArchiveInFront, which
 * owns the reference and keeps the archive first in line until it is destroyed.
 */
#include "irrlicht/FileStandIn.h"

#include "irrlicht/BytesFile.h"
#include "irrlicht/WithdrawableFile.h"

#include <IFileArchive.h>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IReadFile.h>

#include <algorithm>
#include <cstring>

namespace Graphics
{

using namespace irr;

namespace
{

// An archive of one file.
class CStandInArchive : public io::IFileArchive, public io::IFileList
{
public:
    // The name becomes an io::path through its C string, so any lookup must match it exactly.
    CStandInArchive(const std::string& name, std::string bytes)
        : m_name(name.c_str()), m_bytes(std::move(bytes))
    {
    }

    io::IReadFile* createAndOpenFile(const io::path& filename) override
    {
        // Any other name gets null, so Irrlicht goes on to its other archives and the disk.
        return filename == m_name ? createAndOpenFile(0u) : nullptr;
    }
    io::IReadFile* createAndOpenFile(u32 index) override
    {
        if (index != 0)
            return nullptr;
        // Wrapped like every file the engine hands Irrlicht: should a
        // loader try it as an image, the gate's refusal ends there.
        io::IReadFile* file = new CBytesFile(m_name, m_bytes);
        io::IReadFile* wrapped = CWithdrawableFile::Wrap(file);
        // Only the wrapped file goes back to the caller. The reference this function took with new
        // is dropped here.
        file->drop();
        return wrapped;
    }
    const io::IFileList* getFileList() const override { return this; }

    u32 getFileCount() const override { return 1; }
    // Every index answers the one entry. Callers are expected to ask only for index 0, as
    // getFileCount says.
    const io::path& getFileName(u32) const override { return m_name; }
    const io::path& getFullFileName(u32) const override { return m_name; }
    u32 getFileSize(u32) const override { return static_cast<u32>(m_bytes.size()); }
    u32 getFileOffset(u32) const override { return 0; }
    u32 getID(u32) const override { return 0; }
    bool isDirectory(u32) const override { return false; }
    s32 findFile(const io::path& filename, bool isFolder) const override
    {
        // Only an exact, non-folder match gives index 0; anything else gives -1.
        return !isFolder && filename == m_name ? 0 : -1;
    }
    const io::path& getPath() const override { return m_noPath; }
    // The list stays fixed at its one entry: adding and sorting change nothing.
    u32 addItem(const io::path&, u32, u32, bool, u32) override { return 0; }
    void sort() override {}

private:
    io::path m_name;
    std::string m_bytes;
    io::path m_noPath;
};

} // namespace

CFileStandIn::CFileStandIn(io::IFileSystem* files, const std::string& name, std::string bytes)
    : m_inFront(files, new CStandInArchive(name, std::move(bytes)))
{
}

} // namespace Graphics
