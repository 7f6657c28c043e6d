/*
 * Works out where the halvane program's own files are and answers its command-line options.
 * ProgramFolder asks the platform for the executable's path, and both the native module folders
 * and the guide's location are built from that folder. The guide is looked for first beside the
 * installed program, then in the source tree named at build time; if neither exists, a description
 * is printed in place of a path. ReportNoEntryScript tells a folder, a zip archive and a missing
 * file apart before it prints the usage.
 */
#include "app/ProgramOptions.h"

#include "core/app/Application.h"
#include "core/foundation/StringConversion.h"
#include "platform/ExecutablePath.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{

// The program's folder, as the system knows it (symbolic links followed);
// empty when it cannot tell.
std::filesystem::path ProgramFolder()
{
    // An empty executable path yields an empty folder, which every caller checks before joining
    // paths onto it.
    const std::string self = Platform::GetExecutablePath();
    return self.empty() ? std::filesystem::path() : std::filesystem::path(self).parent_path();
}

// The guide: the installed one, else the one of the sources the program was
// built from.
std::string GuidePath()
{
    std::error_code error;
    const std::filesystem::path folder = ProgramFolder();
    if (!folder.empty())
    {
        // Normalizing the joined path removes "." and ".." segments, so the printed guide path is
        // tidy.
        const std::filesystem::path installed = (folder / HALVANE_GUIDE_FROM_PROGRAM).lexically_normal();
        // The error_code overload makes a missing or unreadable file count as false instead of
        // throwing.
        if (std::filesystem::is_regular_file(installed, error))
            return installed.string();
    }
    if (std::filesystem::is_regular_file(HALVANE_SOURCE_GUIDE, error))
        return HALVANE_SOURCE_GUIDE;
    // Neither copy was found, so a plain description is printed instead of a path.
    return "docs/guide.md of the Halvane sources";
}

void PrintUsage(std::FILE* stream, const char* program)
{
    std::fprintf(stream,
                 "Usage: %s script.lua [args...]\n"
                 "       %s --version\n"
                 "       %s --help\n",
                 program, program, program);
}

} // namespace

std::vector<std::string> NativeModuleFolders()
{
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty())
        return {};
    // The program's own folder comes first, then the modules folder relative to it.
    return {folder.string(), (folder / HALVANE_MODULES_FROM_PROGRAM).lexically_normal().string()};
}

bool AnswerProgramOption(const CApplication& application, const std::string& option, const char* program)
{
    if (option == "--version")
    {
        // The name is stored wide and converted to UTF-8 for printf; major 3 and minor 16 print as
        // "3.16".
        std::printf("%s %d.%d\n", Misc::Text::WideToUtf8(application.GetAppName()).c_str(),
                    application.GetAppMajorVersion(), application.GetAppMinorVersion());
        return true;
    }
    if (option == "--help" || option == "-h")
    {
        PrintUsage(stdout, program);
        std::printf("Runs script.lua as the first state, handing it the arguments after it.\n"
                    "The guide: %s\n",
                    GuidePath().c_str());
        return true;
    }
    return false;
}

bool IsZipArchive(const std::string& path)
{
    // Only a regular file is read: opening a FIFO would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    // A local file header, or the end record of an empty archive.
    char start[4] = {};
    std::ifstream file(path, std::ios::binary);
    // read fails on a file shorter than four bytes, so such a file is never taken for an archive.
    return file.read(start, sizeof start) &&
           (std::memcmp(start, "PK\x03\x04", 4) == 0 || std::memcmp(start, "PK\x05\x06", 4) == 0);
}

void ReportNoEntryScript(const char* program, const char* given, const std::string& path)
{
    if (given != nullptr)
    {
        std::error_code error;
        // The folder check comes first, so a folder never reaches IsZipArchive; with error_code, a
        // failed check counts as false.
        if (!path.empty() && std::filesystem::is_directory(path, error))
            std::fprintf(
                stderr,
                "[halvane] %s is a folder; name its entry script (the guide, \"Shipping a game\": %s)\n",
                given, GuidePath().c_str());
        else if (!path.empty() && IsZipArchive(path))
            std::fprintf(stderr,
                         "[halvane] %s is a zip archive, not a script; a boot script mounts it (the guide, "
                         "\"Shipping a game\": %s)\n",
                         given, GuidePath().c_str());
        else
            std::fprintf(stderr, "[halvane] Script file not found: %s\n", given);
    }
    // The usage is printed in every case, including when no argument was given.
    PrintUsage(stderr, program);
}
