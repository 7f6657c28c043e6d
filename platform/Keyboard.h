#pragma once

#include <future>

namespace Platform
{

// Whether F7 is held down right now. Read from the X display when one is
// reachable; without a display no key counts as held.
bool IsF7Held();

// The same answer, read on a thread of its own: the X server's replies
// arrive while the caller goes on (the program builds its engine
// meanwhile). Without a display the answer is ready at once.
std::future<bool> StartF7Check();

} // namespace Platform
