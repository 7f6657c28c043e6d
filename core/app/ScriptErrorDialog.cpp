// The script error dialog and the error report of the application object.
#include "core/app/Application.h"

#include "core/foundation/PathUtilities.h"
#include "core/foundation/StringConversion.h"
#include "core/foundation/StringTokenizer.h"
#include "core/foundation/WideFormat.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/QuitSignals.h"
#include "platform/UserFiles.h"

#include <cstdio>

using Misc::Text::FormatWide;
using Misc::Text::WideToUtf8;

namespace
{

const char kReportName[] = "ErrorReport.txt";

} // namespace

void CApplication::ShowScriptError(const std::wstring& message, const std::wstring& traceback) const
{
    const std::string editor = Platform::FindEditor(WideToUtf8(m_exeFolder));

    CStringTokenizer tokenizer(message);
    std::wstring file;
    std::wstring line;
    tokenizer.NextToken(L'|', file);
    tokenizer.NextToken(L'|', line);
    CleanPath(file, L"/");

    const bool debug = !file.empty() && !line.empty() && !editor.empty();
    std::string question = "\n\n";
    if (debug)
        question += "Debug code now?";
    else
    {
        // The player learns where the report goes before choosing it.
        const std::string path = Platform::UserFilePath(kReportName);
        if (!path.empty())
            question += "The report goes to " + path + "\n";
        question += "Create error report?";
    }
    bool asked = true;
    const Platform::EMessageBoxAnswer answer = Platform::AskMessageBox(
        WideToUtf8(message), question, WideToUtf8(m_appName),
        debug ? Platform::EMessageBoxButtons::YesNo : Platform::EMessageBoxButtons::OkCancel, asked);
    // Asked to end while the box was shown: the program ends as the signal
    // asks, with nothing started.
    if (Platform::CQuitSignals::Received() != 0)
        return;
    if (!asked && m_errorScreen)
    {
        m_errorScreen(message);
        return;
    }
    if (answer != (debug ? Platform::kAnswerYes : Platform::kAnswerOk))
        return;

    std::wstring report = WriteErrorReport(message, traceback);
    if (!debug)
    {
        if (!report.empty())
            Platform::OpenWithAssociatedProgram(WideToUtf8(report));
        return;
    }
    if (!report.empty())
    {
        CleanPath(report, L"/");
        Platform::StartEditor(editor, WideToUtf8(report), std::string());
    }
    // Arguments go to the editor as they are, never through a shell: the
    // file name comes from the script's own error text.
    Platform::StartEditor(editor, WideToUtf8(file), WideToUtf8(line));
}

std::wstring CApplication::WriteErrorReport(const std::wstring& message, const std::wstring& traceback) const
{
    const std::wstring rule = L"==============================\n";
    std::wstring text;
    text += rule + L"ERROR REPORT\n" + rule + message + L"\n";
    if (!traceback.empty())
        text += traceback + L"\n";
    text += L"\n";
    text += rule + L"ENGINE INFORMATION\n" + rule;
    text += FormatWide(0, L"- %s %i.%i\n", m_appName.c_str(), m_majorVersion, m_minorVersion);
    text += FormatWide(0, L"- %s\n", m_appCopyright.c_str());
    text += FormatWide(0, L"- Build: %s %s %s %s\n", m_buildDate.c_str(), m_buildTime.c_str(),
                       m_buildNote1.c_str(), m_buildNote2.c_str());
    text += L"\n";
    std::string error;
    const std::string path = Platform::WriteUserFile(kReportName, WideToUtf8(text), error);
    // Where the report went, or why it did not, beside the dialog on
    // standard error.
    if (!path.empty())
        std::fprintf(stderr, "[halvane] Error report written: %s\n", path.c_str());
    else
        std::fprintf(stderr, "[CApplication::WriteErrorReport] The error report was not written: %s\n",
                     error.c_str());
    std::fflush(stderr);
    return FromNativePath(path);
}
