#pragma once

#include <irrlicht.h>

namespace Graphics
{

// Irrlicht prints its log lines on standard output, where they mix with
// the program's own output. Routed here, every line goes into the engine's
// log (at the system level, shown on the log console) and the library's
// errors ("Could not open display") also to standard error, unless errors
// are silent.
class CIrrlichtLogRoute : public irr::IEventReceiver
{
public:
    bool OnEvent(const irr::SEvent& event) override { return Route(event); }

    // Takes a log event (true); any other event is left alone (false).
    static bool Route(const irr::SEvent& event);
    // A receiver that takes only log events, for a device that has no
    // other receiver (while it is made and while it goes).
    static CIrrlichtLogRoute* Instance();

    // While one lives, the library's errors go into the log only: a device
    // made with silent errors prints nothing.
    class CSilentErrors
    {
    public:
        explicit CSilentErrors(bool silent);
        ~CSilentErrors();
        CSilentErrors(const CSilentErrors&) = delete;
        CSilentErrors& operator=(const CSilentErrors&) = delete;

    private:
        bool m_silent;
    };
};

} // namespace Graphics
