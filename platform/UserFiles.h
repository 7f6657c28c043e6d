#pragma once

// Files the program writes for the user to read (the script error report).
// They go to the program's folder among the user's own data:
// $XDG_DATA_HOME/halvane, or ~/.local/share/halvane when XDG_DATA_HOME is
// not set (the home from HOME, else from the user database). The folder is
// made with mode 0700 when missing, and used only when it is a real folder
// (not a link) owned by the user and closed to everyone else.

#include <string>

namespace Platform
{

// The path that WriteUserFile gives the file of that name; empty when no
// home folder is known. Nothing is made.
std::string UserFilePath(const std::string& name);

// The folder, created when missing; empty when no safe folder is at hand,
// with the reason in `error` ("<folder>: <the system's reason>").
std::string GetUserFileFolder(std::string& error);

// Writes the content as a new file of the user's folder and then gives it
// the name, in place of whatever held the name before: whatever was there
// (a file, a link, a FIFO) is replaced, never opened or followed, so the
// name always ends as a new regular file of the user's. Returns the file's
// path, or empty text when it could not be written, with the reason in
// `error`.
std::string WriteUserFile(const std::string& name, const std::string& content, std::string& error);

} // namespace Platform
