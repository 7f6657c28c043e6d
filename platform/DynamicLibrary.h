#pragma once

// A shared library loaded at run time (dlopen), closed when the object goes.

#include <string>

namespace Platform
{

class CDynamicLibrary
{
public:
    CDynamicLibrary() = default;
    CDynamicLibrary(const CDynamicLibrary&) = delete;
    CDynamicLibrary& operator=(const CDynamicLibrary&) = delete;
    CDynamicLibrary(CDynamicLibrary&& other) noexcept;
    CDynamicLibrary& operator=(CDynamicLibrary&& other) noexcept;
    ~CDynamicLibrary();

    // Loads the library by file name (searched the system's way) or path,
    // closing any library opened before; false on failure (see GetError).
    bool Open(const std::string& name);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // The address of the exported symbol, or null (see GetError).
    void* GetSymbol(const char* name);
    // The system's description of the last failure.
    const std::string& GetError() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

// Loads a library for the rest of the process (it is never closed), its
// names bound now; global makes them serve the libraries loaded after it.
// Null on failure, with the system's description in error (empty when it
// gives none).
void* OpenForGood(const std::string& path, bool global, std::string& error);
// The address of the exported symbol of a library opened for good; null
// when it has none, with the system's description in error (empty when it
// gives none).
void* FindSymbol(void* library, const char* name, std::string& error);
// The base address of the loaded file (program or library) that holds the
// address; null when none does.
const void* LoadedFileOf(const void* address);

// Keeps the library of that file name in the process to its end when it is
// loaded now (by anyone); false when it is not loaded.
bool KeepLoadedToTheEnd(const std::string& name);
// The same for every library loaded now whose path holds `pathPart`
// ("/dri/"); how many were kept.
int KeepLoadedLibrariesToTheEnd(const std::string& pathPart);

// The folder of the loaded file (program or library) that holds the
// address, with a trailing '/'; empty when unknown. A library that loads
// one shipped beside it names it by this path: a name alone is searched
// along the run path of whoever calls dlopen, which a sanitizer's
// interception of dlopen turns into its own runtime.
std::string FolderOfLoadedFile(const void* address);

} // namespace Platform
