/*
 * Puts an archive in front of Irrlicht's file system so that each name Irrlicht opens goes to the
 * given opener first. CGuardArchive answers an open by calling the opener. When the opener returns
 * null but the disk holds something under that name, the archive returns an empty withdrawable
 * file rather than null. findFile keeps each name the opener accepted in m_found, and that vector
 * backs the file-list queries by index. The constructor hands the file system and a new guard
 * archive to m_inFront.
 */
#include "graphics/meshes/NamedFileGuard.h"

#include "irrlicht/WithdrawableFile.h"
#include "platform/FileStatus.h"

#include <IFileArchive.h>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IReadFile.h>

namespace Graphics
{

using namespace irr;

namespace
{

// The archive is also its own file list. An index is a position in m_found, and m_found grows only
// through findFile.
class CGuardArchive : public io::IFileArchive, public io::IFileList
{
public:
    explicit CGuardArchive(CNamedFileGuard::Opener opener) : m_opener(std::move(opener)) {}

    io::IReadFile* createAndOpenFile(const io::path& filename) override
    {
        // The size is passed explicitly, so the opener gets the full length of the path.
        const std::string name(filename.c_str(), filename.size());
        io::IReadFile* file = m_opener(name);
        if (file != nullptr)
            return file;
        // Irrlicht then tries the name on the disk itself (and tries other
        // names when nothing is there): what is there but was refused is an
        // empty file, withdrawn from every loader.
        return Platform::GetFileStatus(name).Exists() ? new CWithdrawableFile(nullptr) : nullptr;
    }
    io::IReadFile* createAndOpenFile(u32 index) override
    {
        // An open by index goes back through the open by name, so a refused name is handled the
        // same way. An index past the end gives null.
        return index < m_found.size() ? createAndOpenFile(m_found[index]) : nullptr;
    }
    const io::IFileList* getFileList() const override { return this; }

    u32 getFileCount() const override { return static_cast<u32>(m_found.size()); }
    const io::path& getFileName(u32 index) const override
    {
        return index < m_found.size() ? m_found[index] : m_noPath;
    }
    const io::path& getFullFileName(u32 index) const override { return getFileName(index); }
    // Sizes and offsets are 0 because the list holds names only.
    u32 getFileSize(u32) const override { return 0; }
    u32 getFileOffset(u32) const override { return 0; }
    u32 getID(u32 index) const override { return index; }
    bool isDirectory(u32) const override { return false; }
    // A file exists for Irrlicht when the opener opens it.
    s32 findFile(const io::path& filename, bool isFolder) const override
    {
        if (isFolder)
            return -1;
        for (u32 index = 0; index < m_found.size(); ++index)
        {
            if (m_found[index] == filename)
                return static_cast<s32>(index);
        }
        // This open only tests whether the file exists, so the file is dropped at once. The real
        // open later goes through createAndOpenFile.
        io::IReadFile* file = m_opener(std::string(filename.c_str(), filename.size()));
        if (file == nullptr)
            return -1;
        file->drop();
        // The search above returns a known name's index without calling the opener, so each name
        // is stored once. For example, finding "a" gives 0, then "b" gives 1, and "a" again gives
        // 0.
        m_found.push_back(filename);
        return static_cast<s32>(m_found.size() - 1);
    }
    const io::path& getPath() const override { return m_noPath; }
    u32 addItem(const io::path&, u32, u32, bool, u32) override { return 0; }
    void sort() override {}

private:
    CNamedFileGuard::Opener m_opener;
    // It is mutable because the const findFile records names in it.
    mutable std::vector<io::path> m_found;
    // An empty path, returned for out-of-range indices and as the archive's path.
    io::path m_noPath;
};

} // namespace

CNamedFileGuard::CNamedFileGuard(io::IFileSystem* files, Opener opener)
    : m_inFront(files, new CGuardArchive(std::move(opener)))
{
}

} // namespace Graphics
