/*
 * Puts the thread in the C locale on construction and gives back the previous one on destruction.
 */
#include "core/foundation/ScopedCLocale.h"

#include "platform/ThreadLocale.h"

namespace Misc::Text
{

CScopedCLocale::CScopedCLocale() : m_previous(Platform::UseCLocaleOnThisThread()) {}

CScopedCLocale::~CScopedCLocale()
{
    Platform::RestoreThreadLocale(m_previous);
}

} // namespace Misc::Text
