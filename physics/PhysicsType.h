#pragma once

#include "core/io/Serializable.h"
#include "core/io/StoredFields.h"

#include <string>

// A named surface material: the frictions and the elasticity of one
// material group of the physics world. The material of two touching bodies
// is the average of their types. Saved as a "CollisionData{" block.
class CPhysicsType : public Misc::Serialization::ISerializable
{
public:
    // The blank record: no group, no name, 0.6, 0.5, 0.
    CPhysicsType() = default;
    CPhysicsType(int32_t groupId, const std::wstring& name, float staticFriction, float dynamicFriction,
                 float elasticity);
    CPhysicsType(const CPhysicsType&) = default;
    CPhysicsType& operator=(const CPhysicsType&) = default;
    virtual ~CPhysicsType() = default;

    int32_t GetGroupId() const { return m_groupId; }
    const std::wstring& GetName() const { return m_name; }
    float GetStaticFriction() const { return m_staticFriction; }
    float GetDynamicFriction() const { return m_dynamicFriction; }
    float GetElasticity() const { return m_elasticity; }

    bool Write(Misc::Serialization::IArchive& archive) override;
    // The block must be next. A value that does not read ends the record's
    // values: the block's "}" must follow.
    void Read(Misc::Serialization::IArchive& archive) override;
    // The same for a block that may be absent, as in a list of them: false,
    // with nothing read, when no "CollisionData{" block is next; also false
    // when a value did not read, which ends the list.
    bool ReadIfNext(Misc::Serialization::IArchive& archive);
    const char* GetTypeName() const override { return "KVOPHYSICSTYPE"; }

private:
    // The block's fields, in file order; Write and Read run over them.
    static const Misc::Serialization::SStoredField<CPhysicsType> kStoredFields[];

    int32_t m_groupId = -1;
    std::wstring m_name;
    float m_staticFriction = 0.6f;
    float m_dynamicFriction = 0.5f;
    float m_elasticity = 0.0f;
};
