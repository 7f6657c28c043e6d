#pragma once

// The halvane program's own files and the options it answers: where its
// native modules and its guide are, in the build tree and once installed,
// and `halvane --version` and `halvane --help`.

#include <string>
#include <vector>

class CApplication;

// The folders `require` looks in first for native modules (lenscart): the
// program's own (the build tree) and the installed library folder; none
// when the program's path is unknown.
std::vector<std::string> NativeModuleFolders();

// Answers "--version" (product name and version) or "--help" and "-h" (the
// usage and where the guide is) on standard output; false for any other
// argument, with nothing printed.
bool AnswerProgramOption(const CApplication& application, const std::string& option, const char* program);

// Says on standard error why nothing ran: what the argument given is when
// it is no script (a folder, a zip archive) or that it was not found; then
// the usage. Given is the argument as typed (null for none), path the file
// or folder it names (empty for none).
void ReportNoEntryScript(const char* program, const char* given, const std::string& path);

// Whether the file is a regular file that begins as a zip archive does.
bool IsZipArchive(const std::string& path);
