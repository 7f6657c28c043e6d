/*
 * Binds a part's physical settings to its Newton body and saves and loads them. Each setting is
 * kept in a member; when a body exists, setters pass the value on and getters read it back into
 * the member, so the member still holds the last value after the body goes away. Settings that are
 * seldom used sit in a lazily allocated SRareSettings, which is created only once one of them
 * leaves its default. ApplyProperties pushes the stored members into a body the engine has just
 * built. Write and Read walk the kStoredFields table, and a dynamic body nests the kDynamicFields
 * table inside it.
 */
#include "physics/PhysicalEntity.h"

#include "core/foundation/KVOError.h"
#include "core/foundation/Math3D.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "physics/PhysicsEngine.h"
#include "physics/newton/Newton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace FileVersion = Misc::Serialization::FileVersion;

using Misc::Serialization::IArchive;

namespace
{

CVector FromFloats(const float* values)
{
    // Reads exactly three floats, in the order the Newton getters fill their arrays.
    return CVector(values[0], values[1], values[2]);
}

CVector Sum(const CVector& a, const CVector& b)
{
    return CVector(a.x + b.x, a.y + b.y, a.z + b.z);
}

// The settings a part starts with, which a body of the layer starts with
// too.
const CVector kDefaultAngularDamping(kNewtonDefaultAngularDamping, kNewtonDefaultAngularDamping,
                                     kNewtonDefaultAngularDamping);

// Equal bit for bit: -0 is not 0 (scripts see the sign), NaN is itself.
bool SameBits(float a, float b)
{
    // For example, 0.0f and -0.0f differ in their sign bit, so they compare unequal here although
    // == says they are equal.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool SameBits(const CVector& a, const CVector& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// A value that does not read ends the read: what follows it cannot be
// found.
void ThrowUnreadable(const char* key)
{
    throw Misc::Error::CKVOError::Format(L"[CPhysicalEntity::Read] Value of %S unreadable", key);
}

void RequireValue(bool read, const char* key)
{
    // Throws instead of returning, so a missing value stops the read there.
    if (!read)
        ThrowUnreadable(key);
}

// A float saved where newer files keep a vector: copied to all three.
bool ReadKeySpread(IArchive& archive, const char* key, CVector& value)
{
    // On failure, value is left untouched. On success, a stored 0.3 becomes (0.3, 0.3, 0.3).
    float single = 0.0f;
    if (!archive.ReadKeyFloat(key, single))
        return false;
    value = CVector(single, single, single);
    return true;
}

// A frame count kept as a float, as a whole number: what is no count
// (negative, NaN) is 0, and counts past the largest are the largest.
uint32_t WholeFrames(float frames)
{
    // The negated test also catches NaN, since every comparison with NaN is false. So -3 and NaN
    // give 0, and 10.7 truncates to 10.
    if (!(frames > 0.0f))
        return 0;
    // 4294967296 is 2^32, which a float holds exactly; 5e9 therefore gives 4294967295 instead of
    // overflowing the cast.
    if (frames >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(frames);
}

} // namespace

// Starts with the layer's own defaults, so that ApplyProperties can skip handing them to a new
// body.
CPhysicalEntity::CPhysicalEntity()
    : m_autoDeactivate(kNewtonDefaultAutoFreeze), m_linearDamping(kNewtonDefaultLinearDamping),
      m_angularDamping(kNewtonDefaultAngularDamping, kNewtonDefaultAngularDamping,
                       kNewtonDefaultAngularDamping)
{
}

// The base is copied first, and the members then go through operator=, so both paths copy the same
// set.
CPhysicalEntity::CPhysicalEntity(const CPhysicalEntity& other) : Misc::World::IEntityInterface(other)
{
    *this = other;
}

CPhysicalEntity& CPhysicalEntity::operator=(const CPhysicalEntity& other)
{
    // Self-assignment returns early, before the engine would drop this part's body.
    if (this == &other)
        return *this;
    // A copy is a new part: it holds no body of its own.
    if (CPhysicsEngine* engine = GetEngine())
        engine->RemoveEntity(this);
    // m_body and m_newBody are not copied, so the target keeps no body until the engine builds
    // one.
    m_mass = other.m_mass;
    m_collisionType = other.m_collisionType;
    m_typeName = other.m_typeName;
    m_detailLevel = other.m_detailLevel;
    m_collidable = other.m_collidable;
    m_collidableByDefault = other.m_collidableByDefault;
    // Deep-copies the rare settings so the two parts never share them; a null source stays null.
    m_rare = other.m_rare != nullptr ? std::make_unique<SRareSettings>(*other.m_rare) : nullptr;
    // The contacts are the other part's body's.
    if (m_rare != nullptr)
        m_rare->contacts.clear();
    m_monitorMode = other.m_monitorMode;
    m_centreOfMass = other.m_centreOfMass;
    m_momentOfInertia = other.m_momentOfInertia;
    m_linearDamping = other.m_linearDamping;
    m_angularDamping = other.m_angularDamping;
    m_linearThreshold = other.m_linearThreshold;
    m_angularThreshold = other.m_angularThreshold;
    m_thresholdFrames = other.m_thresholdFrames;
    m_autoDeactivate = other.m_autoDeactivate;
    m_velocity = other.m_velocity;
    m_omega = other.m_omega;
    return *this;
}

// The link leaves the engine as it goes (the body goes with it).
CPhysicalEntity::~CPhysicalEntity() = default;

void CPhysicalEntity::ReleaseEngine()
{
    // Only forgets the handle; nothing is called on the body.
    m_body = nullptr;
}

void CPhysicalEntity::ThrowAbout(const wchar_t* format) const
{
    // The message format must hold two %s: the part's name, then its id widened from UTF-8.
    throw Misc::Error::CKVOError::Format(format, GetName().c_str(), Misc::Text::Utf8ToWide(GetId()).c_str());
}

bool CPhysicalEntity::IsDynamic() const
{
    // Without an engine there is no mass type to ask, so a detached part is never dynamic.
    return GetEngine() != nullptr && GetEngine()->GetMassType(m_mass) == CPhysicsEngine::kDynamic;
}

void CPhysicalEntity::SetCollisionType(int32_t type)
{
    // Only the three known shapes are accepted; any other value throws and leaves m_collisionType
    // unchanged.
    if (type != kBox && type != kSphere && type != kConvexHull)
        throw Misc::Error::CKVOError::Format(L"[CPhysicalEntity::SetCollisionType] Unknown collision type:%i",
                                             type);
    m_collisionType = type;
}

void CPhysicalEntity::SetImpulseDamping(float damping)
{
    // NaN counts as below.
    SetRare(&SRareSettings::impulseDamping, damping >= 0.0f ? (damping > 1.0f ? 1.0f : damping) : 0.0f);
}

void CPhysicalEntity::SetLinearDamping(float damping)
{
    // Stored first, so a part with no body still carries the value to the next one.
    m_linearDamping = damping;
    if (HasBody())
        NewtonBodySetLinearDamping(m_body, damping);
}

float CPhysicalEntity::GetLinearDamping()
{
    // Refreshes the member from the body, because the engine may change the damping, and the
    // member then outlives the body.
    if (HasBody())
        m_linearDamping = NewtonBodyGetLinearDamping(m_body);
    return m_linearDamping;
}

void CPhysicalEntity::SetAngularDamping(const CVector& damping)
{
    m_angularDamping = damping;
    const float values[3] = {damping.x, damping.y, damping.z};
    if (HasBody())
        NewtonBodySetAngularDamping(m_body, values);
}

const CVector& CPhysicalEntity::GetAngularDamping()
{
    // Same read-back pattern as the linear damping, through a float array of three.
    if (HasBody())
    {
        float values[3];
        NewtonBodyGetAngularDamping(m_body, values);
        m_angularDamping = FromFloats(values);
    }
    return m_angularDamping;
}

void CPhysicalEntity::SetCentreOfMass(const CVector& centre)
{
    m_centreOfMass = centre;
    const float values[3] = {centre.x, centre.y, centre.z};
    if (HasBody())
        NewtonBodySetCentreOfMass(m_body, values);
}

const CVector& CPhysicalEntity::GetCentreOfMass()
{
    // The member is refreshed so that a later body, or a save made without a body, sees the body's
    // last centre.
    if (HasBody())
    {
        float values[3];
        NewtonBodyGetCentreOfMass(m_body, values);
        m_centreOfMass = FromFloats(values);
    }
    return m_centreOfMass;
}

void CPhysicalEntity::SetMomentOfInertia(const CVector& inertia)
{
    m_momentOfInertia = inertia;
    // The mass matrix is set only for a dynamic body, using the stored m_mass. For a static one
    // the value waits in the member.
    if (HasBody() && IsDynamic())
        NewtonBodySetMassMatrix(m_body, m_mass, inertia.x, inertia.y, inertia.z);
}

const CVector& CPhysicalEntity::GetMomentOfInertia()
{
    // A static body has no mass matrix to read: the stored value stays.
    if (HasBody() && IsDynamic())
    {
        float mass;
        float values[3];
        // The mass read back is discarded; only the three diagonal terms are kept.
        NewtonBodyGetMassMatrix(m_body, &mass, &values[0], &values[1], &values[2]);
        m_momentOfInertia = FromFloats(values);
    }
    return m_momentOfInertia;
}

void CPhysicalEntity::SetVelocity(const CVector& velocity)
{
    m_velocity = velocity;
    const float values[3] = {velocity.x, velocity.y, velocity.z};
    if (HasBody())
        NewtonBodySetVelocity(m_body, values);
}

void CPhysicalEntity::GetVelocity(CVector& velocity)
{
    // The velocity is cached as well, which lets the DynamicProperties writer save m_velocity
    // directly after calling this.
    if (HasBody())
    {
        float values[3];
        NewtonBodyGetVelocity(m_body, values);
        m_velocity = FromFloats(values);
    }
    velocity = m_velocity;
}

void CPhysicalEntity::SetOmega(const CVector& omega)
{
    m_omega = omega;
    const float values[3] = {omega.x, omega.y, omega.z};
    if (HasBody())
        NewtonBodySetOmega(m_body, values);
}

const CVector& CPhysicalEntity::GetOmega()
{
    // Read back on each call, like the velocity, so the saved -Omega is the body's current spin.
    if (HasBody())
    {
        float values[3];
        NewtonBodyGetOmega(m_body, values);
        m_omega = FromFloats(values);
    }
    return m_omega;
}

void CPhysicalEntity::GetForce(CVector& force)
{
    // Without a body the force is reported as zero and nothing is cached.
    float values[3] = {0.0f, 0.0f, 0.0f};
    if (HasBody())
        NewtonBodyGetForce(m_body, values);
    force = FromFloats(values);
}

void CPhysicalEntity::GetTorque(CVector& torque)
{
    // As with the force, a missing body gives (0, 0, 0).
    float values[3] = {0.0f, 0.0f, 0.0f};
    if (HasBody())
        NewtonBodyGetTorque(m_body, values);
    torque = FromFloats(values);
}

float CPhysicalEntity::GetSpeed()
{
    // Goes through GetVelocity, so it also refreshes m_velocity. A velocity of (3, 4, 0) gives 5.
    CVector velocity;
    GetVelocity(velocity);
    return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
}

float CPhysicalEntity::GetSpeedInDirection(const CVector& direction)
{
    CVector velocity;
    GetVelocity(velocity);
    // A plain dot product, which equals the speed along the direction only for a unit vector. With
    // velocity (3, 4, 0) and direction (0, 1, 0) the result is 4.
    return velocity.x * direction.x + velocity.y * direction.y + velocity.z * direction.z;
}

void CPhysicalEntity::SetThresholds(float linearSpeed, float angularSpeed, uint32_t frames)
{
    m_linearThreshold = linearSpeed;
    m_angularThreshold = angularSpeed;
    // Kept as a float because GetThresholdVector packs it into a CVector. FrameCount turns it back
    // into a whole number.
    m_thresholdFrames = static_cast<float>(frames);
    ApplyThresholds();
}

uint32_t CPhysicalEntity::FrameCount() const
{
    return WholeFrames(m_thresholdFrames);
}

void CPhysicalEntity::ApplyThresholds()
{
    // The body compares squared speeds.
    if (HasBody())
        NewtonBodySetFreezeTreshold(
            m_body, m_linearThreshold * m_linearThreshold, m_angularThreshold * m_angularThreshold,
            static_cast<int>(std::min<uint32_t>(FrameCount(), std::numeric_limits<int>::max())));
}

CVector CPhysicalEntity::GetThresholdVector() const
{
    // Packs the three thresholds into one vector so a single -ActivationThresholds line saves
    // them.
    return CVector(m_linearThreshold, m_angularThreshold, static_cast<float>(FrameCount()));
}

void CPhysicalEntity::SetThresholdVector(const CVector& thresholds)
{
    // The z part is rounded down through WholeFrames: (0.1, 0.1, 10.6) becomes 10 frames, and a
    // negative z becomes 0.
    SetThresholds(thresholds.x, thresholds.y, WholeFrames(thresholds.z));
}

bool CPhysicalEntity::GetThresholds(float& linearSpeed, float& angularSpeed, uint32_t& frames)
{
    if (HasBody())
    {
        float linear2 = 0.0f;
        float angular2 = 0.0f;
        int count = 0;
        // The body returns squared speeds. Their roots give back the speeds, so a stored 0.01
        // reads as 0.1.
        NewtonBodyGetFreezeTreshold(m_body, &linear2, &angular2, &count);
        m_linearThreshold = std::sqrt(linear2);
        m_angularThreshold = std::sqrt(angular2);
        m_thresholdFrames = static_cast<float>(count);
    }
    linearSpeed = m_linearThreshold;
    angularSpeed = m_angularThreshold;
    frames = FrameCount();
    // Always true; the return value carries no failure.
    return true;
}

void CPhysicalEntity::SetAutoDeactivation(bool on)
{
    m_autoDeactivate = on;
    if (HasBody())
        NewtonBodySetAutoFreeze(m_body, on ? 1 : 0);
    // Turning auto-deactivation off also wakes the body, so that one which is already asleep does
    // not stay frozen.
    if (!on)
        Activate();
}

bool CPhysicalEntity::GetAutoDeactivation()
{
    if (HasBody())
        m_autoDeactivate = NewtonBodyGetAutoFreeze(m_body) != 0;
    return m_autoDeactivate;
}

void CPhysicalEntity::Activate()
{
    // Does nothing without a body, unlike Deactivate.
    if (HasBody())
        NewtonWorldUnfreezeBody(GetEngine()->GetWorld(), m_body);
}

bool CPhysicalEntity::IsActive() const
{
    return HasBody() && NewtonBodyGetSleepingState(m_body) != 0;
}

void CPhysicalEntity::Deactivate()
{
    // Unlike Activate, freezing a part with no body throws.
    if (!HasBody())
        ThrowAbout(L"[CPhysicalEntity::Deactivate] Physical entity not intialised [%s,%s]");
    NewtonWorldFreezeBody(GetEngine()->GetWorld(), m_body);
}

void CPhysicalEntity::SetConstantVelocity(const CVector& velocity)
{
    // Each of these setters also wakes the body, so a sleeping part responds to the new value on
    // the next step.
    SetRare(&SRareSettings::constantVelocity, velocity);
    Activate();
}

void CPhysicalEntity::SetConstantOmega(const CVector& omega)
{
    SetRare(&SRareSettings::constantOmega, omega);
    Activate();
}

void CPhysicalEntity::SetImpulseForce(const CVector& force)
{
    SetRare(&SRareSettings::impulseForce, force);
    Activate();
}

void CPhysicalEntity::SetImpulseTorque(const CVector& torque)
{
    SetRare(&SRareSettings::impulseTorque, torque);
    Activate();
}

void CPhysicalEntity::SetConstantForce(const CVector& force)
{
    SetRare(&SRareSettings::constantForce, force);
    Activate();
}

void CPhysicalEntity::SetConstantTorque(const CVector& torque)
{
    SetRare(&SRareSettings::constantTorque, torque);
    Activate();
}

void CPhysicalEntity::SetBuoyancyParams(const CVector& params)
{
    SetRare(&SRareSettings::buoyancy, params);
    Activate();
}

void CPhysicalEntity::AddConstantVelocity(const CVector& velocity)
{
    // Reads the current value through Rare(), adds the delta and sets the sum, so for example two
    // adds of (1, 0, 0) give (2, 0, 0).
    SetConstantVelocity(Sum(Rare().constantVelocity, velocity));
}

void CPhysicalEntity::AddConstantOmega(const CVector& omega)
{
    SetConstantOmega(Sum(Rare().constantOmega, omega));
}

void CPhysicalEntity::AddImpulseForce(const CVector& force)
{
    SetImpulseForce(Sum(Rare().impulseForce, force));
}

void CPhysicalEntity::AddImpulseTorque(const CVector& torque)
{
    SetImpulseTorque(Sum(Rare().impulseTorque, torque));
}

void CPhysicalEntity::AddConstantForce(const CVector& force)
{
    SetConstantForce(Sum(Rare().constantForce, force));
}

void CPhysicalEntity::AddConstantTorque(const CVector& torque)
{
    SetConstantTorque(Sum(Rare().constantTorque, torque));
}

void CPhysicalEntity::AddImpulseForceOffset(const CVector& deltaVelocity, const CVector& offset)
{
    // Needs a live body, because the impulse goes straight to Newton and nothing is stored.
    if (!HasBody())
        ThrowAbout(L"[CPhysicalEntity::AddImpulseForceOffset] Physical entity not intialised [%s,%s]");
    // The offset is relative to the part's position, so the impulse acts at that world point.
    const CVector point = Sum(GetPosition(), offset);
    const float change[3] = {deltaVelocity.x, deltaVelocity.y, deltaVelocity.z};
    const float where[3] = {point.x, point.y, point.z};
    NewtonAddBodyImpulse(m_body, change, where);
}

void CPhysicalEntity::StopMotion()
{
    // Also without a body: the next body starts at rest.
    SetVelocity(CVector());
    // Every call goes through its setter, so a body is updated too. Rare settings already at their
    // defaults allocate nothing.
    SetOmega(CVector());
    SetImpulseForce(CVector());
    SetImpulseTorque(CVector());
    // The damping is reset to 1, the top of the range SetImpulseDamping allows.
    SetImpulseDamping(1.0f);
    SetConstantForce(CVector());
    SetBuoyancyParams(CVector());
    SetConstantTorque(CVector());
    SetConstantVelocity(CVector());
    SetConstantOmega(CVector());
}

void CPhysicalEntity::EnableCollisionPrediction(bool enabled, const CVector& threshold,
                                                const CVector& skewFactor, const CVector& skewDampening)
{
    // Only stored; no body call is made here.
    SetRare(&SRareSettings::predictionEnabled, enabled);
    SetRare(&SRareSettings::predictionThreshold, threshold);
    SetRare(&SRareSettings::predictionSkewFactor, skewFactor);
    SetRare(&SRareSettings::predictionSkewDampening, skewDampening);
}

void CPhysicalEntity::MonitorCollisions(int32_t mode)
{
    // The mode is kept even without an engine, and ApplyProperties sends it again once a body
    // exists.
    m_monitorMode = mode;
    if (CPhysicsEngine* engine = GetEngine())
        engine->SetMonitored(this, mode != 0);
}

std::wstring CPhysicalEntity::GetCacheFilename()
{
    // Returns an empty path when no engine is attached.
    std::wstring path;
    if (CPhysicsEngine* engine = GetEngine())
        engine->FindCollisionCache(path, this);
    return path;
}

bool CPhysicalEntity::SaveToCache(const std::wstring& folder)
{
    // A cache is written from a live body only; without one this throws.
    if (!HasBody())
        ThrowAbout(L"[CPhysicalEntity::SaveToCache] Physical entity not intialised [%s,%s]");
    return GetEngine()->SaveCollisionCache(this, folder);
}

void CPhysicalEntity::Refresh()
{
    // Without an engine there is nothing to rebuild, and the call returns quietly.
    CPhysicsEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    // Captured before AddEntity, because building the body can move the owner.
    const CVector position = GetPosition();
    const CVector rotation = GetRotation();
    engine->AddEntity(this);
    // The new body stands where the owner stood, unless bringing the parts
    // up to date moved the owner.
    const auto same = [](const CVector& a, const CVector& b)
    { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (same(GetPosition(), position) && same(GetRotation(), rotation))
        return;
    // Qualified calls use this class's setters directly, which set only the body's matrix from the
    // saved pose.
    CPhysicalEntity::SetPosition(position);
    CPhysicalEntity::SetRotation(rotation);
}

void CPhysicalEntity::Rescale()
{
    CPhysicsEngine* engine = GetEngine();
    // The engine first tries to reshape the body in place. Only when that fails is the body
    // rebuilt through Refresh.
    if (engine != nullptr && !engine->ReshapeEntity(this))
        Refresh();
}

void CPhysicalEntity::SetPosition(const CVector& position)
{
    // Without a body there is nothing to move; the owner's own position is not touched here.
    if (!HasBody())
        return;
    float matrix[16];
    // The whole matrix is rebuilt, taking the rotation and scale from the owner.
    MakeTransformationMatrix(position, GetRotation(), GetScale(), matrix);
    NewtonBodySetMatrix(m_body, matrix);
}

void CPhysicalEntity::SetRotation(const CVector& rotation)
{
    if (!HasBody())
        return;
    float matrix[16];
    // Same as SetPosition, with the owner's current position.
    MakeTransformationMatrix(GetPosition(), rotation, GetScale(), matrix);
    NewtonBodySetMatrix(m_body, matrix);
}

void CPhysicalEntity::SetDebugFlags(uint32_t flags)
{
    CPhysicsEngine* engine = GetEngine();
    // Only the draw flag is acted on, and only to turn drawing on; clearing it does nothing.
    if (engine != nullptr && (flags & CPhysicsEngine::kDebugDrawFlag) != 0)
        engine->EnableDebugDrawing(true);
}

bool CPhysicalEntity::ApplyProperties()
{
    if (!HasBody())
        return false;
    // A body the engine has just built holds the layer's defaults, which
    // are the part's own: a setting still at its default (bit for bit) is
    // not handed to it again. Level loads build thousands of bodies.
    const bool newBody = m_newBody;
    // The flag is consumed, so a second call pushes every setting, including those at their
    // defaults.
    m_newBody = false;
    // A setting is skipped only when the body is new and the setting is at its default. Otherwise
    // it is always handed on.
    const auto heldByNewBody = [newBody](bool atDefault) { return newBody && atDefault; };
    CPhysicsEngine* engine = GetEngine();
    // An unknown physics type leaves the body in the material group it was built with.
    if (engine->TypeExists(GetPhysicsTypeName()))
        NewtonBodySetMaterialGroupID(m_body, engine->GetTypeId(GetPhysicsTypeName()));
    float matrix[16];
    MakeTransformationMatrix(GetPosition(), GetRotation(), GetScale(), matrix);
    // Placed first, before the properties below, which are all relative to the body.
    NewtonBodySetMatrix(m_body, matrix);
    SetCollidable(m_collidable);
    // The layer takes a centre equal to its own (-0 as 0) for no change.
    if (!heldByNewBody(m_centreOfMass.x == 0.0f && m_centreOfMass.y == 0.0f && m_centreOfMass.z == 0.0f))
        SetCentreOfMass(m_centreOfMass);
    // Always handed on, because only the dynamic-body path of SetMomentOfInertia sets the body's
    // mass matrix from m_mass.
    SetMomentOfInertia(m_momentOfInertia);
    if (!heldByNewBody(SameBits(m_linearDamping, kNewtonDefaultLinearDamping)))
        SetLinearDamping(m_linearDamping);
    if (!heldByNewBody(SameBits(m_angularDamping, kDefaultAngularDamping)))
        SetAngularDamping(m_angularDamping);
    // The thresholds are always applied: the body keeps their squares.
    SetThresholds(m_linearThreshold, m_angularThreshold, FrameCount());
    if (!heldByNewBody(m_autoDeactivate == kNewtonDefaultAutoFreeze))
        SetAutoDeactivation(m_autoDeactivate);
    // The stored motion: what a file held, or what the last body had.
    if (!heldByNewBody(SameBits(m_velocity, CVector())))
        SetVelocity(m_velocity);
    if (!heldByNewBody(SameBits(m_omega, CVector())))
        SetOmega(m_omega);
    // A new body's part is monitored by no engine yet.
    if (!heldByNewBody(m_monitorMode == 0))
        MonitorCollisions(m_monitorMode);
    return true;
}

void CPhysicalEntity::Clear()
{
    // A negative mass makes SavesDynamicBlock false for a part with no engine.
    m_mass = -1.0f;
    m_collisionType = kBox;
    m_detailLevel = 5;
    m_typeName.SetValue(std::wstring());
    // Every rare setting but the prediction's skew, which is the body's
    // motion as the last step left it, goes back to its default (the motion
    // through StopMotion below).
    if (m_rare != nullptr)
    {
        // The skew is copied out before reset() frees it. SetRare then allocates again only if the
        // skew differs from the default.
        const CVector skew = m_rare->predictionSkew;
        m_rare.reset();
        SetRare(&SRareSettings::predictionSkew, skew);
    }
    m_centreOfMass = CVector();
    m_momentOfInertia = CVector();
    m_linearDamping = kNewtonDefaultLinearDamping;
    m_angularDamping = kDefaultAngularDamping;
    m_linearThreshold = 0.1f;
    m_angularThreshold = 0.1f;
    m_thresholdFrames = 10.0f;
    m_autoDeactivate = kNewtonDefaultAutoFreeze;
    // Runs after the members are reset, so the motion settings and any body get the stopped state
    // too.
    StopMotion();
    if (HasBody())
        ThrowAbout(L"[CPhysicalEntity::Clear] Physical entity cannot be released [%s,%s]");
}

namespace Field = Misc::Serialization::StoredField;

const CPhysicalEntity::SRareSettings& CPhysicalEntity::RareDefaults()
{
    // A function-local static, built once on first use, holds the values against which SetRare
    // compares.
    static const SRareSettings defaults;
    return defaults;
}

CPhysicalEntity::SRareSettings& CPhysicalEntity::EditRare()
{
    // Allocated on the first edit only; reads before that go to the defaults.
    if (m_rare == nullptr)
        m_rare = std::make_unique<SRareSettings>();
    return *m_rare;
}

template <class Value> void CPhysicalEntity::SetRare(Value SRareSettings::*setting, const Value& value)
{
    // To the bit: a -0 or a NaN is kept as it was set, and saved so.
    if (m_rare == nullptr && std::memcmp(&(RareDefaults().*setting), &value, sizeof value) == 0)
        return;
    EditRare().*setting = value;
}

template <class Stored, auto Setting>
constexpr Misc::Serialization::SStoredField<CPhysicalEntity> CPhysicalEntity::RareField(const char* key,
                                                                                        uint32_t since)
{
    // The writer saves whatever Rare() yields. The reader fills a value-initialised temporary and
    // routes it through SetRare, so a default read from a file allocates nothing.
    return {key, since,
            [](IArchive& archive, CPhysicalEntity& entity, const char* name)
            { return Stored::Write(archive, name, entity.Rare().*Setting); },
            [](IArchive& archive, CPhysicalEntity& entity, const char* name)
            {
                typename Stored::Type value{};
                if (!Stored::Read(archive, name, value))
                    return false;
                entity.SetRare(Setting, value);
                return true;
            }};
}

// Files before 1030 keep one prediction threshold, which also says whether
// prediction is on, and single factors: each number goes to all three
// parts.
const Misc::Serialization::SStoredField<CPhysicalEntity> CPhysicalEntity::kDynamicFields[] = {
    Field::Bool<&CPhysicalEntity::m_collidable>("-Collidable"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetCentreOfMass, &CPhysicalEntity::SetCentreOfMass>(
        "-CentreOfMass"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetMomentOfInertia,
                    &CPhysicalEntity::SetMomentOfInertia>("-MomentOfInertia"),
    Field::Accessed<Field::SFloatValue, &CPhysicalEntity::GetLinearDamping,
                    &CPhysicalEntity::SetLinearDamping>("-LinearDamping"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetAngularDamping,
                    &CPhysicalEntity::SetAngularDamping>("-AngularDamping"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetThresholdVector,
                    &CPhysicalEntity::SetThresholdVector>("-ActivationThresholds"),
    Field::Accessed<Field::SBoolValue, &CPhysicalEntity::GetAutoDeactivation,
                    &CPhysicalEntity::SetAutoDeactivation>("-AutoDeactivate"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetConstantVelocity,
                    &CPhysicalEntity::SetConstantVelocity>("-ConstantVelocity"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetConstantOmega,
                    &CPhysicalEntity::SetConstantOmega>("-ConstantOmega"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetConstantForce,
                    &CPhysicalEntity::SetConstantForce>("-ConstantForce"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetConstantTorque,
                    &CPhysicalEntity::SetConstantTorque>("-ConstantTorque"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetBuoyancyParams,
                    &CPhysicalEntity::SetBuoyancyParams>("-BuoyancyParams"),
    Field::Accessed<Field::SFloatValue, &CPhysicalEntity::GetImpulseDamping,
                    &CPhysicalEntity::SetImpulseDamping>("-ImpulseDamping"),
    // The block's writer has read the body's velocity into the member.
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::m_velocity, &CPhysicalEntity::SetVelocity>(
        "-Velocity"),
    Field::Accessed<Field::SVectorText, &CPhysicalEntity::GetOmega, &CPhysicalEntity::SetOmega>("-Omega"),
    RareField<Field::SBoolValue, &SRareSettings::predictionEnabled>("-CollisionPredictionEnabled",
                                                                    FileVersion::kCollisionPredictionVectors),
    Field::WithOlder(RareField<Field::SVectorText, &SRareSettings::predictionThreshold>(
                         "-CollisionPredictionThreshold", FileVersion::kCollisionPredictionVectors),
                     [](IArchive& archive, CPhysicalEntity& entity)
                     {
                         // RequireValue throws when the key is absent, so an older file must hold
                         // each of these values.
                         CVector threshold;
                         RequireValue(ReadKeySpread(archive, "-CollisionPredictionThreshold", threshold),
                                      "-CollisionPredictionThreshold");
                         entity.SetRare(&SRareSettings::predictionThreshold, threshold);
                         // An old file saving 0.5 gives the threshold (0.5, 0.5, 0.5) and turns
                         // prediction on; a saved 0 or a negative value leaves it off.
                         entity.SetRare(&SRareSettings::predictionEnabled, threshold.x > 0.0f);
                     }),
    RareField<Field::SVectorText, &SRareSettings::predictionSkew>("-CollisionPredictionSkew"),
    Field::WithOlder(RareField<Field::SVectorText, &SRareSettings::predictionSkewFactor>(
                         "-CollisionPredictionSkewFactor", FileVersion::kCollisionPredictionVectors),
                     [](IArchive& archive, CPhysicalEntity& entity)
                     {
                         // One old factor is spread to all three axes, in the same way as the
                         // threshold.
                         CVector factor;
                         RequireValue(ReadKeySpread(archive, "-CollisionPredictionSkewFactor", factor),
                                      "-CollisionPredictionSkewFactor");
                         entity.SetRare(&SRareSettings::predictionSkewFactor, factor);
                     }),
    Field::WithOlder(RareField<Field::SVectorText, &SRareSettings::predictionSkewDampening>(
                         "-CollisionPredictionSkewDampening", FileVersion::kCollisionPredictionVectors),
                     [](IArchive& archive, CPhysicalEntity& entity)
                     {
                         // The old single dampening becomes a vector, as above.
                         CVector dampening;
                         RequireValue(ReadKeySpread(archive, "-CollisionPredictionSkewDampening", dampening),
                                      "-CollisionPredictionSkewDampening");
                         entity.SetRare(&SRareSettings::predictionSkewDampening, dampening);
                     }),
    Field::Signed<&CPhysicalEntity::m_monitorMode>("-MonitorCollisions"),
};

// The physics type is required; older files lack the collision type and
// the dynamic properties, and keep the values.
const Misc::Serialization::SStoredField<CPhysicalEntity> CPhysicalEntity::kStoredFields[] = {
    Field::Float<&CPhysicalEntity::m_mass>("-Mass"),
    Field::WholeNumber<&CPhysicalEntity::m_detailLevel>("-PhysicsDetailLevel"),
    {"-PhysicsType", 0,
     [](IArchive& archive, CPhysicalEntity& entity, const char*) { return entity.m_typeName.Write(archive); },
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     {
         // Reads the type name, which is required even in the oldest files.
         if (entity.m_typeName.Read(archive))
             return true;
         // Not the key: the archive's reading error names it.
         archive.ExpectToken(key);
         return false;
     }},
    Field::Signed<&CPhysicalEntity::m_collisionType>("-CollisionType", FileVersion::kCollisionType),
    {"DynamicProperties{", FileVersion::kDynamicProperties,
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     {
         // Only a part that SavesDynamicBlock counts as dynamic writes the block; for any other
         // part this row writes nothing and succeeds.
         if (!entity.SavesDynamicBlock())
             return true;
         // The body's sleeping thresholds and velocity are read into the
         // members before any line is written; their rows write those.
         float linear = 0.0f;
         float angular = 0.0f;
         uint32_t frames = 0;
         // The results are discarded: the calls are made for their side effect of refreshing
         // m_linearThreshold, m_angularThreshold, m_thresholdFrames and m_velocity.
         entity.GetThresholds(linear, angular, frames);
         CVector velocity;
         entity.GetVelocity(velocity);
         // A line after a failed one would mean nothing to the reader,
         // which requires every value.
         return Misc::Serialization::WriteBlock(
             archive, key,
             [&] { return Misc::Serialization::WriteFieldsWhileWritten(archive, entity, kDynamicFields); });
     },
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     {
         // The block is optional on read. When it is present, every row in it must read, or
         // ThrowUnreadable stops the load.
         Misc::Serialization::ReadBlockIfNext(
             archive, key,
             [&]
             { Misc::Serialization::ReadRequiredFields(archive, entity, kDynamicFields, &ThrowUnreadable); });
         return true;
     }},
    // The collidable flag and the monitor mode of a part without that block
    // (a static body, a trigger zone): each written only where it is not
    // its default (the flag's, its kind's) and read when it is next, so
    // that every other block keeps its bytes.
    {"-Collidable", 0,
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     {
         // The || short-circuit returns true without writing when the dynamic block already holds
         // the flag, or when the flag matches the part's own default.
         return entity.SavesDynamicBlock() || entity.m_collidable == entity.m_collidableByDefault ||
                archive.WriteKeyBool(key, entity.m_collidable);
     },
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     { return !archive.TestToken(key, true) || archive.ReadKeyBool(key, entity.m_collidable); }},
    {"-MonitorCollisions", 0,
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     {
         // Mode 0 is never written, so reading a file without the key leaves the current mode.
         return entity.SavesDynamicBlock() || entity.m_monitorMode == 0 ||
                archive.WriteKeyInt(key, entity.m_monitorMode);
     },
     [](IArchive& archive, CPhysicalEntity& entity, const char* key)
     { return !archive.TestToken(key, true) || archive.ReadKeyInt(key, entity.m_monitorMode); }},
};

bool CPhysicalEntity::SavesDynamicBlock() const
{
    // With an engine, the engine's mass classification decides. Without one, any mass of 0 or more
    // counts, so a cleared part (mass -1) saves no block.
    return GetEngine() != nullptr ? IsDynamic() : m_mass >= 0.0f;
}

bool CPhysicalEntity::Write(IArchive& archive)
{
    // All rows are wrapped in a "Physics{" block, which Read expects from kPhysicsBlock files
    // onward.
    return Misc::Serialization::WriteBlock(
        archive, "Physics{", [&] { return Misc::Serialization::WriteFields(archive, *this, kStoredFields); });
}

void CPhysicalEntity::Read(IArchive& archive)
{
    // Each row must read; a failure throws through ThrowUnreadable with the row's key.
    const auto fields = [&]
    { Misc::Serialization::ReadRequiredFields(archive, *this, kStoredFields, &ThrowUnreadable); };
    // Files older than the block hold the fields bare.
    if (archive.IsVersionAtLeast(FileVersion::kPhysicsBlock))
        Misc::Serialization::ReadBlock(archive, "Physics{", fields);
    else
        fields();
}
