#include "physics/newton/NewtonBody.h"

#include "physics/newton/NewtonCollision.h"
#include "physics/newton/NewtonMath.h"
#include "physics/newton/NewtonWorld.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <cmath>

namespace
{

btTransform Translation(const btVector3& offset)
{
    return btTransform(btMatrix3x3::getIdentity(), offset);
}

} // namespace

NewtonBody::NewtonBody(NewtonWorld* owner, NewtonCollision* shape) : world(owner), collision(shape)
{
    ++collision->holds;
    userAt = collision->users.size();
    collision->users.push_back(this);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, BuildShape());
    rigid = &m_rigid.emplace(info);
    rigid->setUserPointer(this);
    // Sleeping is ours (frame counting); Bullet's own never triggers.
    rigid->setSleepingThresholds(0, 0);
    // A contact that holds by static friction keeps the points where it
    // first touched, and friction pulls back what the solver let slide: a
    // stack does not creep apart while awake.
    rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    rigid->setDamping(0, 0);
    // Into Bullet's world at the next step or query, where it stands then:
    // a body put into the broadphase at the origin and then moved leaves
    // its tree far worse to walk than one put in where it stands.
    world->AwaitPlacement(this);
    wasAwake = false;
    MeasureShape();
}

NewtonBody::~NewtonBody()
{
    if (inWorld)
        world->dynamics.removeRigidBody(rigid);
    if (waiting)
        world->CancelPlacement(this);
    m_rigid.reset();
    rigid = nullptr;
    placedShape.reset();
    // Bodies go in any order; many may share one collision.
    auto& users = collision->users;
    users[userAt] = users.back();
    users[userAt]->userAt = userAt;
    users.pop_back();
    world->ReleaseCollision(collision);
}

bool NewtonBody::PlacedAsCollision() const
{
    // Trees are static: their centre of mass never moves the mesh.
    return !collision->IsConvex() || centreOfMass.isZero();
}

btTransform NewtonBody::ShapePlacement() const
{
    if (PlacedAsCollision())
        return collision->Placement();
    return Translation(-centreOfMass) * collision->Placement();
}

btCollisionShape* NewtonBody::BuildShape()
{
    const bool asCollision = PlacedAsCollision();
    const btTransform placement = asCollision ? btTransform::getIdentity() : ShapePlacement();
    if (asCollision ? collision->IsCentred() : NewtonMath::IsIdentity(placement))
    {
        placedShape.reset();
        return collision->Primitive();
    }
    placedShape = std::make_unique<btCompoundShape>(false, 1);
    placedShape->addChildShape(asCollision ? collision->Placement() : placement, collision->Primitive());
    return placedShape.get();
}

template <class Change> void NewtonBody::ReAdd(const Change& change)
{
    if (!inWorld)
    {
        change();
        return;
    }
    world->dynamics.removeRigidBody(rigid);
    change();
    world->dynamics.addRigidBody(rigid);
    // A destroyed body stays out of queries and pairs (see DestroyBody).
    if (dead)
        rigid->getBroadphaseHandle()->m_collisionFilterGroup = 0;
}

void NewtonBody::EnterWorld()
{
    if (inWorld || dead)
        return;
    FreshenTensor();
    world->dynamics.addRigidBody(rigid);
    inWorld = true;
}

btTransform NewtonBody::Matrix() const
{
    return rigid->getWorldTransform() * Translation(-centreOfMass);
}

void NewtonBody::SetMatrix(const btTransform& matrix)
{
    const btTransform placed = centreOfMass.isZero() ? matrix : matrix * Translation(centreOfMass);
    // A new body enters at the next step or query, where it stands then,
    // with its mass by then: a body made static and made dynamic after
    // entering would enter twice.
    if (inWorld)
    {
        rigid->setCenterOfMassTransform(placed);
        world->dynamics.updateSingleAabb(rigid);
    }
    else
    {
        // What setCenterOfMassTransform does, but for the world inertia
        // tensor (no body of ours is kinematic).
        rigid->setInterpolationWorldTransform(placed);
        rigid->setInterpolationLinearVelocity(rigid->getLinearVelocity());
        rigid->setInterpolationAngularVelocity(rigid->getAngularVelocity());
        rigid->setWorldTransform(placed);
        tensorStale = true;
    }
    Wake();
}

void NewtonBody::SetMassMatrix(float newMass, const btVector3& newInertia)
{
    if (!std::isfinite(newMass) || newMass <= 0 || !collision->IsConvex())
        newMass = 0;
    btVector3 clean(0, 0, 0);
    if (newMass > 0)
        for (int i = 0; i < 3; ++i)
            clean[i] = std::isfinite(newInertia[i]) && newInertia[i] > 0 ? newInertia[i] : 0;
    const bool becomesDynamic = newMass > 0 && !IsDynamic();
    const bool changesKind = (newMass > 0) != IsDynamic();
    mass = newMass;
    inertia = clean;
    auto apply = [&]
    {
        rigid->setMassProps(mass, inertia);
        if (inWorld)
            rigid->updateInertiaTensor();
        else
            tensorStale = true;
    };
    if (changesKind)
        ReAdd(apply);
    else
        apply();
    if (becomesDynamic)
    {
        rigid->forceActivationState(ACTIVE_TAG);
        wasAwake = true;
        quietFrames = 0;
    }
}

void NewtonBody::SetCentreOfMass(const btVector3& com)
{
    if (!collision->IsConvex() || com == centreOfMass)
        return;
    const btTransform matrix = Matrix();
    const bool awake = IsAwake();
    ReAdd(
        [&]
        {
            centreOfMass = com;
            const std::unique_ptr<btCompoundShape> old = std::move(placedShape);
            rigid->setCollisionShape(BuildShape());
            rigid->setCenterOfMassTransform(matrix * Translation(centreOfMass));
        });
    if (awake && IsDynamic())
        rigid->forceActivationState(ACTIVE_TAG);
    MeasureShape();
}

void NewtonBody::RefreshShape()
{
    reshaped = true;
    const btTransform placement = ShapePlacement();
    btCollisionShape* primitive = collision->Primitive();
    const bool sameCompound =
        placedShape && !NewtonMath::IsIdentity(placement) && placedShape->getChildShape(0) == primitive;
    const bool samePrimitive =
        !placedShape && NewtonMath::IsIdentity(placement) && rigid->getCollisionShape() == primitive;
    if (sameCompound)
        placedShape->updateChildTransform(0, placement);
    if (sameCompound || samePrimitive)
    {
        if (inWorld)
            world->dynamics.updateSingleAabb(rigid);
        MeasureShape();
        return;
    }
    // The old shape stays alive until the body is out of the world.
    ReAdd(
        [&]
        {
            const std::unique_ptr<btCompoundShape> old = std::move(placedShape);
            rigid->setCollisionShape(BuildShape());
        });
    MeasureShape();
}

void NewtonBody::SetCollision(NewtonCollision* shape)
{
    if (shape == collision)
        return;
    NewtonCollision* old = collision;
    ++shape->holds;
    auto& users = old->users;
    users[userAt] = users.back();
    users[userAt]->userAt = userAt;
    users.pop_back();
    collision = shape;
    userAt = shape->users.size();
    shape->users.push_back(this);
    // The old shapes stay alive until the body is out of the world.
    ReAdd(
        [&]
        {
            const std::unique_ptr<btCompoundShape> oldPlaced = std::move(placedShape);
            rigid->setCollisionShape(BuildShape());
        });
    MeasureShape();
    world->ReleaseCollision(old);
}

void NewtonBody::MeasureShape()
{
    // Without a placed shape the body's shape is the primitive.
    if (placedShape)
        NewtonCollision::MeasureExtent(*placedShape, thickness, reach);
    else
        collision->PrimitiveExtent(thickness, reach);
}

btScalar NewtonBody::Travel(btScalar h) const
{
    if (!IsDynamic() || !IsAwake())
        return 0;
    const btVector3 pushed = rigid->getTotalForce() * (rigid->getInvMass() * h);
    return (rigid->getLinearVelocity().length() + pushed.length() +
            rigid->getAngularVelocity().length() * reach) *
           h;
}

void NewtonBody::Wake()
{
    if (!IsDynamic())
        return;
    rigid->activate(true);
    quietFrames = 0;
}

void NewtonBody::Sleep()
{
    if (!IsDynamic())
        return;
    rigid->setActivationState(ISLAND_SLEEPING);
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    quietFrames = world->QuietStepsToSleep(freezeFrames);
}

void NewtonBody::ApplyDamping(btScalar h)
{
    if (linearDamping > 0)
        rigid->setLinearVelocity(rigid->getLinearVelocity() * std::pow(btScalar(1) - linearDamping, h));
    if (angularDamping.isZero())
        return;
    const btVector3 factor(std::pow(btScalar(1) - angularDamping.x(), h),
                           std::pow(btScalar(1) - angularDamping.y(), h),
                           std::pow(btScalar(1) - angularDamping.z(), h));
    const btVector3 omega = rigid->getAngularVelocity();
    if (factor.x() == factor.y() && factor.y() == factor.z())
    {
        rigid->setAngularVelocity(omega * factor.x());
        return;
    }
    // Damping per axis of the body.
    const btMatrix3x3& basis = rigid->getWorldTransform().getBasis();
    const btVector3 local = basis.transpose() * omega;
    rigid->setAngularVelocity(basis * (local * factor));
}
