/*
 * Sends OpenAL's standard-error output to the engine's log for the life of a COpenALOutputToLog,
 * but only when the environment did not already set OpenAL's log level.
 */
#include "sound/OpenALOutput.h"

#include "core/foundation/Logger.h"
#include "core/foundation/StringConversion.h"

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>

namespace
{

// Whether OpenAL's output is held back: decided once, before the library
// reads its settings (at its first call).
bool HoldsOpenALOutputBack()
{
    static std::once_flag decided;
    static bool holdBack = false;
    std::call_once(decided,
                   []
                   {
                       // A level the user set is left alone and nothing is captured; setenv's
                       // final 0 also keeps any value set in the meantime.
                       if (std::getenv("ALSOFT_LOGLEVEL") != nullptr)
                           return;
                       setenv("ALSOFT_LOGLEVEL", "0", 0);
                       holdBack = true;
                   });
    return holdBack;
}

} // namespace

COpenALOutputToLog::COpenALOutputToLog()
{
    if (HoldsOpenALOutputBack())
        m_capture.emplace();
}

COpenALOutputToLog::~COpenALOutputToLog()
{
    if (!m_capture)
        return;
    std::istringstream lines(m_capture->Finish());
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty())
            Misc::CLogger::WriteSystem(L"[OpenAL] %s", Misc::Text::Utf8ToWide(line).c_str());
    }
}
