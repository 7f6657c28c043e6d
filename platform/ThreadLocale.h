#pragma once

// The calling thread's own locale (the C library's number conversions read
// it); other threads keep theirs.

namespace Platform
{

// Switches the calling thread to the "C" locale. Answers what
// RestoreThreadLocale takes to switch it back; null when it stayed as it
// was.
void* UseCLocaleOnThisThread();
// Nothing for null.
void RestoreThreadLocale(void* previous);

} // namespace Platform
