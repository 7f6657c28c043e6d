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

// Answers "--version" (product name and version) or "--help" (the usage
// line and where the guide is) on standard output; false for any other
// argument, with nothing printed.
bool AnswerProgramOption(const CApplication& application, const std::string& option, const char* program);
