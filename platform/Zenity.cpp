/*
 * Looks zenity up on the PATH only when an X or Wayland display variable is set.
 */
#include "platform/Zenity.h"

#include "platform/Process.h"

#include <cstdlib>

namespace Platform
{

namespace
{

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = std::getenv(name);
        // A variable set but empty counts as no display.
        if (value != nullptr && *value != 0)
            return true;
    }
    return false;
}

} // namespace

std::string FindZenity()
{
    return HasDisplay() ? FindOnPath("zenity") : std::string();
}

} // namespace Platform
