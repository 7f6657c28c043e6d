/*
 * Lets the user choose files or a folder by running zenity and reading the paths it prints. Each
 * public function builds its arguments from SelectionArguments, adds its mode's flags and the
 * filters, and then runs zenity through RunZenity, or through ChooseOne when it wants one path. A
 * choice counts only when zenity is found, runs successfully and prints at least one path.
 */
#include "platform/FileDialog.h"

#include "platform/Process.h"
#include "platform/Zenity.h"

namespace Platform
{

namespace
{

// The lines zenity printed, one chosen path each.
std::vector<std::string> SplitLines(const std::string& output)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size())
    {
        // The last line may lack a newline; it then ends at the end of the output.
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        // Empty lines are skipped, so "a\n\nb\n" gives {"a", "b"}.
        if (end > start)
            lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The arguments every file selection shares.
std::vector<std::string> SelectionArguments(const std::string& title, const std::string& folder)
{
    std::vector<std::string> arguments{"--file-selection"};
    if (!title.empty())
        arguments.push_back("--title=" + title);
    // A trailing "/" makes zenity open the folder itself.
    if (!folder.empty())
        arguments.push_back("--filename=" + folder + "/");
    return arguments;
}

void AddFilters(const std::vector<SFileFilter>& filters, std::vector<std::string>& arguments)
{
    for (const SFileFilter& filter : filters)
    {
        // Zenity's filter form is the name, a bar, then the patterns: "Images" with {"*.png",
        // "*.jpg"} gives "Images | *.png *.jpg".
        std::string text = filter.description + " |";
        for (const std::string& pattern : filter.patterns)
            text += " " + pattern;
        arguments.push_back("--file-filter=" + text);
    }
}

// Runs zenity; true when the user chose something, each path a line.
bool RunZenity(const std::vector<std::string>& arguments, std::vector<std::string>& lines)
{
    const std::string zenity = FindZenity();
    std::string output;
    // A missing zenity and a failed run both count as nothing chosen.
    if (zenity.empty() || !RunForOutput(zenity, arguments, output))
        return false;
    lines = SplitLines(output);
    // Output with no path in it also counts as nothing chosen.
    return !lines.empty();
}

bool ChooseOne(const std::vector<std::string>& arguments, std::string& chosen)
{
    std::vector<std::string> lines;
    if (!RunZenity(arguments, lines))
        return false;
    // Only the first printed path is used.
    chosen = lines.front();
    return true;
}

} // namespace

bool AreFileDialogsAvailable()
{
    return !FindZenity().empty();
}

bool ShowOpenFileDialog(const SFileDialog& dialog, bool multiple, std::vector<std::string>& chosen)
{
    std::vector<std::string> arguments = SelectionArguments(dialog.title, dialog.folder);
    if (multiple)
    {
        arguments.push_back("--multiple");
        // A newline separator puts each chosen path on its own line, which is how SplitLines
        // splits the output.
        arguments.push_back("--separator=\n");
    }
    AddFilters(dialog.filters, arguments);
    // When zenity is missing or fails, chosen is left as it was.
    return RunZenity(arguments, chosen);
}

bool ShowSaveFileDialog(const SFileDialog& dialog, std::string& chosen)
{
    std::vector<std::string> arguments = SelectionArguments(dialog.title, dialog.folder);
    arguments.push_back("--save");
    // Zenity asks before a file that already exists is replaced.
    arguments.push_back("--confirm-overwrite");
    AddFilters(dialog.filters, arguments);
    return ChooseOne(arguments, chosen);
}

bool ShowFolderDialog(const std::string& title, const std::string& root, bool includeFiles,
                      std::string& chosen)
{
    std::vector<std::string> arguments = SelectionArguments(title, root);
    // Without --directory the dialog lists files as well, and whatever is selected is returned.
    if (!includeFiles)
        arguments.push_back("--directory");
    return ChooseOne(arguments, chosen);
}

} // namespace Platform
