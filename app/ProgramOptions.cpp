#include "app/ProgramOptions.h"

#include "core/app/Application.h"
#include "core/foundation/StringConversion.h"
#include "platform/ExecutablePath.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{

// The program's folder, as the system knows it (symbolic links followed);
// empty when it cannot tell.
std::filesystem::path ProgramFolder()
{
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
        const std::filesystem::path installed = (folder / HALVANE_GUIDE_FROM_PROGRAM).lexically_normal();
        if (std::filesystem::is_regular_file(installed, error))
            return installed.string();
    }
    if (std::filesystem::is_regular_file(HALVANE_SOURCE_GUIDE, error))
        return HALVANE_SOURCE_GUIDE;
    return "docs/guide.md of the Halvane sources";
}

} // namespace

std::vector<std::string> NativeModuleFolders()
{
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty())
        return {};
    return {folder.string(), (folder / HALVANE_MODULES_FROM_PROGRAM).lexically_normal().string()};
}

bool AnswerProgramOption(const CApplication& application, const std::string& option, const char* program)
{
    if (option == "--version")
    {
        std::printf("%s %d.%d\n", Misc::Text::WideToUtf8(application.GetAppName()).c_str(),
                    application.GetAppMajorVersion(), application.GetAppMinorVersion());
        return true;
    }
    if (option == "--help")
    {
        std::printf("[Usage] %s script_entry_file\nThe guide: %s\n", program, GuidePath().c_str());
        return true;
    }
    return false;
}
