#include "world/ManagedEntity.h"

#include "core/foundation/KVOError.h"
#include "graphics/engine/GraphicsPorts.h"
#include "physics/PhysicsEngine.h"
#include "sound/SoundEngine.h"
#include "world/KindClasses.h"
#include "world/KindList.h"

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
    if (CSoundEngine* sound = CSonicEntity::GetSoundEngine())
        sound->RemoveEntity(this);
    if (CPhysicsEngine* physics = CPhysicalEntity::GetEngine())
        physics->RemoveEntity(this);
    if (Graphics::IWorldGraphics* graphics = Graphics::WorldGraphicsOf(Kind::GetEngine()))
    {
        try
        {
            graphics->Remove(this);
        }
        catch (const Misc::Error::CKVOError&)
        {
            // Every managed kind has its scene node kind; the graphical
            // part's own destructor lets go of the engine in any case.
        }
    }
}

// The lists hold every kind of the table, and the collected list those
// with a collection.
namespace KindClassesCheck
{
#define HALVANE_KIND_BIT(Class) | Graphics::Scene::Class::kTypeId
constexpr uint32_t CollectedIds()
{
    uint32_t ids = 0;
    for (const Misc::World::SKind& kind : Misc::World::kKinds)
        ids |= kind.RankIn(Misc::World::EKindOrder::Members) != Misc::World::kNoRank ? kind.typeId : 0;
    return ids;
}
static_assert((0u HALVANE_KIND_CLASSES(HALVANE_KIND_BIT)) == Misc::World::kTypeIdAllKinds);
static_assert((0u HALVANE_COLLECTED_KIND_CLASSES(HALVANE_KIND_BIT)) == CollectedIds());
#undef HALVANE_KIND_BIT
} // namespace KindClassesCheck

#define HALVANE_BUILD_MANAGED_KIND(Class) template class CManagedEntityBase<Graphics::Scene::Class>;
HALVANE_KIND_CLASSES(HALVANE_BUILD_MANAGED_KIND)
#undef HALVANE_BUILD_MANAGED_KIND
