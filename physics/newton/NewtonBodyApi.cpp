// Body entry points of the interface.
#include "physics/newton/NewtonHandles.h"
#include "physics/newton/NewtonMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

using NewtonMath::FromVector;
using NewtonMath::IsFinite;
using NewtonMath::ToVector;

NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision)
{
    // A collision made by another world is refused as well as a null one, and the caller gets
    // nullptr instead of a body.
    if (!world || !collision || collision->world != world)
        return nullptr;
    return Mutable(world)->CreateBody(Mutable(collision));
}

void NewtonDestroyBody(const NewtonWorld* world, const NewtonBody* body)
{
    // A body is only destroyed through its own world; passing another world's handle does nothing.
    if (world && body && body->world == world)
        Mutable(world)->DestroyBody(Mutable(body));
}

void NewtonBodySetUserData(const NewtonBody* body, void* userData)
{
    // Once the body is marked dead its user data, like its callbacks below, is left unchanged,
    // though it can still be read.
    if (body && !body->dead)
        Mutable(body)->userData = userData;
}

void* NewtonBodyGetUserData(const NewtonBody* body)
{
    return body ? body->userData : nullptr;
}

void NewtonBodySetMatrix(const NewtonBody* body, const float* matrix)
{
    // If any of the 16 entries is not finite, the whole matrix is ignored; SetMatrix then moves
    // Bullet's transform by the centre of mass and wakes a dynamic body.
    if (body && matrix && IsFinite(matrix, 16))
        Mutable(body)->SetMatrix(NewtonMath::ToTransform(matrix));
}

void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix)
{
    if (body && matrix)
        NewtonMath::FromTransform(body->Matrix(), matrix);
}

void NewtonBodySetVelocity(const NewtonBody* body, const float* velocity)
{
    if (!body || !velocity || !IsFinite(velocity, 3))
        return;
    const btVector3 value = ToVector(velocity);
    // Zero is stored like any other velocity, but only a nonzero one wakes the body, so zeroing a
    // sleeping body leaves it asleep.
    body->rigid->setLinearVelocity(value);
    if (!value.isZero())
        Mutable(body)->Wake();
}

void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity)
{
    if (body && velocity)
        FromVector(body->rigid->getLinearVelocity(), velocity);
}

void NewtonBodySetOmega(const NewtonBody* body, const float* omega)
{
    if (!body || !omega || !IsFinite(omega, 3))
        return;
    const btVector3 value = ToVector(omega);
    body->rigid->setAngularVelocity(value);
    if (!value.isZero())
        Mutable(body)->Wake();
}

void NewtonBodyGetOmega(const NewtonBody* body, float* omega)
{
    if (body && omega)
        FromVector(body->rigid->getAngularVelocity(), omega);
}

void NewtonBodySetLinearDamping(const NewtonBody* body, float linearDamp)
{
    // Kept within [0, 1] because ApplyDamping scales the velocity by (1 - damping) raised to h;
    // for example, 0.1 over h = 0.5 gives 0.9^0.5, about 0.949.
    if (body)
        Mutable(body)->linearDamping = NewtonMath::Clamp(linearDamp, 0, 1, body->linearDamping);
}

float NewtonBodyGetLinearDamping(const NewtonBody* body)
{
    return body ? body->linearDamping : 0.0f;
}

void NewtonBodySetAngularDamping(const NewtonBody* body, const float* angularDamp)
{
    if (!body || !angularDamp)
        return;
    // Each axis is clamped on its own; the axes are the body's, and ApplyDamping only works in the
    // body frame when the three factors differ.
    for (int axis = 0; axis < 3; ++axis)
        Mutable(body)->angularDamping[axis] =
            NewtonMath::Clamp(angularDamp[axis], 0, 1, body->angularDamping[axis]);
}

void NewtonBodyGetAngularDamping(const NewtonBody* body, float* angularDamp)
{
    if (body && angularDamp)
        FromVector(body->angularDamping, angularDamp);
}

void NewtonBodySetCentreOfMass(const NewtonBody* body, const float* com)
{
    // SetCentreOfMass does nothing for a non-convex collision; otherwise the body's matrix stays
    // put and only Bullet's centre-of-mass transform and the placed shape move.
    if (body && com && IsFinite(com, 3))
        Mutable(body)->SetCentreOfMass(ToVector(com));
}

void NewtonBodyGetCentreOfMass(const NewtonBody* body, float* com)
{
    if (body && com)
        FromVector(body->centreOfMass, com);
}

void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz)
{
    // A mass that is not finite or not positive, or any mass on a non-convex collision, makes the
    // body static with zero inertia; inertia entries that are not finite and positive become 0.
    if (body)
        Mutable(body)->SetMassMatrix(mass, btVector3(Ixx, Iyy, Izz));
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy, float* Izz)
{
    if (!body)
        return;
    if (mass)
        *mass = body->mass;
    if (Ixx)
        *Ixx = body->inertia.x();
    if (Iyy)
        *Iyy = body->inertia.y();
    if (Izz)
        *Izz = body->inertia.z();
}

void NewtonBodySetFreezeTreshold(const NewtonBody* body, float freezeSpeed2, float freezeOmega2,
                                 int framesCount)
{
    if (!body)
        return;
    NewtonBody* target = Mutable(body);
    target->freezeSpeed2 = NewtonMath::Clamp(freezeSpeed2, 0, 1e30f, target->freezeSpeed2);
    target->freezeOmega2 = NewtonMath::Clamp(freezeOmega2, 0, 1e30f, target->freezeOmega2);
    // A negative frame count is stored as 0.
    target->freezeFrames = std::max(framesCount, 0);
}

void NewtonBodyGetFreezeTreshold(const NewtonBody* body, float* freezeSpeed2, float* freezeOmega2,
                                 int* framesCount)
{
    if (!body)
        return;
    if (freezeSpeed2)
        *freezeSpeed2 = body->freezeSpeed2;
    if (freezeOmega2)
        *freezeOmega2 = body->freezeOmega2;
    if (framesCount)
        *framesCount = body->freezeFrames;
}

void NewtonBodySetAutoFreeze(const NewtonBody* body, int state)
{
    if (body)
        Mutable(body)->autoFreeze = state != 0;
}

int NewtonBodyGetAutoFreeze(const NewtonBody* body)
{
    // Null and a body with auto-freeze off both give 0.
    return body && body->autoFreeze ? 1 : 0;
}

void NewtonBodySetContinuousCollisionMode(const NewtonBody* body, unsigned state)
{
    if (body)
        Mutable(body)->continuous = state != 0;
}

int NewtonBodyGetContinuousCollisionMode(const NewtonBody* body)
{
    return body && body->continuous ? 1 : 0;
}

void NewtonBodySetJointRecursiveCollision(const NewtonBody* body, unsigned state)
{
    if (body)
        Mutable(body)->jointRecursiveCollision = state != 0;
}

int NewtonBodyGetJointRecursiveCollision(const NewtonBody* body)
{
    return body && body->jointRecursiveCollision ? 1 : 0;
}

void NewtonBodyGetForce(const NewtonBody* body, float* force)
{
    if (body && force)
        FromVector(body->force, force);
}

void NewtonBodyGetTorque(const NewtonBody* body, float* torque)
{
    if (body && torque)
        FromVector(body->torque, torque);
}

// Gives 1 for an awake body and 0 for a sleeping body or null.
int NewtonBodyGetSleepingState(const NewtonBody* body)
{
    return body && body->IsAwake() ? 1 : 0;
}

NewtonCollision* NewtonBodyGetCollision(const NewtonBody* body)
{
    return body ? body->collision : nullptr;
}

void NewtonBodySetCollision(const NewtonBody* body, const NewtonCollision* collision)
{
    // Dead bodies, collisions from another world and collisions with no holds left are refused.
    if (!body || body->dead || !collision || collision->world != body->world || collision->holds <= 0)
        return;
    // A dynamic body cannot take a non-convex collision; SetMassMatrix would make a body with such
    // a collision static.
    if (body->IsDynamic() && !collision->IsConvex())
        return;
    Mutable(body)->SetCollision(Mutable(collision));
}

void NewtonBodySetMaterialGroupID(const NewtonBody* body, int id)
{
    if (body)
        Mutable(body)->materialGroup = id;
}

void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback)
{
    if (body && !body->dead)
        Mutable(body)->transformCallback = callback;
}

void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body, NewtonApplyForceAndTorque callback)
{
    if (body && !body->dead)
        Mutable(body)->forceCallback = callback;
}

void NewtonBodySetAutoactiveCallback(const NewtonBody* body, NewtonBodyActivationState callback)
{
    if (body && !body->dead)
        Mutable(body)->activationCallback = callback;
}

void NewtonBodyAddForce(const NewtonBody* body, const float* force)
{
    // Forces only count while the body's force callback runs; outside it they are dropped without
    // notice.
    if (body && force && body->collectingForces && IsFinite(force, 3))
        Mutable(body)->force += ToVector(force);
}

void NewtonBodyAddTorque(const NewtonBody* body, const float* torque)
{
    if (body && torque && body->collectingForces && IsFinite(torque, 3))
        Mutable(body)->torque += ToVector(torque);
}

void NewtonBodyAddBuoyancyForce(const NewtonBody* body, float fluidDensity, float fluidLinearViscosity,
                                float fluidAngularViscosity, const float* gravityVector, std::nullptr_t,
                                void*)
{
    if (!body || !gravityVector || !body->collectingForces || !IsFinite(gravityVector, 3) ||
        !std::isfinite(fluidDensity) || !std::isfinite(fluidLinearViscosity) ||
        !std::isfinite(fluidAngularViscosity))
        return;
    NewtonBody* target = Mutable(body);
    btVector3 inertia;
    btVector3 centroid;
    btScalar volume;
    // Of the mass properties only the volume is used, to size the buoyant force.
    body->collision->MassProperties(inertia, centroid, volume);
    // Wholly immersed: the displaced fluid pushes against gravity.
    target->force -= ToVector(gravityVector) * (fluidDensity * volume);
    // Drag, never strong enough to reverse the motion within one sub-step.
    const btScalar h = body->world->timeStep;
    // Both viscosities are capped at 1/h, so the drag can at most stop the motion within one
    // sub-step: with h = 1/60 a viscosity of 100 becomes 60, and m·v·60 over 1/60 s removes
    // exactly v.
    const btScalar linear = std::min(std::max(fluidLinearViscosity, 0.0f), 1.0f / h);
    const btScalar angular = std::min(std::max(fluidAngularViscosity, 0.0f), 1.0f / h);
    // Linear drag scales with the body's mass, so equal viscosity slows light and heavy bodies
    // alike.
    target->force -= body->rigid->getLinearVelocity() * (body->mass * linear);
    const btMatrix3x3& basis = body->rigid->getWorldTransform().getBasis();
    // Angular drag works in body axes: the local angular velocity is scaled by the diagonal
    // inertia, and the torque is turned back into world axes.
    const btVector3 localOmega = basis.transpose() * body->rigid->getAngularVelocity();
    target->torque -= basis * (localOmega * body->inertia * angular);
}

void NewtonAddBodyImpulse(const NewtonBody* body, const float* pointDeltaVeloc, const float* pointPosit)
{
    if (!body || !pointDeltaVeloc || !pointPosit || !body->IsDynamic() || !IsFinite(pointDeltaVeloc, 3) ||
        !IsFinite(pointPosit, 3))
        return;
    // The world inverse inertia of a body not yet in the world may be stale until FreshenTensor
    // runs.
    Mutable(body)->FreshenTensor();
    btRigidBody& rigid = *body->rigid;
    // The impulse J that changes the velocity at the point by dv:
    // dv = (1/m - [r]x I^-1 [r]x) J.
    const btVector3 r = ToVector(pointPosit) - rigid.getCenterOfMassPosition();
    // The skew matrix of r, so cross * v equals r × v.
    const btMatrix3x3 cross(0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0);
    btMatrix3x3 k = cross * rigid.getInvInertiaTensorWorld() * cross;
    k = btMatrix3x3::getIdentity().scaled(btVector3(1, 1, 1) * rigid.getInvMass()) - k;
    // When k is near singular it has no usable inverse, and the impulse is skipped rather than
    // scaled without bound.
    if (std::fabs(k.determinant()) < btScalar(1e-12))
        return;
    rigid.applyImpulse(k.inverse() * ToVector(pointDeltaVeloc), r);
    // Only a dynamic body reaches this line, so Wake always takes effect here.
    Mutable(body)->Wake();
}

void NewtonBodyForEachPolygonDo(const NewtonBody* body, NewtonCollisionIterator callback)
{
    if (!body || !callback || body->dead)
        return;
    // The FreeHold lasts for the whole walk, including every callback.
    NewtonWorld::FreeHold hold(*body->world);
    // The points come in the collision's frame and are moved by the body's own matrix, not by
    // Bullet's centre-of-mass transform.
    const btTransform matrix = body->Matrix();
    std::vector<float> face;
    body->collision->ForEachPolygon(
        [&](int count, const btVector3* points, int faceId)
        {
            // One buffer is reused for every face at 3 floats per vertex, so the pointer the
            // callback gets is only valid during that call.
            face.resize(static_cast<size_t>(count) * 3);
            for (int i = 0; i < count; ++i)
                FromVector(matrix * points[i], &face[static_cast<size_t>(i) * 3]);
            callback(body, count, face.data(), faceId);
        });
}
