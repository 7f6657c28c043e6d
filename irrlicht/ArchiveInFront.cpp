#include "irrlicht/ArchiveInFront.h"

#include <IFileArchive.h>
#include <IFileSystem.h>

namespace Graphics
{

using namespace irr;

CArchiveInFront::CArchiveInFront(io::IFileSystem* files, io::IFileArchive* archive)
    : m_files(files), m_archive(archive)
{
    // The file system takes over a reference, and drops it on removal.
    m_archive->grab();
    if (m_files == nullptr || !m_files->addFileArchive(m_archive))
    {
        m_archive->drop();
        m_files = nullptr;
        return;
    }
    // Irrlicht asks its archives in order: this one first.
    const u32 last = m_files->getFileArchiveCount() - 1;
    m_files->moveFileArchive(last, -static_cast<s32>(last));
}

CArchiveInFront::~CArchiveInFront()
{
    if (m_files != nullptr)
        m_files->removeFileArchive(m_archive);
    m_archive->drop();
}

} // namespace Graphics
