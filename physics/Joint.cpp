/*
 * Wraps a Newton user joint that ties a child entity's body to a parent's body, or to the world
 * when the parent is null. createBaseJoint makes the Newton joint with Submit as its callback and
 * this object as its user data. On each step Submit turns the stored local frames into world
 * frames and then calls SubmitConstraints, and the row helpers below read those frames. Either
 * side can start destruction: the destructor unhooks the callbacks before destroying the Newton
 * joint, and Destroyed clears m_joint and removes the registry entry. Saving and loading go
 * through the kStoredFields table inside a "Joint{" block.
 */
#include "physics/Joint.h"

#include "core/foundation/KVOError.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "physics/JointMath.h"
#include "physics/PhysicalEntity.h"
#include "physics/PhysicsEngine.h"
#include "physics/newton/Newton.h"

#include <cmath>

namespace FileVersion = Misc::Serialization::FileVersion;

using Misc::Serialization::IArchive;
using namespace JointMath;

namespace
{

// The spring stiffness a joint gets when none in (0, 1] was set.
constexpr float kDefaultStiffness = 0.9f;
// A motor with an acceleration this small is off.
constexpr float kMotorThreshold = 0.000001f;
// A value that does not read ends the read: what follows cannot be found.
void ThrowUnreadable(const char* key)
{
    // Read and ReadIfNext hand this to ReadRequiredFields, so the thrown error names the key of
    // the first field that failed to read.
    throw Misc::Error::CKVOError::Format(L"[CJoint::Read] Value of %S unreadable", key);
}

// A null at any link gives null. createBaseJoint throws on that, the destructor then skips
// NewtonDestroyJoint, and TimeStep returns 0.
NewtonWorld* WorldOf(const CPhysicalEntity* entity)
{
    CPhysicsEngine* engine = entity != nullptr ? entity->GetEngine() : nullptr;
    return engine != nullptr ? engine->GetWorld() : nullptr;
}

// get is a Newton getter that fills three floats. A missing entity or body gives a
// default-constructed CVector, so a null parent adds nothing to relative spins.
CVector BodyVector(const CPhysicalEntity* entity, void (*get)(const NewtonBody*, float*))
{
    if (entity == nullptr || entity->GetBody() == nullptr)
        return CVector();
    float value[3];
    get(entity->GetBody(), value);
    return CVector(value[0], value[1], value[2]);
}

} // namespace

// Both local frames start as identity, so CalculateGlobalMatrices before CalculateLocalMatrices
// yields the bodies' own matrices.
CJoint::CJoint()
{
    SetIdentity(m_childLocal);
    SetIdentity(m_parentLocal);
}

// m_joint and the local frames are not copied, so the copy is tied to no Newton joint.
// m_collidable comes from JoinedBodiesCollide, so it reflects the live bodies when the original
// has a joint.
CJoint::CJoint(const CJoint& other)
    : Misc::Serialization::ISerializable(other), m_maxRows(other.m_maxRows), m_child(other.m_child),
      m_parent(other.m_parent), m_type(other.m_type), m_id(other.m_id), m_childId(other.m_childId),
      m_parentId(other.m_parentId), m_collidable(other.JoinedBodiesCollide())
{
    SetIdentity(m_childLocal);
    SetIdentity(m_parentLocal);
    // Through the getters: the copy holds what a saved block holds, so that
    // making the kind from it again gives the same joint.
    m_pivot = other.GetPivot();
    m_childPin = other.GetChildPin();
    m_parentPin = other.GetParentPin();
    m_springStiffness = other.GetSpringStiffness();
    m_enabled = other.GetEnabled();
    m_limitsEnabled = other.GetLimitsEnabled();
    m_minLimit = other.GetMinLimit();
    m_maxLimit = other.GetMaxLimit();
    m_dirLimit = other.GetDirLimit();
    m_gearRatio = other.GetGearRatio();
    m_springFactor = other.GetSpringFactor();
    m_springDamping = other.GetSpringDamping();
    m_motorEnabled = other.GetMotorEnabled();
    m_angularAcceleration = other.GetAngularAcceleration();
    m_angularDamping = other.GetAngularDamping();
}

CJoint::~CJoint()
{
    // Without a Newton joint there is nothing to undo.
    if (m_joint == nullptr)
        return;
    // Our own destruction: the world's destructor callback must not come
    // back to this object.
    NewtonJointSetDestructor(m_joint, nullptr);
    NewtonJointSetUserData(m_joint, nullptr);
    // With no world left the Newton joint is not destroyed here, but m_joint is still cleared.
    if (NewtonWorld* world = WorldOf(m_child))
        NewtonDestroyJoint(world, m_joint);
    m_joint = nullptr;
}

// Ids and pointers are stored before the checks, so the joint is described even when it throws or
// returns false. It throws for a null child or a missing world. It returns false, with no Newton
// joint, when a body is missing or Newton makes none.
bool CJoint::createBaseJoint(const std::string& id, int32_t type, uint32_t maxRows, CPhysicalEntity* child,
                             CPhysicalEntity* parent)
{
    m_id = id;
    m_type = type;
    m_maxRows = maxRows;
    m_child = child;
    m_parent = parent;
    m_childId = child != nullptr ? child->GetId() : std::string();
    m_parentId = parent != nullptr ? parent->GetId() : std::string();
    // The negated test also catches NaN. Examples: 0, 1.5 or NaN become 0.9, while 0.4 is kept.
    if (!(m_springStiffness > 0.0f && m_springStiffness <= 1.0f))
        m_springStiffness = kDefaultStiffness;
    if (child == nullptr)
        throw Misc::Error::CKVOError(L"[CJoint::createBaseJoint] Child Entity not defined");
    NewtonWorld* world = WorldOf(child);
    if (world == nullptr)
        throw Misc::Error::CKVOError(L"[CJoint::createBaseJoint] Physics engine not initialised");
    // A parent without a body would tie the child to the world instead.
    if (child->GetBody() == nullptr || (parent != nullptr && parent->GetBody() == nullptr))
        return false;
    // maxRows is the most rows a step may add, and GetForce checks its row index against the same
    // count.
    m_joint =
        NewtonConstraintCreateUserJoint(world, static_cast<int>(maxRows), &CJoint::Submit, child->GetBody(),
                                        parent != nullptr ? parent->GetBody() : nullptr);
    if (m_joint == nullptr)
        return false;
    // The user data must be set before the destructor callback, so that Destroyed can find this
    // object.
    NewtonJointSetUserData(m_joint, this);
    NewtonJointSetDestructor(m_joint, &CJoint::Destroyed);
    // Jointed bodies pass through each other unless asked otherwise: the
    // joint would fight their contacts.
    SetCollidable(false);
    return true;
}

// The user data is null once either destruction path has run, and a disabled joint adds no rows
// for the step.
void CJoint::Submit(const NewtonJoint* joint)
{
    auto* self = static_cast<CJoint*>(NewtonJointGetUserData(joint));
    if (self == nullptr || !self->m_enabled)
        return;
    // World frames are recomputed first because every row helper reads them.
    self->CalculateGlobalMatrices();
    self->SubmitConstraints();
}

// Runs when the world destroys the joint itself. Clearing both hooks and m_joint keeps the
// destructor from destroying it a second time.
void CJoint::Destroyed(const NewtonJoint* joint)
{
    auto* self = static_cast<CJoint*>(NewtonJointGetUserData(joint));
    if (self == nullptr)
        return;
    NewtonJointSetDestructor(joint, nullptr);
    NewtonJointSetUserData(joint, nullptr);
    self->m_joint = nullptr;
    // The registry lets go of the joint (and deletes it) only when its entry
    // is this very object.
    CPhysicsEngine* engine = self->m_child != nullptr ? self->m_child->GetEngine() : nullptr;
    if (engine != nullptr && engine->JointExists(self->m_id) && &engine->GetJoint(self->m_id) == self)
        engine->DestroyJoint(self->m_id);
}

// The base versions of the setters below all throw through this, for kinds that do not support the
// value.
void CJoint::NotImplemented(const wchar_t* message)
{
    throw Misc::Error::CKVOError(message);
}

void CJoint::Recreate()
{
    NotImplemented(L"[CJoint::Recreate] Not implemented for the joint type");
}

void CJoint::SetPivot(const CVector&)
{
    NotImplemented(L"[CJoint::SetPivot] Not implemented for the joint type");
}

void CJoint::SetChildPin(const CVector&)
{
    NotImplemented(L"[CJoint::SetChildPin] Not implemented for the joint type");
}

void CJoint::SetParentPin(const CVector&)
{
    NotImplemented(L"[CJoint::SetParentPin] Not implemented for the joint type");
}

// Clamps to [0, 1]; for example, 1.3 gives 1 and -0.2 gives 0. NaN fails both comparisons and
// passes through unchanged, hence the check below. A 0 stored before createBaseJoint is replaced
// there by 0.9.
void CJoint::SetSpringStiffness(float stiffness)
{
    m_springStiffness = stiffness < 0.0f ? 0.0f : (stiffness > 1.0f ? 1.0f : stiffness);
    // NaN is no stiffness at all.
    if (!(m_springStiffness == m_springStiffness))
        m_springStiffness = 0.0f;
}

void CJoint::SetMinLimit(float)
{
    NotImplemented(L"[CJoint::SetMinLimit] Not implemented for the joint type");
}

void CJoint::SetMaxLimit(float)
{
    NotImplemented(L"[CJoint::SetMaxLimit] Not implemented for the joint type");
}

void CJoint::SetDirLimit(const CVector&)
{
    NotImplemented(L"[CJoint::SetDirLimit] Not implemented for the joint type");
}

void CJoint::SetGearRatio(float)
{
    NotImplemented(L"[CJoint::SetGearRatio] Not implemented for the joint type");
}

void CJoint::SetSpringFactor(float)
{
    NotImplemented(L"[CJoint::SetSpringFactor] Not implemented for the joint type");
}

void CJoint::SetSpringDamping(float)
{
    NotImplemented(L"[CJoint::SetSpringDamping] Not implemented for the joint type");
}

void CJoint::SetJointMotor(float, float)
{
    NotImplemented(L"[CJoint::SetJointMotor] Not implemented for the joint type");
}

// Enables limits and pushes the maximum up so that min ≤ max holds; for example, with max 1,
// StoreMinLimit(2) makes max 2.
void CJoint::StoreMinLimit(float minimum)
{
    m_minLimit = minimum;
    m_limitsEnabled = true;
    if (m_maxLimit < m_minLimit)
        m_maxLimit = m_minLimit;
}

// Mirror of StoreMinLimit: the minimum is pulled down to the new maximum when it lies above it.
void CJoint::StoreMaxLimit(float maximum)
{
    m_maxLimit = maximum;
    m_limitsEnabled = true;
    if (m_minLimit > m_maxLimit)
        m_minLimit = m_maxLimit;
}

// The motor is on only when the acceleration's magnitude exceeds 1e-6. A smaller value is still
// stored but turns the motor off.
void CJoint::StoreMotor(float acceleration, float damping)
{
    m_angularAcceleration = acceleration;
    m_angularDamping = damping;
    m_motorEnabled = !(acceleration >= -kMotorThreshold && acceleration <= kMotorThreshold);
}

// Minimum first, then maximum. With setters that store through StoreMinLimit and StoreMaxLimit,
// limits (0, 1) then SetLimits(3, 2) give min 3 and max 3, then max 2 pulls min to 2: the result
// is (2, 2).
void CJoint::SetLimits(float minimum, float maximum)
{
    SetMinLimit(minimum);
    SetMaxLimit(maximum);
}

void CJoint::SetSpring(float stiffness, float factor, float damping)
{
    SetSpringStiffness(stiffness);
    SetSpringFactor(factor);
    SetSpringDamping(damping);
}

// An out-of-range row throws even without a Newton joint, and a valid row reads 0 until one
// exists.
float CJoint::GetForce(uint32_t row) const
{
    if (row >= m_maxRows)
        throw Misc::Error::CKVOError(L"[CJoint::GetForce] Invalid dof");
    if (m_joint == nullptr)
        return 0.0f;
    return NewtonUserJointGetRowForce(m_joint, static_cast<int>(row));
}

// Writes the flag on every present body; a missing body is skipped.
void CJoint::SetCollidable(bool collidable)
{
    if (m_parent != nullptr && m_parent->GetBody() != nullptr)
        NewtonBodySetJointRecursiveCollision(m_parent->GetBody(), collidable ? 1 : 0);
    if (m_child != nullptr && m_child->GetBody() != nullptr)
        NewtonBodySetJointRecursiveCollision(m_child->GetBody(), collidable ? 1 : 0);
}

// Reads the parent's flag first and the child's only when there is no parent body.
// JoinedBodiesCollide instead asks both.
bool CJoint::IsCollidable() const
{
    if (m_parent != nullptr && m_parent->GetBody() != nullptr)
        return NewtonBodyGetJointRecursiveCollision(m_parent->GetBody()) != 0;
    if (m_child != nullptr && m_child->GetBody() != nullptr)
        return NewtonBodyGetJointRecursiveCollision(m_child->GetBody()) != 0;
    return false;
}

// Without a Newton joint this answers the stored flag, as copied or read. Otherwise it is true
// only when each present body's flag is set, and also true when neither side has a body.
bool CJoint::JoinedBodiesCollide() const
{
    if (m_joint == nullptr)
        return m_collidable;
    bool collide = true;
    for (const CPhysicalEntity* side : {m_child, m_parent})
        if (side != nullptr && side->GetBody() != nullptr)
            collide = collide && NewtonBodyGetJointRecursiveCollision(side->GetBody()) != 0;
    return collide;
}

// Changes only the pointers; the ids and the Newton joint stay as they were.
void CJoint::SetEntities(CPhysicalEntity* child, CPhysicalEntity* parent)
{
    m_child = child;
    m_parent = parent;
}

// A missing entity counts as the world, at identity.
void CJoint::BodyMatrix(const CPhysicalEntity* entity, float* matrix)
{
    if (entity != nullptr && entity->GetBody() != nullptr)
        NewtonBodyGetMatrix(entity->GetBody(), matrix);
    else
        SetIdentity(matrix);
}

// Builds a frame whose rows are front (the pin), up, right and the pivot, with the last column (0,
// 0, 0, 1). Example: pin (0, 0, 2) gives front (0, 0, 1); since |z| > 0.577, side is (0, 1, 0),
// right is (-1, 0, 0) and up is (0, 1, 0). Multiplying by each body's inverse means that local
// times that body's matrix gives the frame back while the bodies keep this pose.
void CJoint::CalculateLocalMatrices(const CVector& pivot, const CVector& pin, float* childLocal,
                                    float* parentLocal) const
{
    const CVector front = NormaliseFast(pin);
    const CVector side =
        std::fabs(front.z) > 0.577f ? CVector(-front.y, front.z, 0.0f) : CVector(-front.y, front.x, 0.0f);
    const CVector right = NormaliseFast(Cross(front, side));
    const CVector up = Cross(right, front);
    float pinFrame[16];
    FromVector(front, pinFrame);
    FromVector(up, pinFrame + 4);
    FromVector(right, pinFrame + 8);
    FromVector(pivot, pinFrame + 12);
    pinFrame[3] = pinFrame[7] = pinFrame[11] = 0.0f;
    pinFrame[15] = 1.0f;

    float world[16];
    float inverse[16];
    BodyMatrix(m_child, world);
    InverseRigid(world, inverse);
    Multiply(pinFrame, inverse, childLocal);
    BodyMatrix(m_parent, world);
    InverseRigid(world, inverse);
    Multiply(pinFrame, inverse, parentLocal);
}

// Child and parent frames coincide at the pose the local frames were made in. Any later gap
// between them is what the rows pull back together.
void CJoint::CalculateGlobalMatrices()
{
    float world[16];
    float global[16];
    BodyMatrix(m_child, world);
    Multiply(m_childLocal, world, global);
    m_childFront = Row(global, 0);
    m_childUp = Row(global, 1);
    m_childRight = Row(global, 2);
    m_childPivot = Row(global, 3);
    BodyMatrix(m_parent, world);
    Multiply(m_parentLocal, world, global);
    m_parentFront = Row(global, 0);
    m_parentUp = Row(global, 1);
    m_parentRight = Row(global, 2);
    m_parentPivot = Row(global, 3);
}

// This sets the stiffness of the row added just before it, so each Stiffen call must follow its
// row.
void CJoint::Stiffen() const
{
    NewtonUserJointSetRowStiffness(m_joint, m_springStiffness);
}

// This ignores the spring setting and makes the last row fully rigid.
void CJoint::StiffenFully() const
{
    NewtonUserJointSetRowStiffness(m_joint, 1.0f);
}

void CJoint::LinearRow(const CVector& childPoint, const CVector& parentPoint, const CVector& direction) const
{
    float p0[3];
    float p1[3];
    float dir[3];
    FromVector(childPoint, p0);
    FromVector(parentPoint, p1);
    FromVector(direction, dir);
    NewtonUserJointAddLinearRow(m_joint, p0, p1, dir);
}

void CJoint::AngularRow(float angle, const CVector& axis) const
{
    float dir[3];
    FromVector(axis, dir);
    NewtonUserJointAddAngularRow(m_joint, angle, dir);
}

void CJoint::GeneralRow(const float* childJacobian, const float* parentJacobian) const
{
    NewtonUserJointAddGeneralRow(m_joint, childJacobian, parentJacobian);
}

// Adds an angular row about the child's front with no angle error. Its acceleration is the target
// minus the relative spin along that axis times the damping; for example, acceleration 2, damping
// 0.5 and spin 4 give 0.
void CJoint::MotorRow() const
{
    AngularRow(0.0f, m_childFront);
    const float spin = Dot(m_childFront, Subtract(ChildOmega(), ParentOmega()));
    NewtonUserJointSetRowAcceleration(m_joint, m_angularAcceleration - spin * m_angularDamping);
}

// Three rows along the child's axes hold the two pivots together in every direction and leave
// rotation free.
void CJoint::PivotRows() const
{
    LinearRow(m_childPivot, m_parentPivot, m_childFront);
    Stiffen();
    LinearRow(m_childPivot, m_parentPivot, m_childUp);
    Stiffen();
    LinearRow(m_childPivot, m_parentPivot, m_childRight);
    Stiffen();
}

// Two rows at the pivots and two at points kPinLength along each front keep the fronts on one
// line; this leaves sliding along and turning about it. holdTurn adds a row at the up tips along
// right, which stops the turn.
void CJoint::AxisRows(const CVector& parentPivot, bool holdTurn) const
{
    LinearRow(m_childPivot, parentPivot, m_childUp);
    Stiffen();
    LinearRow(m_childPivot, parentPivot, m_childRight);
    Stiffen();
    const CVector childTip = Add(m_childPivot, Scale(m_childFront, kPinLength));
    const CVector parentTip = Add(parentPivot, Scale(m_parentFront, kPinLength));
    LinearRow(childTip, parentTip, m_childUp);
    Stiffen();
    LinearRow(childTip, parentTip, m_childRight);
    Stiffen();
    if (!holdTurn)
        return;
    LinearRow(Add(m_childPivot, Scale(m_childUp, kPinLength)),
              Add(parentPivot, Scale(m_parentUp, kPinLength)), m_childRight);
    Stiffen();
}

// This is the point on the parent's front line nearest the child's pivot, given a unit front.
// Example: parent pivot (0, 0, 0), front (1, 0, 0) and child pivot (3, 0.1, 0) give (3, 0, 0).
// Passed to AxisRows, it leaves travel along the front unheld.
CVector CJoint::ProjectedParentPivot() const
{
    const float along = Dot(m_parentFront, Subtract(m_childPivot, m_parentPivot));
    return Add(m_parentPivot, Scale(m_parentFront, along));
}

// Adds a row only when the pivot offset along the front lies outside [min, max]; for example,
// limits [-1, 2] and position 2.5 take the maximum branch. Zeroing one friction bound makes that
// row push one way only.
void CJoint::SlideLimitRows() const
{
    if (!m_limitsEnabled)
        return;
    const float position = Dot(m_childFront, Subtract(m_childPivot, m_parentPivot));
    if (position < m_minLimit)
    {
        LinearRow(m_childPivot, m_childPivot, m_childFront);
        NewtonUserJointSetRowMinimumFriction(m_joint, 0.0f);
    }
    else if (position > m_maxLimit)
    {
        LinearRow(m_childPivot, m_childPivot, m_childFront);
        NewtonUserJointSetRowMaximumFriction(m_joint, 0.0f);
    }
}

// Without a world this returns 0.
float CJoint::TimeStep() const
{
    NewtonWorld* world = WorldOf(m_child);
    return world != nullptr ? NewtonGetTimeStep(world) : 0.0f;
}

CVector CJoint::ChildOmega() const
{
    return BodyVector(m_child, &NewtonBodyGetOmega);
}

CVector CJoint::ParentOmega() const
{
    return BodyVector(m_parent, &NewtonBodyGetOmega);
}

CVector CJoint::ChildVelocity() const
{
    return BodyVector(m_child, &NewtonBodyGetVelocity);
}

CVector CJoint::ParentVelocity() const
{
    return BodyVector(m_parent, &NewtonBodyGetVelocity);
}

namespace Field = Misc::Serialization::StoredField;

// Older files lack the spring and the enabled switch: the joint keeps its
// values (an older joint is always enabled).
const Misc::Serialization::SStoredField<CJoint> CJoint::kStoredFields[] = {
    Field::Text<&CJoint::m_id>("-Id"),
    Field::Signed<&CJoint::m_type>("-Type"),
    Field::Vector<&CJoint::m_pivot, &CJoint::GetPivot>("-Pivot"),
    Field::Vector<&CJoint::m_childPin, &CJoint::GetChildPin>("-PinChild"),
    Field::Vector<&CJoint::m_parentPin, &CJoint::GetParentPin>("-PinParent"),
    Field::Text<&CJoint::m_childId>("-ChildId"),
    Field::Text<&CJoint::m_parentId>("-ParentId"),
    Field::Bool<&CJoint::m_limitsEnabled, &CJoint::GetLimitsEnabled>("-LimitsEnabled"),
    Field::Float<&CJoint::m_minLimit, &CJoint::GetMinLimit>("-MinLimit"),
    Field::Float<&CJoint::m_maxLimit, &CJoint::GetMaxLimit>("-MaxLimit"),
    Field::Vector<&CJoint::m_dirLimit, &CJoint::GetDirLimit>("-Dir"),
    Field::Float<&CJoint::m_gearRatio, &CJoint::GetGearRatio>("-GearRatio"),
    Field::Bool<&CJoint::m_motorEnabled, &CJoint::GetMotorEnabled>("-MotorEnabled"),
    Field::Float<&CJoint::m_angularAcceleration, &CJoint::GetAngularAcceleration>("-AngularAcceleration"),
    Field::Float<&CJoint::m_angularDamping, &CJoint::GetAngularDamping>("-AngularDamping"),
    Field::Float<&CJoint::m_springStiffness, &CJoint::GetSpringStiffness>("-SpringStiffness",
                                                                          FileVersion::kJointSpring),
    Field::Float<&CJoint::m_springFactor, &CJoint::GetSpringFactor>("-SpringFactor",
                                                                    FileVersion::kJointSpring),
    Field::Float<&CJoint::m_springDamping, &CJoint::GetSpringDamping>("-SpringDamping",
                                                                      FileVersion::kJointSpring),
    Field::Bool<&CJoint::m_enabled>("-Enabled", FileVersion::kJointEnabled),
    // Joints are made with their bodies not colliding: the line is written
    // only for a joint whose bodies collide and read when it is next, so
    // that every other joint keeps its bytes.
    {"-Collidable", 0,
     [](IArchive& archive, CJoint& joint, const char* key)
     { return !joint.JoinedBodiesCollide() || archive.WriteKeyBool(key, true); },
     [](IArchive& archive, CJoint& joint, const char* key)
     { return !archive.TestToken(key, true) || archive.ReadKeyBool(key, joint.m_collidable); }},
};

// An archive of an older version gets that version's layout. The "-Collidable" line is written
// only for joints whose bodies collide.
bool CJoint::Write(IArchive& archive)
{
    // An archive of an older version gets that version's layout.
    return Misc::Serialization::WriteBlock(
        archive, "Joint{",
        [&] { return Misc::Serialization::WriteFieldsOfArchiveVersion(archive, *this, kStoredFields); });
}

// Any required field that fails to read throws through ThrowUnreadable and ends the read.
void CJoint::Read(IArchive& archive)
{
    Misc::Serialization::ReadBlock(
        archive, "Joint{",
        [&] { Misc::Serialization::ReadRequiredFields(archive, *this, kStoredFields, &ThrowUnreadable); });
}

// Reads the same fields as Read, and returns what ReadBlockIfNext answers for the "Joint{" block.
bool CJoint::ReadIfNext(IArchive& archive)
{
    return Misc::Serialization::ReadBlockIfNext(
        archive, "Joint{",
        [&] { Misc::Serialization::ReadRequiredFields(archive, *this, kStoredFields, &ThrowUnreadable); });
}
