#pragma once

#include "core/foundation/Logger.h"
#include "core/foundation/Singleton.h"
#include "platform/Console.h"
#include "support/ConsoleCapture.h"

#include <cstdint>
#include <string>

// Shows the log's system lines (refusals, cuts) on the console while it
// lives, and what reached it.
class CLogLines
{
public:
    CLogLines() : m_logger(Misc::Singleton::CSingleton<Misc::CLogger>::Instance())
    {
        m_level = m_logger->GetOutputLevel();
        m_logger->SetOutputLevel(m_logger->GetSystemLevel());
        Platform::ShowConsole();
    }
    ~CLogLines()
    {
        Platform::HideConsole();
        m_logger->SetOutputLevel(m_level);
    }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;

    // What arrived since the last look.
    std::string Take() { return m_console.Take(); }

private:
    Misc::CLogger* m_logger;
    int32_t m_level;
    CConsoleCapture m_console;
};
