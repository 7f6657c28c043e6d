#pragma once

// zenity, the desktop's dialog program, which file dialogs and message boxes
// run (with an argument vector, never a shell).

#include <string>

namespace Platform
{

// Its path when it is on the PATH and a display exists (DISPLAY or
// WAYLAND_DISPLAY set and not empty); empty otherwise.
std::string FindZenity();

} // namespace Platform
