#include "platform/StandardErrorCapture.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{

namespace
{

// More than a library's messages ever are; the rest is dropped.
constexpr size_t kMaxCapturedBytes = 64 * 1024;

} // namespace

CStandardErrorCapture::CStandardErrorCapture()
{
    // What the stream buffered so far belongs before the switch.
    std::fflush(stderr);
    m_capture = memfd_create("halvane-stderr", MFD_CLOEXEC);
    if (m_capture < 0)
        return;
    m_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved < 0 || dup2(m_capture, STDERR_FILENO) < 0)
    {
        if (m_saved >= 0)
            close(m_saved);
        close(m_capture);
        m_saved = m_capture = -1;
    }
}

CStandardErrorCapture::~CStandardErrorCapture()
{
    Finish();
}

std::string CStandardErrorCapture::Finish()
{
    if (m_saved < 0)
        return std::string();
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    std::string text(kMaxCapturedBytes, '\0');
    const ssize_t read = pread(m_capture, text.data(), text.size(), 0);
    text.resize(read > 0 ? static_cast<size_t>(read) : 0);
    close(m_capture);
    m_capture = -1;
    return text;
}

} // namespace Platform
