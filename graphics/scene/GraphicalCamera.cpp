/*
 * A camera entity that keeps its own view settings (look-at, up, clip distances, FOV divisor,
 * aspect ratio, offset, viewport) and pushes each one to the camera node when there is one. Values
 * set while there is no node stay in the fields. The position is placed through the offset. Moves
 * change the position and the look-at together, and rotations turn the look-at about the position.
 * Both constructors register the object as its own frame camera. The record is written after the
 * base fields through kStoredFields.
 */
#include "graphics/scene/GraphicalCamera.h"

#include "core/foundation/Math3D.h"
#include "core/foundation/VectorMath.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredFields.h"
#include "graphics/scene/ISceneHost.h"
#include "irrlicht/IrrlichtConversions.h"

#include <irrlicht.h>

#include <cmath>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::Scene
{

using namespace irr;

namespace
{

constexpr float kPi = 3.14159265358979323846f;

// The vector divided by its length; a vector of no length (or not a
// number) gives (0, 0, 0) rather than infinities.
CVector Normalised(const CVector& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A NaN length fails the > test and an infinite one fails isfinite, so both give the zero
    // vector.
    if (!(length > 0.0f) || !std::isfinite(length))
        return CVector();
    return CVector(v.x / length, v.y / length, v.z / length);
}

} // namespace

CGraphicalCamera::CGraphicalCamera()
{
    // Registers this object. The copy constructor does the same, so a copy never reports the
    // original as its frame camera.
    SetFrameCamera(this);
}

CGraphicalCamera::CGraphicalCamera(const CGraphicalCamera& other)
    : Misc::World::ITypeId(other), Misc::Serialization::ISerializable(other), Misc::World::IEntityInterface(
                                                                                  other),
      CGraphicalEntity(other), Graphics::IFrameCamera(other), m_typeName(other.m_typeName),
      m_near(other.m_near), m_far(other.m_far), m_fovDivisor(other.m_fovDivisor),
      m_aspectRatio(other.m_aspectRatio), m_lookAt(other.m_lookAt), m_up(other.m_up),
      m_offset(other.m_offset), m_viewPort(other.m_viewPort)
{
    SetFrameCamera(this);
}

scene::ICameraSceneNode* CGraphicalCamera::GetCameraNode() const
{
    scene::ISceneNode* node = GetSceneNode();
    // Any other node type also gives null, so every setter below skips such a node.
    if (node == nullptr || node->getType() != scene::ESNT_CAMERA)
        return nullptr;
    return static_cast<scene::ICameraSceneNode*>(node);
}

void CGraphicalCamera::SetPosition(const CVector& position)
{
    SetNodePosition(position);
}

void CGraphicalCamera::SetNodePosition(const CVector& position)
{
    // For example, position (1, 2, 3) with offset (0, 5, 0) puts the node at (1, 7, 3).
    const CVector placed(position.x + m_offset.x, position.y + m_offset.y, position.z + m_offset.z);
    CGraphicalEntity::SetNodePosition(placed);
    // Updates the absolute transform right away rather than at the next scene update.
    if (scene::ISceneNode* node = GetSceneNode())
        node->updateAbsolutePosition();
}

void CGraphicalCamera::SetOffset(const CVector& offset)
{
    m_offset = offset;
    // Places the node again so the new offset takes effect at once.
    SetNodePosition(GetPosition());
}

void CGraphicalCamera::SetLookAt(const CVector& target)
{
    m_lookAt = target;
    if (scene::ICameraSceneNode* node = GetCameraNode())
        node->setTarget(ToIrrlicht(target));
}

void CGraphicalCamera::SetUp(const CVector& up)
{
    m_up = up;
    if (scene::ICameraSceneNode* node = GetCameraNode())
        node->setUpVector(ToIrrlicht(up));
}

void CGraphicalCamera::SetNear(float value)
{
    m_near = value;
    ApplyClipDistances(GetCameraNode());
}

void CGraphicalCamera::SetFar(float value)
{
    m_far = value;
    ApplyClipDistances(GetCameraNode());
}

void CGraphicalCamera::ApplyClipDistances(scene::ICameraSceneNode* node) const
{
    // A pair with near not below far is stored but not applied to the node.
    if (node == nullptr || !(m_near < m_far))
        return;
    // Each setter builds the projection again: in this order the node's
    // near stays below its far in between.
    if (m_near < node->getFarValue())
    {
        node->setNearValue(m_near);
        node->setFarValue(m_far);
    }
    else
    {
        node->setFarValue(m_far);
        node->setNearValue(m_near);
    }
}

void CGraphicalCamera::SetAspectRatio(float ratio)
{
    m_aspectRatio = ratio;
    if (scene::ICameraSceneNode* node = GetCameraNode())
        node->setAspectRatio(ratio);
}

void CGraphicalCamera::SetFOV(float divisor)
{
    m_fovDivisor = divisor;
    if (scene::ICameraSceneNode* node = GetCameraNode())
        node->setFOV(kPi / divisor);
}

void CGraphicalCamera::SetOrthogonal(float width, float height)
{
    scene::ICameraSceneNode* node = GetCameraNode();
    if (node == nullptr)
        return;
    // The node's clip distances: the last pair that made a projection.
    core::matrix4 projection;
    projection.buildProjectionMatrixOrthoLH(width, height, node->getNearValue(), node->getFarValue());
    // The true flag marks the projection as orthogonal.
    node->setProjectionMatrix(projection, true);
}

void CGraphicalCamera::SetPerspective()
{
    scene::ICameraSceneNode* node = GetCameraNode();
    if (node == nullptr)
        return;
    core::matrix4 projection;
    // Rebuilt from the stored FOV divisor and aspect ratio, with the node's current clip
    // distances.
    projection.buildProjectionMatrixPerspectiveFovLH(kPi / m_fovDivisor, m_aspectRatio, node->getNearValue(),
                                                     node->getFarValue());
    node->setProjectionMatrix(projection, false);
}

bool CGraphicalCamera::IsOrthogonal() const
{
    scene::ICameraSceneNode* node = GetCameraNode();
    return node != nullptr && node->isOrthogonal();
}

void CGraphicalCamera::Activate()
{
    // Without a host, activation does nothing.
    if (GetSceneHost() != nullptr)
        GetSceneHost()->SetActiveCamera(this);
}

CVector CGraphicalCamera::GetForwardDirection() const
{
    const CVector& p = GetPosition();
    // A position equal to the look-at gives the zero vector.
    return Normalised(CVector(m_lookAt.x - p.x, m_lookAt.y - p.y, m_lookAt.z - p.z));
}

CVector CGraphicalCamera::GetLeftDirection() const
{
    const CVector& p = GetPosition();
    // The cross product of the unnormalised forward vector and up. If the two are parallel, the
    // result is the zero vector.
    return Normalised(VectorMath::Cross(CVector(m_lookAt.x - p.x, m_lookAt.y - p.y, m_lookAt.z - p.z), m_up));
}

void CGraphicalCamera::Move(const CVector& amount, const CVector& direction, float factor)
{
    // The product is per component, not a dot product. For example, amount (2, 2, 2), direction
    // (0, 0, 1) and factor 0.5 give the step (0, 0, 1).
    const CVector step(amount.x * direction.x * factor, amount.y * direction.y * factor,
                       amount.z * direction.z * factor);
    const CVector& p = GetPosition();
    // The target first copied: SetPosition may change what p refers to.
    const CVector target(m_lookAt.x + step.x, m_lookAt.y + step.y, m_lookAt.z + step.z);
    // The position and the target move by the same step, so the view direction stays the same.
    SetPosition(CVector(p.x + step.x, p.y + step.y, p.z + step.z));
    SetLookAt(target);
}

void CGraphicalCamera::MoveForward(const CVector& amount, float factor)
{
    Move(amount, GetForwardDirection(), factor);
}

void CGraphicalCamera::StrafeLeft(const CVector& amount, float factor)
{
    Move(amount, GetLeftDirection(), factor);
}

void CGraphicalCamera::StrafeUp(const CVector& amount, float factor)
{
    Move(amount, m_up, factor);
}

void CGraphicalCamera::RotateLeft(float angle, float factor)
{
    const float turn = -angle * factor;
    // The rotation vector is the up axis scaled by the negated turn. It is applied to the look-at
    // with the position as the second argument.
    const CVector rotation(m_up.x * turn, m_up.y * turn, m_up.z * turn);
    SetLookAt(RotateVector(m_lookAt, GetPosition(), rotation));
}

void CGraphicalCamera::RotateUp(float angle, float factor)
{
    const float turn = angle * factor;
    const CVector left = GetLeftDirection();
    // Same as RotateLeft, but the axis is the current left direction and the turn is not negated.
    const CVector rotation(left.x * turn, left.y * turn, left.z * turn);
    SetLookAt(RotateVector(m_lookAt, GetPosition(), rotation));
}

void CGraphicalCamera::Clear()
{
    CGraphicalEntity::Clear();
    // Resets the fields only. A present node keeps its settings until the setters run again.
    m_typeName.SetValue(L"unknown");
    m_lookAt = CVector(0.0f, 0.0f, 0.0f);
    m_up = CVector(0.0f, 1.0f, 0.0f);
    m_near = 1.0f;
    m_far = 2000.0f;
    m_fovDivisor = 2.5f;
    m_aspectRatio = 4.0f / 3.0f;
    m_offset = CVector(0.0f, 0.0f, 0.0f);
    m_viewPort = CRect(0.0f, 0.0f, 1.0f, 1.0f);
}

namespace Field = Misc::Serialization::StoredField;

// The entries are in file order. Aspect ratio, offset and viewport are read only from their file
// versions on, and the type name is required.
const Misc::Serialization::SStoredField<CGraphicalCamera> CGraphicalCamera::kStoredFields[] = {
    Field::Float<&CGraphicalCamera::m_near>("-Near"),
    Field::Float<&CGraphicalCamera::m_far>("-Far"),
    Field::Float<&CGraphicalCamera::m_fovDivisor>("-FOV"),
    Field::Float<&CGraphicalCamera::m_aspectRatio>("-AspectRatio", FileVersion::kCameraAspectRatio),
    Field::Object<&CGraphicalCamera::m_lookAt>(),
    Field::Object<&CGraphicalCamera::m_up>(),
    Field::Object<&CGraphicalCamera::m_offset>(FileVersion::kCameraOffset),
    Field::Object<&CGraphicalCamera::m_viewPort>(FileVersion::kCameraViewPort),
    Field::RequiredText<&CGraphicalCamera::m_typeName>(),
};

bool CGraphicalCamera::Write(Misc::Serialization::IArchive& archive)
{
    return CGraphicalEntity::Write(archive) &&
           Misc::Serialization::WriteFields(archive, *this, kStoredFields);
}

void CGraphicalCamera::Read(Misc::Serialization::IArchive& archive)
{
    CGraphicalEntity::Read(archive);
    // Base fields are read first, then the camera's, matching the order Write uses.
    Misc::Serialization::ReadFields(archive, *this, kStoredFields);
}

} // namespace Graphics::Scene
