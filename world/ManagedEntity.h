#pragma once

// The entities a world holds: one graphical kind (the entity itself, as its
// base) joined with a physical and a sonic part. The managed entity keeps
// the entity's id, name, placement, script, data and flags and hands every
// change on, in a fixed order, to the sonic part, the graphical part and the
// physical part; each part ignores what arrives while it has no engine.
//
// One template serves every kind; the camera and the waypoint add members
// of their own (ManagedCamera.h, ManagedWaypoint.h), the world's sky record
// wraps the sky (Sky.h).
//
// A managed entity is saved as its kind's block ("Light{" ... "}"), which
// holds the entity record: "-Id", "-Name", "-Position", "-Rotation",
// "-Scale", "-Script", the "Data{" block, the graphical kind's record, the
// "Physics{" block and the "Sounds{" block, then "-Flags" with the flags
// word where it is not 0. Its type name is its kind's tag ("KVOLIGHT",
// ...), the tag of an entity saved to a file of its own.

#include "core/io/Archive.h"
#include "core/io/DataBag.h"
#include "core/io/KeyedField.h"
#include "core/io/StoredBlock.h"
#include "core/io/StoredFields.h"
#include "core/io/TextValue.h"
#include "core/io/Uuid.h"
#include "core/world/TypeId.h"
#include "physics/PhysicalEntity.h"
#include "sound/SonicEntity.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Graphics::Scene
{
class CGraphicalCamera;
class CGraphicalEntity;
class CGraphicalWaypoint;
} // namespace Graphics::Scene

// The kind table's row of a graphical class.
template <class Kind> constexpr const Misc::World::SKind& KindRowOf()
{
    return Misc::World::KindRow<Kind::kTypeId>();
}

// The orders in which a managed entity hands a change on to its parts.
enum class EPartOrder
{
    // Sonic, graphical, physical: placement and flags.
    Placement,
    // Graphical, physical, sonic: defaults, copies and the record.
    Record,
};

// One call per part type out of several lambdas, for a fan-out whose parts
// take the change each in their own way.
template <class... Calls> struct CPartCalls : Calls...
{
    using Calls::operator()...;
};
template <class... Calls> CPartCalls(Calls...) -> CPartCalls<Calls...>;

// What every managed kind shares; CManagedEntity<Kind> below is the class
// the world uses.
template <class Kind> class CManagedEntityBase : public Kind, public CPhysicalEntity, public CSonicEntity
{
public:
    using Archive = Misc::Serialization::IArchive;

    // The defaults (Clear), then the kind's solidity.
    CManagedEntityBase();
    // The same with an id drawn beforehand.
    explicit CManagedEntityBase(CUuid&& id);
    // The settings and the same id; the copy belongs to no engine (NewId
    // makes it an entity of its own).
    CManagedEntityBase(const CManagedEntityBase& other);
    // The parts' settings, then the id, name, placement, script, data and
    // flags, in that order.
    CManagedEntityBase& operator=(const CManagedEntityBase& other);
    // Leaves the sound, physics and graphics engines while still whole.
    ~CManagedEntityBase() override;

    // The entity interface.
    const char* GetId() const override { return m_id.GetId().data(); }
    // Text that is no UUID throws "[CManagedEntity::SetId] Invalid id:%s"
    // and keeps the id.
    void SetId(const char* id) override;
    void NewId() override { m_id.NewId(); }
    const std::wstring& GetName() const override { return m_name.GetValue(); }
    void SetName(const std::wstring& name) override { m_name.SetValue(name); }
    const CVector& GetPosition() const override { return m_position; }
    void SetPosition(const CVector& position) override;
    const CVector& GetRotation() const override { return m_rotation; }
    void SetRotation(const CVector& rotation) override;
    const CVector& GetFrontVector() const override { return Kind::GetFrontVector(); }
    const CVector& GetUpVector() const override { return Kind::GetUpVector(); }
    const CVector& GetScale() const override { return m_scale; }
    // The body, when there is one, is built again for the new scale.
    void SetScale(const CVector& scale) override;
    void GetForce(CVector& force) override { CPhysicalEntity::GetForce(force); }
    void GetTorque(CVector& torque) override { CPhysicalEntity::GetTorque(torque); }
    void GetVelocity(CVector& velocity) override { CPhysicalEntity::GetVelocity(velocity); }
    const std::wstring& GetScript() const override { return m_script.GetValue(); }
    void SetScript(const std::wstring& script) override { m_script.SetValue(script); }
    void SetFlags(uint32_t flags) override;
    uint32_t GetFlags() const override { return m_flags; }
    CDataBag& GetData() override { return m_data; }
    const CDataBag& GetData() const override { return m_data; }
    // Name, placement, script and data to their defaults (the id stays),
    // then the graphical, physical and sonic parts' own.
    void Clear() override;
    // Every part applies its stored state again; true.
    bool UpdateParts() override;
    CPhysicalEntity* GetPhysicalPart() override { return this; }
    Graphics::Scene::CGraphicalEntity* GetGraphicalPart() override { return this; }
    CSonicEntity* GetSonicPart() override { return this; }
    uint32_t GetFaces(std::vector<Misc::World::CTriangle>& faces, CVector& collisionSize,
                      CVector& collisionCentre, float epsilon, uint32_t detailLevel) override
    {
        return Kind::GetFaces(faces, collisionSize, collisionCentre, epsilon, detailLevel);
    }
    uint32_t GetVertices(std::vector<CVector>& vertices, CVector& collisionSize,
                         CVector& collisionCentre) override
    {
        return Kind::GetVertices(vertices, collisionSize, collisionCentre);
    }
    void GetLocalBounds(CVector& collisionSize, CVector& collisionCentre) override
    {
        Kind::GetLocalBounds(collisionSize, collisionCentre);
    }
    void GetBoundingBox(CVector& minimum, CVector& maximum) override
    {
        Kind::GetBoundingBox(minimum, maximum);
    }
    void GetAbsolutePosition(CVector& position) override { Kind::GetAbsolutePosition(position); }
    void GetAbsoluteRotation(CVector& rotation) override { Kind::GetAbsoluteRotation(rotation); }
    void GetAbsoluteScale(CVector& scale) override { Kind::GetAbsoluteScale(scale); }

    // The body moved: the placement is taken as it is (the body has it
    // already) and the other parts follow at their engines' next steps.
    void OnBodyMoved(const CVector& position, const CVector& rotation, const CVector& diagonal) override;

    // The kind's block: Read throws the archive's reading error when the
    // block is another kind's; ReadFile (an entity's own file) answers
    // false then, with only the first token read.
    bool Write(Archive& archive) override;
    void Read(Archive& archive) override;
    bool ReadFile(Archive& archive) override;
    const char* GetTypeName() const override { return Kind::GetTypeName(); }

protected:
    // The entity record, without the block around it: the rows of
    // kRecordFields, up to the first that fails.
    bool WriteRecord(Archive& archive);
    // The rows of kRecordFields, then the script read goes through
    // SetScript. A value that does not read throws "[CManagedEntity::Read]
    // Value of %s unreadable"; an "-Id" that is no UUID
    // "[CManagedEntity::Read] Invalid id:%s".
    void ReadRecord(Archive& archive);
    // The block's opening token: true when it is the kind's.
    static bool ReadOpening(Archive& archive) { return archive.GetString() == KindRowOf<Kind>().block; }

    // Calls f with each part (Kind&, CPhysicalEntity&, CSonicEntity&) in
    // the order. When f answers bool, the walk stops at the first false and
    // answers whether every part said true.
    template <EPartOrder Order, class F> auto ForEachPart(F&& f)
    {
        Kind& graphical = *this;
        CPhysicalEntity& physical = *this;
        CSonicEntity& sonic = *this;
        if constexpr (Order == EPartOrder::Placement)
            return CallParts(f, sonic, graphical, physical);
        else
            return CallParts(f, graphical, physical, sonic);
    }

private:
    template <class F, class... Parts> static auto CallParts(F& f, Parts&... parts)
    {
        if constexpr ((std::is_same_v<decltype(f(parts)), bool> && ...))
            return (f(parts) && ...);
        else
            (f(parts), ...);
    }

    // The engines' removal steps (world/EngineRelease.h), while the entity
    // can still say who it is.
    void LeaveEngines();
    // What both constructors do once the members are made.
    void Init();

    // The entity record's stored fields, in file order: "-Id", "-Name",
    // "-Position", "-Rotation", "-Scale", "-Script", the "Data{" block, each
    // part's record in the record order, then the flags word.
    using RecordField = Misc::Serialization::SStoredField<CManagedEntityBase>;
    static const RecordField kRecordFields[];

    CUuid m_id;
    CTextValue m_name{L"-Name"};
    CVector m_position{0.0f, 0.0f, 0.0f};
    CVector m_rotation{0.0f, 0.0f, 0.0f};
    CVector m_scale{1.0f, 1.0f, 1.0f};
    // Here, where the vectors leave it room, rather than after the data.
    uint32_t m_flags = 0;
    CTextValue m_script{L"-Script"};
    CDataBag m_data;
};

// A managed entity of the kind. The camera and the waypoint have their own
// (ManagedCamera.h, ManagedWaypoint.h): include those to use them.
template <class Kind> class CManagedEntity : public CManagedEntityBase<Kind>
{
public:
    CManagedEntity() = default;
    explicit CManagedEntity(CUuid&& id) : CManagedEntityBase<Kind>(std::move(id)) {}
    CManagedEntity(const CManagedEntity&) = default;
    CManagedEntity& operator=(const CManagedEntity&) = default;
    ~CManagedEntity() override = default;
};
template <> class CManagedEntity<Graphics::Scene::CGraphicalCamera>;
template <> class CManagedEntity<Graphics::Scene::CGraphicalWaypoint>;

// ---- the shared operations --------------------------------------------------

template <class Kind> CManagedEntityBase<Kind>::CManagedEntityBase()
{
    Init();
}

template <class Kind> CManagedEntityBase<Kind>::CManagedEntityBase(CUuid&& id) : m_id(std::move(id))
{
    Init();
}

template <class Kind> void CManagedEntityBase<Kind>::Init()
{
    Clear();
    using Misc::World::EKindSolidity;
    constexpr EKindSolidity solidity = KindRowOf<Kind>().solidity;
    if constexpr (solidity != EKindSolidity::PartsOwn)
    {
        Kind::SetSolid(solidity == EKindSolidity::Solid);
        CPhysicalEntity::SetCollidableByDefault(solidity == EKindSolidity::Solid);
    }
}

template <class Kind>
CManagedEntityBase<Kind>::CManagedEntityBase(const CManagedEntityBase& other)
    : Misc::World::ITypeId(other), Misc::Serialization::ISerializable(other), Misc::World::IEntityInterface(
                                                                                  other),
      Kind(other), CPhysicalEntity(other), CSonicEntity(other), m_id(other.m_id), m_name(other.m_name),
      m_position(other.m_position), m_rotation(other.m_rotation), m_scale(other.m_scale),
      m_flags(other.m_flags), m_script(other.m_script), m_data(other.m_data)
{
}

template <class Kind>
CManagedEntityBase<Kind>& CManagedEntityBase<Kind>::operator=(const CManagedEntityBase& other)
{
    ForEachPart<EPartOrder::Record>(
        [&other](auto& part)
        {
            using Part = std::remove_reference_t<decltype(part)>;
            part.Part::operator=(static_cast<const Part&>(other));
        });
    m_id = other.m_id;
    m_name.SetValue(other.m_name.GetValue());
    m_position = other.m_position;
    m_rotation = other.m_rotation;
    m_scale = other.m_scale;
    m_script.SetValue(other.m_script.GetValue());
    if (this != &other)
        m_data = other.m_data;
    m_flags = other.m_flags;
    return *this;
}

template <class Kind> CManagedEntityBase<Kind>::~CManagedEntityBase()
{
    LeaveEngines();
}

template <class Kind> void CManagedEntityBase<Kind>::SetPosition(const CVector& position)
{
    m_position = position;
    ForEachPart<EPartOrder::Placement>(
        [&position](auto& part)
        {
            using Part = std::remove_reference_t<decltype(part)>;
            part.Part::SetPosition(position);
        });
}

template <class Kind> void CManagedEntityBase<Kind>::SetRotation(const CVector& rotation)
{
    m_rotation = rotation;
    ForEachPart<EPartOrder::Placement>(
        [&rotation](auto& part)
        {
            using Part = std::remove_reference_t<decltype(part)>;
            part.Part::SetRotation(rotation);
        });
}

template <class Kind> void CManagedEntityBase<Kind>::SetScale(const CVector& scale)
{
    // The body is built for the scale: the same scale again rebuilds nothing.
    const bool changed = !(scale.x == m_scale.x && scale.y == m_scale.y && scale.z == m_scale.z);
    m_scale = scale;
    // Sound has no scale.
    ForEachPart<EPartOrder::Placement>(
        CPartCalls{[](CSonicEntity&) {}, [&scale](Kind& graphical) { graphical.Kind::SetScale(scale); },
                   [changed](CPhysicalEntity& physical)
                   {
                       if (changed)
                           physical.Rescale();
                   }});
}

template <class Kind> void CManagedEntityBase<Kind>::SetFlags(uint32_t flags)
{
    m_flags = flags;
    // Physics draws the flags as debug shapes.
    ForEachPart<EPartOrder::Placement>(
        CPartCalls{[flags](CSonicEntity& sonic) { sonic.CSonicEntity::SetFlags(flags); },
                   [flags](Kind& graphical) { graphical.Kind::SetFlags(flags); },
                   [flags](CPhysicalEntity& physical) { physical.SetDebugFlags(flags); }});
}

template <class Kind> void CManagedEntityBase<Kind>::Clear()
{
    m_name.SetValue(std::wstring());
    m_position = CVector(0.0f, 0.0f, 0.0f);
    m_rotation = CVector(0.0f, 0.0f, 0.0f);
    m_scale = CVector(1.0f, 1.0f, 1.0f);
    m_script.SetValue(std::wstring());
    m_data.Clear();
    ForEachPart<EPartOrder::Record>(
        [](auto& part)
        {
            using Part = std::remove_reference_t<decltype(part)>;
            part.Part::Clear();
        });
}

template <class Kind> bool CManagedEntityBase<Kind>::UpdateParts()
{
    CSonicEntity::UpdateParts();
    Kind::UpdateParts();
    CPhysicalEntity::ApplyProperties();
    return true;
}

template <class Kind>
void CManagedEntityBase<Kind>::OnBodyMoved(const CVector& position, const CVector& rotation, const CVector&)
{
    m_position = position;
    m_rotation = rotation;
    CSonicEntity::RegisterWithEngine();
    Kind::RegisterWithEngine();
}

namespace ManagedEntityReading
{
// Throws the reading error of the value under the key.
[[noreturn]] void ThrowUnreadable(const char* key);
// Throws the error of an "-Id" whose text is no UUID.
[[noreturn]] void ThrowInvalidId(const std::string& text);
} // namespace ManagedEntityReading

// Every field is required. The data bag and the parts answer for their
// own damage, so that their rows read on whatever they answer.
template <class Kind>
const typename CManagedEntityBase<Kind>::RecordField CManagedEntityBase<Kind>::kRecordFields[] = {
    Misc::Serialization::StoredField::Id<&CManagedEntityBase::m_id, &ManagedEntityReading::ThrowInvalidId>(
        "-Id"),
    Misc::Serialization::StoredField::KeyedText<&CManagedEntityBase::m_name>("-Name"),
    Misc::Serialization::StoredField::Vector<&CManagedEntityBase::m_position>("-Position"),
    Misc::Serialization::StoredField::Vector<&CManagedEntityBase::m_rotation>("-Rotation"),
    Misc::Serialization::StoredField::Vector<&CManagedEntityBase::m_scale>("-Scale"),
    Misc::Serialization::StoredField::KeyedText<&CManagedEntityBase::m_script>("-Script"),
    // A damaged block leaves the bag as it was.
    {"Data{", 0,
     [](Archive& archive, CManagedEntityBase& entity, const char*) { return entity.m_data.Write(archive); },
     [](Archive& archive, CManagedEntityBase& entity, const char*)
     {
         entity.m_data.Read(archive);
         return true;
     }},
    // Each part's record, in the record order: the graphical kind's, the
    // "Physics{" block and the "Sounds{" block.
    {nullptr, 0,
     [](Archive& archive, CManagedEntityBase& entity, const char*)
     {
         return entity.template ForEachPart<EPartOrder::Record>(
             [&archive](auto& part)
             {
                 using Part = std::remove_reference_t<decltype(part)>;
                 return part.Part::Write(archive);
             });
     },
     [](Archive& archive, CManagedEntityBase& entity, const char*)
     {
         entity.template ForEachPart<EPartOrder::Record>(
             [&archive](auto& part)
             {
                 using Part = std::remove_reference_t<decltype(part)>;
                 part.Part::Read(archive);
             });
         return true;
     }},
    // The flags word (edit-mode marks, debug drawing): written only where
    // it is not 0 and read when it is next, so that every other record
    // keeps its bytes. Read back through SetFlags, as a script sets it.
    {"-Flags", 0,
     [](Archive& archive, CManagedEntityBase& entity, const char* key)
     { return entity.m_flags == 0 || archive.WriteKeyULong(key, entity.m_flags); },
     [](Archive& archive, CManagedEntityBase& entity, const char* key)
     {
         uint32_t flags = 0;
         if (!archive.TestToken(key, true))
             return true;
         if (!archive.ReadKeyULong(key, flags))
             return false;
         entity.SetFlags(flags);
         return true;
     }},
};

template <class Kind> bool CManagedEntityBase<Kind>::WriteRecord(Archive& archive)
{
    return Misc::Serialization::WriteFieldsWhileWritten(archive, *this, kRecordFields);
}

template <class Kind> void CManagedEntityBase<Kind>::ReadRecord(Archive& archive)
{
    Misc::Serialization::ReadRequiredFields(archive, *this, kRecordFields,
                                            &ManagedEntityReading::ThrowUnreadable);
    // What the script was read into goes through the setter, as a script
    // set from outside would.
    const std::wstring script = m_script.GetValue();
    SetScript(script);
}

template <class Kind> bool CManagedEntityBase<Kind>::Write(Archive& archive)
{
    return archive.EndLine(0) && Misc::Serialization::WriteBlock(archive, KindRowOf<Kind>().block,
                                                                 [&] { return WriteRecord(archive); });
}

template <class Kind> void CManagedEntityBase<Kind>::Read(Archive& archive)
{
    Misc::Serialization::ReadBlock(archive, KindRowOf<Kind>().block, [&] { ReadRecord(archive); });
}

template <class Kind> bool CManagedEntityBase<Kind>::ReadFile(Archive& archive)
{
    if (!ReadOpening(archive))
        return false;
    Misc::Serialization::ReadOpenedBlock(archive, [&] { ReadRecord(archive); });
    return true;
}

// The kinds are built once, in ManagedEntity.cpp. This header does not take
// in the kinds: whoever needs a managed kind whole includes the kind's
// header and declares it built there (ManagedCamera.h, ManagedWaypoint.h and
// Sky.h for their own, WorldMapCollection.cpp for every kind).
#define HALVANE_DECLARE_MANAGED_KIND(Class) extern template class CManagedEntityBase<Graphics::Scene::Class>;
