#pragma once

namespace irr::io
{
class IFileSystem;
class IFileArchive;
} // namespace irr::io

namespace Graphics
{

// For its lifetime, an archive is the first that Irrlicht's file system
// asks for a file (before its other archives and the disk).
class CArchiveInFront
{
public:
    // Takes over the caller's reference to the archive.
    CArchiveInFront(irr::io::IFileSystem* files, irr::io::IFileArchive* archive);
    ~CArchiveInFront();
    CArchiveInFront(const CArchiveInFront&) = delete;
    CArchiveInFront& operator=(const CArchiveInFront&) = delete;

private:
    irr::io::IFileSystem* m_files;
    irr::io::IFileArchive* m_archive;
};

} // namespace Graphics
