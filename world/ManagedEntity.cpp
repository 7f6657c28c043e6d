#include "world/ManagedEntity.h"

namespace ManagedEntityReading
{

void ThrowUnreadable(const char* key)
{
    throw Misc::Error::CKVOError::Format(L"[CManagedEntity::Read] Value of %S unreadable", key);
}

void ThrowInvalidId(const std::string& text)
{
    // An entity read under its old id would take the place of another.
    throw Misc::Error::CKVOError::Format(L"[CManagedEntity::Read] Invalid id:%S", text.c_str());
}

} // namespace ManagedEntityReading

#define HALVANE_BUILD_MANAGED_KIND(Class) template class CManagedEntityBase<Graphics::Scene::Class>;
HALVANE_KIND_CLASSES(HALVANE_BUILD_MANAGED_KIND)
#undef HALVANE_BUILD_MANAGED_KIND
