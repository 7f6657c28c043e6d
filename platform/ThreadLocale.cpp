/*
 * Switches the calling thread to one shared "C" locale, and back.
 */
#include "platform/ThreadLocale.h"

#include <locale.h>

namespace Platform
{

void* UseCLocaleOnThisThread()
{
    // Made once on first call; if newlocale fails, every call returns null.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? static_cast<void*>(uselocale(cLocale)) : nullptr;
}

void RestoreThreadLocale(void* previous)
{
    if (previous != nullptr)
        uselocale(static_cast<locale_t>(previous));
}

} // namespace Platform
