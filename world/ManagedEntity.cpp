#include "world/ManagedEntity.h"

#include "core/foundation/KVOError.h"
#include "world/EngineRelease.h"
#include "world/KindClasses.h"
#include "world/KindList.h"

#include <utility>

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

template <class Kind> void CManagedEntityBase<Kind>::SetId(const char* id)
{
    const std::string text = id != nullptr ? id : "";
    if (!m_id.SetId(text))
        throw Misc::Error::CKVOError::Format(L"[CManagedEntity::SetId] Invalid id:%S", text.c_str());
    Kind::SetId(GetId());
}

template <class Kind> void CManagedEntityBase<Kind>::LeaveEngines()
{
    LeaveLinkedEngines(*this, *this, *this);
}

// The lists hold every kind of the table, and the collected list those
// with a collection, in their Members order.
namespace KindClassesCheck
{
#define HALVANE_KIND_BIT(Class) | Graphics::Scene::Class::kTypeId
static_assert((0u HALVANE_KIND_CLASSES(HALVANE_KIND_BIT)) == Misc::World::kTypeIdAllKinds);
#undef HALVANE_KIND_BIT
template <size_t... Index> constexpr bool CollectedInMemberOrder(std::index_sequence<Index...>)
{
    constexpr auto ids = Misc::World::KindIdsInOrder<Misc::World::EKindOrder::Members>();
    return sizeof...(Index) == ids.size() &&
           ((std::tuple_element_t<Index, CollectedKindClasses>::kTypeId == ids[Index]) && ...);
}
static_assert(CollectedInMemberOrder(std::make_index_sequence<std::tuple_size_v<CollectedKindClasses>>{}));
} // namespace KindClassesCheck

#define HALVANE_BUILD_MANAGED_KIND(Class) template class CManagedEntityBase<Graphics::Scene::Class>;
HALVANE_KIND_CLASSES(HALVANE_BUILD_MANAGED_KIND)
#undef HALVANE_BUILD_MANAGED_KIND
