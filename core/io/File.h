#pragma once

// The file objects of the virtual file system, reference-counted with a
// count of 1 at creation: release one with drop() (or delete it while the
// count is 1). The graphics engine and the GUI hand a file to Irrlicht
// through the adapter in irrlicht/IrrlichtFile.h.

#include <cstdint>
#include <string>

class IFile
{
public:
    IFile() = default;
    virtual ~IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;

    // One more owner.
    void grab() const { ++m_references; }
    // One owner less; the last one deletes the file. True when it did.
    bool drop() const
    {
        if (--m_references == 0)
        {
            delete this;
            return true;
        }
        return false;
    }

    // The bytes read (or written), 0 when none could be.
    virtual int32_t read(void* buffer, uint32_t sizeToRead) = 0;
    virtual int32_t write(const void* buffer, uint32_t sizeToWrite) = 0;
    // To a position from the start, or by an offset from the current one.
    virtual bool seek(long finalPos, bool relativeMovement = false) = 0;
    virtual long getSize() const = 0;
    virtual long getPos() const = 0;
    // The path in UTF-8.
    virtual const std::string& getFileName() const = 0;

    // The path as wide text ("/" separators); for a file in a zip archive
    // the archive's path, "/" and the entry's name.
    virtual const wchar_t* GetFileNameW() const = 0;
    virtual const std::wstring& GetPath() const = 0;
    // True while the file can be read (or written).
    virtual bool IsOk() const = 0;
    // For a reader that checks everything it reads and reads forwards:
    // reads may hand out the bytes as they come, as from a file on disk,
    // where the file would otherwise be made whole in memory first (a zip
    // entry). A step back may then cost reading again from the start.
    // Called before the first read.
    virtual void ReadAsStream() {}
    // Lets go of what the open file holds of the system (its descriptor)
    // until the next use, which opens it again by its path at the place it
    // was left, as a file opened anew: for a reader that pauses for long
    // beside many others (a stream that is not playing). Only a file read
    // from lets go; one opened for writing keeps its descriptor.
    virtual void ReleaseDescriptor() {}
    // Why the file last failed to open (the system's error number: ENOENT,
    // EMFILE, ...); 0 while it has not failed, or where the file is not
    // opened from disk.
    virtual int GetOpenError() const { return 0; }
    // Why reads stopped before the end of the file, as a complete message
    // ("[CFileZip::read] ..."): damaged data, a file that changed under
    // the reader. Empty while reads fail only at the end.
    virtual std::wstring GetReadFailure() const { return std::wstring(); }
    // For a reader that found something it did not expect: a file whose
    // data carries a checksum that is checked only at its end (a zip entry
    // read as a stream) reads what is left, so that damage shows in
    // GetReadFailure. Nothing for other files.
    virtual void CheckRest() {}

private:
    mutable int32_t m_references = 1;
};

// For a reader that got fewer bytes than it asked for: throws the file's
// read failure (IFile::GetReadFailure) as a CKVOError when there is one,
// so that damaged data is reported as such and not as whatever the reader
// expected to find next.
void ThrowIfReadFailed(const IFile& file);
// For a reader about to report what it did not find: throws the file's
// read failure instead when the file is damaged (IFile::CheckRest).
void ThrowIfDamaged(IFile& file);
