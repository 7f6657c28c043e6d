#pragma once

#include <memory>

namespace Platform
{

// Whether F7 is held down, read from the X display when one is reachable;
// without a display no key counts as held. The check is split in two so
// that the server answers while the caller goes on (the program builds its
// engine meanwhile): the constructor connects and asks for the key state,
// Held() reads the answer. Only when some key is down at all is the
// keyboard mapping asked for too, to learn which keys give F7: the usual
// start-up costs the connection and one request, and no thread.
class CF7Check
{
public:
    CF7Check();
    ~CF7Check();
    CF7Check(const CF7Check&) = delete;
    CF7Check& operator=(const CF7Check&) = delete;

    // The answer; the connection is closed after the first call.
    bool Held();

private:
    struct SPending;
    std::unique_ptr<SPending> m_pending; // null: no display, or answered
};

} // namespace Platform
