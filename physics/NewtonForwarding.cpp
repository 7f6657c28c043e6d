// The engine's definitions of the physics interface (Newton.h): each
// forwards to the library that implements it, libhalvane_newton.so, which
// the first call loads. The library and Bullet under it are some three and
// a half thousand symbol bindings and two megabytes of files: a program
// that never simulates (a menu, a tool, an empty script) does not pay for
// them at start-up.
#include "physics/newton/NewtonEntryPoints.h"

#include "platform/DynamicLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// The same name serves twice: appended to the engine's folder for the first attempt, and alone for
// the second, where the system loader's own search finds it or a copy the process already holds.
constexpr const char* kNewtonLibrary = "libhalvane_newton.so";

// The library, loaded for the rest of the process (never closed), and its
// table.
struct SLoadedNewton
{
    // Kept open because the forwarders keep calling through the table the library handed out; the
    // object itself is never deleted, so no destructor runs to close it.
    Platform::CDynamicLibrary library;
    // Set only after the exported function is found and has returned; LoadNewton returns the
    // object only when this is non-null.
    const SNewtonEntryPoints* entryPoints = nullptr;
};

// Called once, through the static in Newton(); it either returns a loaded library with a table or
// ends the process, so no caller ever sees a failure value.
const SLoadedNewton* LoadNewton()
{
    // Allocated with new rather than held by value, which keeps it alive past the end of main and
    // through static destruction.
    auto* loaded = new SLoadedNewton;
    using EntryPoints = const SNewtonEntryPoints* (*)();
    // Beside the engine (the build tree and an installation alike); by name
    // where the process has it already (the tests' engine links it).
    const std::string beside =
        Platform::FolderOfLoadedFile(reinterpret_cast<const void*>(&LoadNewton)) + kNewtonLibrary;
    // The address of LoadNewton locates the engine's own file, whose folder is searched first; a
    // failed Open here is not yet fatal.
    bool opened = loaded->library.Open(beside);
    // Why the file beside the engine failed (a library of Bullet missing,
    // say) says more than that the name alone was not found.
    const std::string besideError = loaded->library.GetError();
    // The short-circuit skips the second attempt when the first succeeded; when it runs, it
    // replaces the stored error, which is why the first error was copied out just before.
    opened = opened || loaded->library.Open(kNewtonLibrary);
    if (opened)
    {
        // A missing symbol leaves the table null, as does a library that opened under neither
        // name; both end in the abort below rather than returning.
        if (const auto entryPoints =
                reinterpret_cast<EntryPoints>(loaded->library.GetSymbol("HalvaneNewtonEntryPoints")))
            loaded->entryPoints = entryPoints();
    }
    // The only success path: a library open under either name and a non-null table from its
    // exported function.
    if (loaded->entryPoints != nullptr)
        return loaded;
    // An installation without its physics library cannot go on: every
    // caller expects a world, a body or a shape back.
    std::fflush(stdout);
    // The message names the library once and gives two errors: the last attempt's, still stored in
    // the library object, and the first attempt's, copied earlier.
    std::fprintf(stderr, "[Physics] Failed to load %s: %s (beside the engine: %s)\n", kNewtonLibrary,
                 loaded->library.GetError().c_str(), besideError.c_str());
    // std::abort ends the process without running atexit handlers or static destructors, so
    // nothing after this point runs against an interface that has no table.
    std::abort();
}

// A function-local static, so the language guarantees LoadNewton runs once even when threads
// arrive together, and every later call only reads the stored pointer.
const SNewtonEntryPoints& Newton()
{
    static const SLoadedNewton* const loaded = LoadNewton();
    // Dereferenced without a check: LoadNewton never returns an object whose table is null.
    return *loaded->entryPoints;
}

} // namespace

// Both allocator parameters are std::nullptr_t, so a caller can pass only null; no custom
// allocator can reach the library through this interface.
NewtonWorld* NewtonCreate(std::nullptr_t allocMemory, std::nullptr_t freeMemory)
{
    // Like every definition below, it adds no checks of its own: arguments reach the library and
    // results come back unchanged, null handles included.
    return Newton().NewtonCreate(allocMemory, freeMemory);
}

void NewtonDestroy(const NewtonWorld* world)
{
    Newton().NewtonDestroy(world);
}

void NewtonUpdate(const NewtonWorld* world, float timestep)
{
    Newton().NewtonUpdate(world, timestep);
}

float NewtonGetTimeStep(const NewtonWorld* world)
{
    return Newton().NewtonGetTimeStep(world);
}

void NewtonSetWorldStepEndEvent(const NewtonWorld* world, NewtonWorldStepEnd callback, void* userData)
{
    // userData goes through untouched, as an opaque pointer beside the callback.
    Newton().NewtonSetWorldStepEndEvent(world, callback, userData);
}

void NewtonSetSolverModel(const NewtonWorld* world, int model)
{
    Newton().NewtonSetSolverModel(world, model);
}

void NewtonSetFrictionModel(const NewtonWorld* world, int model)
{
    Newton().NewtonSetFrictionModel(world, model);
}

void NewtonSetMinimumFrameRate(const NewtonWorld* world, float frameRate)
{
    Newton().NewtonSetMinimumFrameRate(world, frameRate);
}

void NewtonSetWorldSize(const NewtonWorld* world, const float* minPoint, const float* maxPoint)
{
    // minPoint and maxPoint pass on as the caller's own pointers, not copies.
    Newton().NewtonSetWorldSize(world, minPoint, maxPoint);
}

void NewtonSetBodyLeaveWorldEvent(const NewtonWorld* world, NewtonBodyLeaveWorld callback)
{
    Newton().NewtonSetBodyLeaveWorldEvent(world, callback);
}

void NewtonWorldForEachBodyDo(const NewtonWorld* world, NewtonBodyIterator callback)
{
    Newton().NewtonWorldForEachBodyDo(world, callback);
}

void NewtonWorldForEachBodyInAABBDo(const NewtonWorld* world, const float* p0, const float* p1,
                                    NewtonBodyIterator callback)
{
    // p0 and p1 are the box's corners; the iterator has the same callback type as in
    // NewtonWorldForEachBodyDo above.
    Newton().NewtonWorldForEachBodyInAABBDo(world, p0, p1, callback);
}

void NewtonWorldRayCast(const NewtonWorld* world, const float* p0, const float* p1,
                        NewtonWorldRayFilterCallback filter, void* userData,
                        NewtonWorldRayPrefilterCallback prefilter)
{
    // Two callbacks and one user pointer: the filter and prefilter go through as given, and
    // userData is passed on without being read.
    Newton().NewtonWorldRayCast(world, p0, p1, filter, userData, prefilter);
}

void NewtonWorldFreezeBody(const NewtonWorld* world, const NewtonBody* body)
{
    Newton().NewtonWorldFreezeBody(world, body);
}

void NewtonWorldUnfreezeBody(const NewtonWorld* world, const NewtonBody* body)
{
    Newton().NewtonWorldUnfreezeBody(world, body);
}

void NewtonGetEulerAngle(const float* matrix, float* eulerAngles)
{
    // The only call here without a world or object handle; matrix is a 16-float frame in the body
    // matrix layout JointMath describes.
    Newton().NewtonGetEulerAngle(matrix, eulerAngles);
}

NewtonCollision* NewtonCreateBox(const NewtonWorld* world, float dx, float dy, float dz,
                                 const float* offsetMatrix)
{
    // offsetMatrix is passed on as given, null included; a box takes three sizes where a sphere
    // below takes three radii, one per axis.
    return Newton().NewtonCreateBox(world, dx, dy, dz, offsetMatrix);
}

NewtonCollision* NewtonCreateSphere(const NewtonWorld* world, float radiusX, float radiusY, float radiusZ,
                                    const float* offsetMatrix)
{
    return Newton().NewtonCreateSphere(world, radiusX, radiusY, radiusZ, offsetMatrix);
}

NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count, const float* vertexCloud,
                                        int strideInBytes, const float* offsetMatrix)
{
    // count vertices are taken from vertexCloud, each strideInBytes after the last; three packed
    // floats per vertex give a stride of 12.
    return Newton().NewtonCreateConvexHull(world, count, vertexCloud, strideInBytes, offsetMatrix);
}

NewtonCollision* NewtonCreateConvexHullModifier(const NewtonWorld* world,
                                                const NewtonCollision* convexCollision)
{
    // The modifier wraps an existing convex shape; its matrix is set afterwards through the next
    // function.
    return Newton().NewtonCreateConvexHullModifier(world, convexCollision);
}

void NewtonConvexHullModifierSetMatrix(const NewtonCollision* modifier, const float* matrix)
{
    Newton().NewtonConvexHullModifierSetMatrix(modifier, matrix);
}

NewtonCollision* NewtonCreateTreeCollision(const NewtonWorld* world, std::nullptr_t userCallback)
{
    // userCallback is std::nullptr_t, so a tree shape never gets a user callback through this
    // interface; the same holds for the serialized form below.
    return Newton().NewtonCreateTreeCollision(world, userCallback);
}

void NewtonTreeCollisionBeginBuild(const NewtonCollision* tree)
{
    // Faces are added one call at a time between BeginBuild and EndBuild on the same tree;
    // EndBuild's optimize is an int passed through as given.
    Newton().NewtonTreeCollisionBeginBuild(tree);
}

void NewtonTreeCollisionAddFace(const NewtonCollision* tree, int vertexCount, const float* vertexPtr,
                                int strideInBytes, int faceAttribute)
{
    // faceAttribute travels with each face; vertexPtr holds vertexCount vertices spaced
    // strideInBytes apart, as for the convex hull.
    Newton().NewtonTreeCollisionAddFace(tree, vertexCount, vertexPtr, strideInBytes, faceAttribute);
}

void NewtonTreeCollisionEndBuild(const NewtonCollision* tree, int optimize)
{
    Newton().NewtonTreeCollisionEndBuild(tree, optimize);
}

void NewtonTreeCollisionSerialize(const NewtonCollision* tree, NewtonSerialize serializeFunction,
                                  void* serializeHandle)
{
    // serializeFunction is called back with serializeHandle, and the deserialising counterpart
    // below takes the matching pair, so what the handle means is up to the caller.
    Newton().NewtonTreeCollisionSerialize(tree, serializeFunction, serializeHandle);
}

NewtonCollision* NewtonCreateTreeCollisionFromSerialization(const NewtonWorld* world,
                                                            std::nullptr_t userCallback,
                                                            NewtonDeserialize deserializeFunction,
                                                            void* serializeHandle)
{
    return Newton().NewtonCreateTreeCollisionFromSerialization(world, userCallback, deserializeFunction,
                                                               serializeHandle);
}

void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* convexCollision, float* inertia,
                                                  float* origin)
{
    // inertia and origin are output arrays the caller provides; nothing here checks their size.
    Newton().NewtonConvexCollisionCalculateInertialMatrix(convexCollision, inertia, origin);
}

int NewtonCollisionCollide(const NewtonWorld* world, int maxSize, const NewtonCollision* collisionA,
                           const float* matrixA, const NewtonCollision* collisionB, const float* matrixB,
                           float* contacts, float* normals, float* penetration)
{
    // maxSize bounds the contacts the three output arrays must have room for; the returned count
    // comes back unchanged.
    return Newton().NewtonCollisionCollide(world, maxSize, collisionA, matrixA, collisionB, matrixB, contacts,
                                           normals, penetration);
}

void NewtonReleaseCollision(const NewtonWorld* world, const NewtonCollision* collision)
{
    // Release takes the world as well as the shape, like every other call here that frees or
    // destroys something.
    Newton().NewtonReleaseCollision(world, collision);
}

NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision)
{
    return Newton().NewtonCreateBody(world, collision);
}

void NewtonDestroyBody(const NewtonWorld* world, const NewtonBody* body)
{
    Newton().NewtonDestroyBody(world, body);
}

void NewtonBodySetUserData(const NewtonBody* body, void* userData)
{
    // The body's user data is an opaque pointer stored by the library and returned as is by the
    // getter below.
    Newton().NewtonBodySetUserData(body, userData);
}

void* NewtonBodyGetUserData(const NewtonBody* body)
{
    return Newton().NewtonBodyGetUserData(body);
}

void NewtonBodySetMatrix(const NewtonBody* body, const float* matrix)
{
    Newton().NewtonBodySetMatrix(body, matrix);
}

void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix)
{
    // matrix must have room for 16 floats, the body matrix layout JointMath describes: rows front,
    // up, right, position.
    Newton().NewtonBodyGetMatrix(body, matrix);
}

void NewtonBodySetVelocity(const NewtonBody* body, const float* velocity)
{
    Newton().NewtonBodySetVelocity(body, velocity);
}

void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity)
{
    Newton().NewtonBodyGetVelocity(body, velocity);
}

void NewtonBodySetOmega(const NewtonBody* body, const float* omega)
{
    Newton().NewtonBodySetOmega(body, omega);
}

void NewtonBodyGetOmega(const NewtonBody* body, float* omega)
{
    Newton().NewtonBodyGetOmega(body, omega);
}

void NewtonBodySetLinearDamping(const NewtonBody* body, float linearDamp)
{
    Newton().NewtonBodySetLinearDamping(body, linearDamp);
}

float NewtonBodyGetLinearDamping(const NewtonBody* body)
{
    return Newton().NewtonBodyGetLinearDamping(body);
}

void NewtonBodySetAngularDamping(const NewtonBody* body, const float* angularDamp)
{
    // Unlike the linear damping's single float, the angular damping goes through a pointer in both
    // directions.
    Newton().NewtonBodySetAngularDamping(body, angularDamp);
}

void NewtonBodyGetAngularDamping(const NewtonBody* body, float* angularDamp)
{
    Newton().NewtonBodyGetAngularDamping(body, angularDamp);
}

void NewtonBodySetCentreOfMass(const NewtonBody* body, const float* com)
{
    Newton().NewtonBodySetCentreOfMass(body, com);
}

void NewtonBodyGetCentreOfMass(const NewtonBody* body, float* com)
{
    Newton().NewtonBodyGetCentreOfMass(body, com);
}

void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz)
{
    Newton().NewtonBodySetMassMatrix(body, mass, Ixx, Iyy, Izz);
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy, float* Izz)
{
    // Four output pointers: the mass and the three diagonal inertia values, in the order the
    // setter above takes them.
    Newton().NewtonBodyGetMassMatrix(body, mass, Ixx, Iyy, Izz);
}

void NewtonBodySetFreezeTreshold(const NewtonBody* body, float freezeSpeed2, float freezeOmega2,
                                 int framesCount)
{
    // The getter below returns the same three values through pointers, in the same order.
    Newton().NewtonBodySetFreezeTreshold(body, freezeSpeed2, freezeOmega2, framesCount);
}

void NewtonBodyGetFreezeTreshold(const NewtonBody* body, float* freezeSpeed2, float* freezeOmega2,
                                 int* framesCount)
{
    Newton().NewtonBodyGetFreezeTreshold(body, freezeSpeed2, freezeOmega2, framesCount);
}

void NewtonBodySetAutoFreeze(const NewtonBody* body, int state)
{
    Newton().NewtonBodySetAutoFreeze(body, state);
}

int NewtonBodyGetAutoFreeze(const NewtonBody* body)
{
    return Newton().NewtonBodyGetAutoFreeze(body);
}

void NewtonBodySetJointRecursiveCollision(const NewtonBody* body, unsigned state)
{
    // The setters here take unsigned where the matching getters return int; the value passes
    // unchanged either way.
    Newton().NewtonBodySetJointRecursiveCollision(body, state);
}

int NewtonBodyGetJointRecursiveCollision(const NewtonBody* body)
{
    return Newton().NewtonBodyGetJointRecursiveCollision(body);
}

void NewtonBodySetContinuousCollisionMode(const NewtonBody* body, unsigned state)
{
    Newton().NewtonBodySetContinuousCollisionMode(body, state);
}

int NewtonBodyGetContinuousCollisionMode(const NewtonBody* body)
{
    return Newton().NewtonBodyGetContinuousCollisionMode(body);
}

void NewtonBodyGetForce(const NewtonBody* body, float* force)
{
    Newton().NewtonBodyGetForce(body, force);
}

void NewtonBodyGetTorque(const NewtonBody* body, float* torque)
{
    Newton().NewtonBodyGetTorque(body, torque);
}

int NewtonBodyGetSleepingState(const NewtonBody* body)
{
    // An int, as every state getter here returns; no conversion to bool happens in this layer.
    return Newton().NewtonBodyGetSleepingState(body);
}

NewtonCollision* NewtonBodyGetCollision(const NewtonBody* body)
{
    return Newton().NewtonBodyGetCollision(body);
}

void NewtonBodySetCollision(const NewtonBody* body, const NewtonCollision* collision)
{
    Newton().NewtonBodySetCollision(body, collision);
}

void NewtonBodySetMaterialGroupID(const NewtonBody* body, int id)
{
    // id is a group id of the kind NewtonMaterialGetDefaultGroupID and NewtonMaterialCreateGroupID
    // below hand out.
    Newton().NewtonBodySetMaterialGroupID(body, id);
}

void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback)
{
    Newton().NewtonBodySetTransformCallback(body, callback);
}

void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body, NewtonApplyForceAndTorque callback)
{
    // Stored per body, as with the transform callback above; the library, not this layer, calls
    // it.
    Newton().NewtonBodySetForceAndTorqueCallback(body, callback);
}

void NewtonBodySetAutoactiveCallback(const NewtonBody* body, NewtonBodyActivationState callback)
{
    Newton().NewtonBodySetAutoactiveCallback(body, callback);
}

void NewtonBodyAddForce(const NewtonBody* body, const float* force)
{
    Newton().NewtonBodyAddForce(body, force);
}

void NewtonBodyAddTorque(const NewtonBody* body, const float* torque)
{
    Newton().NewtonBodyAddTorque(body, torque);
}

void NewtonBodyAddBuoyancyForce(const NewtonBody* body, float fluidDensity, float fluidLinearViscosity,
                                float fluidAngularViscosity, const float* gravityVector,
                                std::nullptr_t buoyancyPlane, void* context)
{
    // buoyancyPlane is std::nullptr_t, so no plane callback can be given; context still goes
    // through as given.
    Newton().NewtonBodyAddBuoyancyForce(body, fluidDensity, fluidLinearViscosity, fluidAngularViscosity,
                                        gravityVector, buoyancyPlane, context);
}

void NewtonAddBodyImpulse(const NewtonBody* body, const float* pointDeltaVeloc, const float* pointPosit)
{
    // Both arrays go through as pointers: the velocity change and the point it applies at.
    Newton().NewtonAddBodyImpulse(body, pointDeltaVeloc, pointPosit);
}

void NewtonBodyForEachPolygonDo(const NewtonBody* body, NewtonCollisionIterator callback)
{
    Newton().NewtonBodyForEachPolygonDo(body, callback);
}

int NewtonMaterialGetDefaultGroupID(const NewtonWorld* world)
{
    return Newton().NewtonMaterialGetDefaultGroupID(world);
}

int NewtonMaterialCreateGroupID(const NewtonWorld* world)
{
    return Newton().NewtonMaterialCreateGroupID(world);
}

void NewtonMaterialDestroyAllGroupID(const NewtonWorld* world)
{
    Newton().NewtonMaterialDestroyAllGroupID(world);
}

void NewtonMaterialSetDefaultFriction(const NewtonWorld* world, int id0, int id1, float staticFriction,
                                      float kineticFriction)
{
    // id0 and id1 name a pair of groups; the friction and elasticity defaults and the collision
    // callback below are each set per pair.
    Newton().NewtonMaterialSetDefaultFriction(world, id0, id1, staticFriction, kineticFriction);
}

void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1, float elasticCoef)
{
    Newton().NewtonMaterialSetDefaultElasticity(world, id0, id1, elasticCoef);
}

void NewtonMaterialSetCollisionCallback(const NewtonWorld* world, int id0, int id1, void* userData,
                                        NewtonContactBegin begin, NewtonContactProcess process,
                                        NewtonContactEnd end)
{
    // userData here is what NewtonMaterialGetMaterialPairUserData hands back for the pair; begin,
    // process and end go through as given.
    Newton().NewtonMaterialSetCollisionCallback(world, id0, id1, userData, begin, process, end);
}

void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material)
{
    return Newton().NewtonMaterialGetMaterialPairUserData(material);
}

NewtonJoint* NewtonConstraintCreateUserJoint(const NewtonWorld* world, int maxDOF,
                                             NewtonUserBilateralCallBack submitConstraints,
                                             const NewtonBody* childBody, const NewtonBody* parentBody)
{
    // maxDOF takes a joint's row reservation, six for CJointFixed; submitConstraints is the
    // callback through which the world asks the joint for its rows each step.
    return Newton().NewtonConstraintCreateUserJoint(world, maxDOF, submitConstraints, childBody, parentBody);
}

void NewtonJointSetUserData(const NewtonJoint* joint, void* userData)
{
    // The joint's user data lets a callback that receives only the NewtonJoint, such as CJoint's
    // static Submit, reach state stored with the joint.
    Newton().NewtonJointSetUserData(joint, userData);
}

void* NewtonJointGetUserData(const NewtonJoint* joint)
{
    return Newton().NewtonJointGetUserData(joint);
}

void NewtonJointSetDestructor(const NewtonJoint* joint, NewtonConstraintDestructor destructor)
{
    Newton().NewtonJointSetDestructor(joint, destructor);
}

void NewtonDestroyJoint(const NewtonWorld* world, const NewtonJoint* joint)
{
    Newton().NewtonDestroyJoint(world, joint);
}

void NewtonUserJointAddLinearRow(const NewtonJoint* joint, const float* pivot0, const float* pivot1,
                                 const float* dir)
{
    // Used from within the submit callback: each row call adds one row of the joint's reservation,
    // and the setters below act on the row just added, as CJoint::Stiffen relies on.
    Newton().NewtonUserJointAddLinearRow(joint, pivot0, pivot1, dir);
}

void NewtonUserJointAddAngularRow(const NewtonJoint* joint, float relativeAngle, const float* dir)
{
    Newton().NewtonUserJointAddAngularRow(joint, relativeAngle, dir);
}

void NewtonUserJointAddGeneralRow(const NewtonJoint* joint, const float* jacobian0, const float* jacobian1)
{
    // jacobian0 and jacobian1 are the child's and parent's arrays, in the order CJoint::GeneralRow
    // names them.
    Newton().NewtonUserJointAddGeneralRow(joint, jacobian0, jacobian1);
}

void NewtonUserJointSetRowStiffness(const NewtonJoint* joint, float stiffness)
{
    Newton().NewtonUserJointSetRowStiffness(joint, stiffness);
}

void NewtonUserJointSetRowAcceleration(const NewtonJoint* joint, float acceleration)
{
    // Like the stiffness and friction setters, this changes only the last row added, so it must
    // follow that row's add call.
    Newton().NewtonUserJointSetRowAcceleration(joint, acceleration);
}

void NewtonUserJointSetRowMinimumFriction(const NewtonJoint* joint, float friction)
{
    Newton().NewtonUserJointSetRowMinimumFriction(joint, friction);
}

void NewtonUserJointSetRowMaximumFriction(const NewtonJoint* joint, float friction)
{
    Newton().NewtonUserJointSetRowMaximumFriction(joint, friction);
}

void NewtonUserJointSetRowSpringDamperAcceleration(const NewtonJoint* joint, float springK, float springD)
{
    Newton().NewtonUserJointSetRowSpringDamperAcceleration(joint, springK, springD);
}

float NewtonUserJointGetRowForce(const NewtonJoint* joint, int row)
{
    // row indexes the reservation and is not bounded here; CJoint::GetForce checks it before
    // calling and throws for a row past the reservation.
    return Newton().NewtonUserJointGetRowForce(joint, row);
}
