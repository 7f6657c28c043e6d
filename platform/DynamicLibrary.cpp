/*
 * Wraps the system's dynamic loader. CDynamicLibrary owns one handle, closes it on destruction,
 * move or reopen, and keeps the last failure text in m_error until a later failure or Open
 * replaces it. The free functions load libraries that are never closed and look up their symbols,
 * find which loaded file holds an address, and mark libraries that are already loaded with
 * RTLD_NODELETE so that a later dlclose by anyone leaves them in place.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <utility>
#include <vector>

namespace Platform
{

namespace
{

// dlerror hands back the pending message and clears it; the fallback is used when no message is
// pending.
std::string LastError(const char* fallback)
{
    const char* error = ::dlerror();
    return error != nullptr ? error : fallback;
}

} // namespace

// The moved-from object is left without a handle, so its destructor closes nothing.
CDynamicLibrary::CDynamicLibrary(CDynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

CDynamicLibrary& CDynamicLibrary::operator=(CDynamicLibrary&& other) noexcept
{
    // On self-move, Close would null the handle and the exchange would then take back that null,
    // losing the library.
    if (this != &other)
    {
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

CDynamicLibrary::~CDynamicLibrary()
{
    Close();
}

bool CDynamicLibrary::Open(const std::string& name)
{
    Close();
    m_error.clear();
    // RTLD_NOW binds every name at load, so a missing one makes the open fail here rather than at
    // the first call; RTLD_LOCAL keeps its names from serving libraries loaded later.
    m_handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
        m_error = LastError("cannot load library");
    return m_handle != nullptr;
}

void CDynamicLibrary::Close()
{
    if (m_handle != nullptr)
    {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* CDynamicLibrary::GetSymbol(const char* name)
{
    if (m_handle == nullptr || name == nullptr)
    {
        // A null name gets the same message as a missing library.
        m_error = "library not loaded";
        return nullptr;
    }
    ::dlerror(); // a symbol's value may legitimately be null: clear first
    void* symbol = ::dlsym(m_handle, name);
    if (symbol == nullptr)
        m_error = LastError("symbol not found");
    return symbol;
}

void* OpenForGood(const std::string& path, bool global, std::string& error)
{
    void* library = ::dlopen(path.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
    // error is written on every call and emptied on success, so it never holds an earlier message.
    error = library == nullptr ? LastError("") : std::string();
    return library;
}

void* FindSymbol(void* library, const char* name, std::string& error)
{
    ::dlerror(); // a symbol's value may legitimately be null: clear first
    void* symbol = ::dlsym(library, name);
    error = symbol == nullptr ? LastError("") : std::string();
    return symbol;
}

const void* LoadedFileOf(const void* address)
{
    Dl_info info{};
    // dli_fbase is the address where the file that holds the address is mapped.
    return address != nullptr && ::dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

bool KeepLoadedToTheEnd(const std::string& name)
{
    // Already loaded, so this takes a reference and marks the library to
    // stay; the reference may go, the mark does not.
    void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    // RTLD_NOLOAD makes dlopen return null instead of loading a library that is not loaded yet.
    if (handle == nullptr)
        return false;
    ::dlclose(handle);
    return true;
}

int KeepLoadedLibrariesToTheEnd(const std::string& pathPart)
{
    // Listed first, kept after the walk (dlopen while the list is walked
    // would change it).
    std::vector<std::string> paths;
    // The lambda has no captures so it can serve as a plain callback; the name part and the result
    // list reach it through data.
    std::pair<const std::string*, std::vector<std::string>*> search{&pathPart, &paths};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            auto& found = *static_cast<std::pair<const std::string*, std::vector<std::string>*>*>(data);
            // A plain substring test: "/dri/" matches any path with that folder anywhere in it.
            // Returning 0 continues the walk.
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, found.first->c_str()) != nullptr)
                found.second->emplace_back(info->dlpi_name);
            return 0;
        },
        &search);
    int kept = 0;
    for (const std::string& path : paths)
        kept += KeepLoadedToTheEnd(path) ? 1 : 0;
    return kept;
}

std::string FolderOfLoadedFile(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::string path = info.dli_fname;
    // "/opt/app/lib/libx.so" gives "/opt/app/lib/"; a name with no slash gives an empty string.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace Platform
