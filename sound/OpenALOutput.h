#pragma once

// OpenAL Soft and the audio libraries beneath it print to standard error
// when a device does not open: nine ALSA lines and OpenAL's own on a machine
// without a sound card, at every start. Unless the user asked for OpenAL's
// log (ALSOFT_LOGLEVEL set), OpenAL's log is switched off before the library
// starts, and what is printed while devices are listed and opened goes to
// the engine's log, which shows it when the log console is on.

#include "platform/StandardErrorCapture.h"

#include <optional>

// For the time of a device listing or opening: its output goes to the log.
class COpenALOutputToLog
{
public:
    COpenALOutputToLog();
    ~COpenALOutputToLog();
    COpenALOutputToLog(const COpenALOutputToLog&) = delete;
    COpenALOutputToLog& operator=(const COpenALOutputToLog&) = delete;

private:
    std::optional<Platform::CStandardErrorCapture> m_capture;
};
