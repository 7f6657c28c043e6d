#pragma once

#include <string>

namespace Platform
{

// Holds back what the process writes to standard error for a while, so that
// a library's chatter (OpenAL Soft opening audio devices through ALSA) can
// be put into the log instead of onto the user's terminal. The descriptor
// itself is switched, so output of every thread in that time is held back
// too: keep the time short.
class CStandardErrorCapture
{
public:
    // Starts holding back; when the switch cannot be made, nothing is.
    CStandardErrorCapture();
    // Ends the capture, dropping what Finish did not take.
    ~CStandardErrorCapture();
    CStandardErrorCapture(const CStandardErrorCapture&) = delete;
    CStandardErrorCapture& operator=(const CStandardErrorCapture&) = delete;

    // Puts standard error back and answers what was written meanwhile (at
    // most 64 KiB of it); "" after the first call.
    std::string Finish();

private:
    // Standard error as it was, and the anonymous file that takes its
    // place; -1 when not capturing.
    int m_saved = -1;
    int m_capture = -1;
};

} // namespace Platform
