/*
 * Collects the library's Newton functions into one struct of typed function pointers, built from a
 * single X-macro list. HALVANE_NEWTON_FUNCTIONS is expanded twice: here, with a macro that
 * declares one pointer field per name, and in HalvaneNewtonEntryPoints, with one that yields each
 * function's address. Both expansions walk the same list in the same order, so the brace
 * initialiser there fills the fields positionally without naming them. The table is a
 * function-local static, initialised on first call and returned by pointer every time after.
 * Adding a function to the table takes one X(...) line here and its declaration in Newton.h.
 */
#pragma once

// The interface's entry points in one table, which the engine reads from the
// library it loads when physics is first used (physics/NewtonForwarding.cpp
// forwards each function of Newton.h through it).

#include "physics/newton/Newton.h"

// Each entry must name a function declared at global scope in Newton.h, because both expansions
// take &::name and a missing declaration fails to compile. Listing a name twice declares two
// fields of the same name, which is also a compile error. Removing a name drops the field and its
// initialiser together, so the remaining entries stay matched. Any code that reads a field by name
// breaks at compile time if that name is removed.
#define HALVANE_NEWTON_FUNCTIONS(X)                                                                          \
    X(NewtonCreate)                                                                                          \
    X(NewtonDestroy)                                                                                         \
    X(NewtonUpdate)                                                                                          \
    X(NewtonGetTimeStep)                                                                                     \
    X(NewtonSetWorldStepEndEvent)                                                                            \
    X(NewtonSetSolverModel)                                                                                  \
    X(NewtonSetFrictionModel)                                                                                \
    X(NewtonSetMinimumFrameRate)                                                                             \
    X(NewtonSetWorldSize)                                                                                    \
    X(NewtonSetBodyLeaveWorldEvent)                                                                          \
    X(NewtonWorldForEachBodyDo)                                                                              \
    X(NewtonWorldForEachBodyInAABBDo)                                                                        \
    X(NewtonWorldRayCast)                                                                                    \
    X(NewtonWorldFreezeBody)                                                                                 \
    X(NewtonWorldUnfreezeBody)                                                                               \
    X(NewtonGetEulerAngle)                                                                                   \
    X(NewtonCreateBox)                                                                                       \
    X(NewtonCreateSphere)                                                                                    \
    X(NewtonCreateConvexHull)                                                                                \
    X(NewtonCreateConvexHullModifier)                                                                        \
    X(NewtonConvexHullModifierSetMatrix)                                                                     \
    X(NewtonCreateTreeCollision)                                                                             \
    X(NewtonTreeCollisionBeginBuild)                                                                         \
    X(NewtonTreeCollisionAddFace)                                                                            \
    X(NewtonTreeCollisionEndBuild)                                                                           \
    X(NewtonTreeCollisionSerialize)                                                                          \
    X(NewtonCreateTreeCollisionFromSerialization)                                                            \
    X(NewtonConvexCollisionCalculateInertialMatrix)                                                          \
    X(NewtonCollisionCollide)                                                                                \
    X(NewtonReleaseCollision)                                                                                \
    X(NewtonCreateBody)                                                                                      \
    X(NewtonDestroyBody)                                                                                     \
    X(NewtonBodySetUserData)                                                                                 \
    X(NewtonBodyGetUserData)                                                                                 \
    X(NewtonBodySetMatrix)                                                                                   \
    X(NewtonBodyGetMatrix)                                                                                   \
    X(NewtonBodySetVelocity)                                                                                 \
    X(NewtonBodyGetVelocity)                                                                                 \
    X(NewtonBodySetOmega)                                                                                    \
    X(NewtonBodyGetOmega)                                                                                    \
    X(NewtonBodySetLinearDamping)                                                                            \
    X(NewtonBodyGetLinearDamping)                                                                            \
    X(NewtonBodySetAngularDamping)                                                                           \
    X(NewtonBodyGetAngularDamping)                                                                           \
    X(NewtonBodySetCentreOfMass)                                                                             \
    X(NewtonBodyGetCentreOfMass)                                                                             \
    X(NewtonBodySetMassMatrix)                                                                               \
    X(NewtonBodyGetMassMatrix)                                                                               \
    X(NewtonBodySetFreezeTreshold)                                                                           \
    X(NewtonBodyGetFreezeTreshold)                                                                           \
    X(NewtonBodySetAutoFreeze)                                                                               \
    X(NewtonBodyGetAutoFreeze)                                                                               \
    X(NewtonBodySetJointRecursiveCollision)                                                                  \
    X(NewtonBodyGetJointRecursiveCollision)                                                                  \
    X(NewtonBodySetContinuousCollisionMode)                                                                  \
    X(NewtonBodyGetContinuousCollisionMode)                                                                  \
    X(NewtonBodyGetForce)                                                                                    \
    X(NewtonBodyGetTorque)                                                                                   \
    X(NewtonBodyGetSleepingState)                                                                            \
    X(NewtonBodyGetCollision)                                                                                \
    X(NewtonBodySetCollision)                                                                                \
    X(NewtonBodySetMaterialGroupID)                                                                          \
    X(NewtonBodySetTransformCallback)                                                                        \
    X(NewtonBodySetForceAndTorqueCallback)                                                                   \
    X(NewtonBodySetAutoactiveCallback)                                                                       \
    X(NewtonBodyAddForce)                                                                                    \
    X(NewtonBodyAddTorque)                                                                                   \
    X(NewtonBodyAddBuoyancyForce)                                                                            \
    X(NewtonAddBodyImpulse)                                                                                  \
    X(NewtonBodyForEachPolygonDo)                                                                            \
    X(NewtonMaterialGetDefaultGroupID)                                                                       \
    X(NewtonMaterialCreateGroupID)                                                                           \
    X(NewtonMaterialDestroyAllGroupID)                                                                       \
    X(NewtonMaterialSetDefaultFriction)                                                                      \
    X(NewtonMaterialSetDefaultElasticity)                                                                    \
    X(NewtonMaterialSetCollisionCallback)                                                                    \
    X(NewtonMaterialGetMaterialPairUserData)                                                                 \
    X(NewtonConstraintCreateUserJoint)                                                                       \
    X(NewtonJointSetUserData)                                                                                \
    X(NewtonJointGetUserData)                                                                                \
    X(NewtonJointSetDestructor)                                                                              \
    X(NewtonDestroyJoint)                                                                                    \
    X(NewtonUserJointAddLinearRow)                                                                           \
    X(NewtonUserJointAddAngularRow)                                                                          \
    X(NewtonUserJointAddGeneralRow)                                                                          \
    X(NewtonUserJointSetRowStiffness)                                                                        \
    X(NewtonUserJointSetRowAcceleration)                                                                     \
    X(NewtonUserJointSetRowMinimumFriction)                                                                  \
    X(NewtonUserJointSetRowMaximumFriction)                                                                  \
    X(NewtonUserJointSetRowSpringDamperAcceleration)                                                         \
    X(NewtonUserJointGetRowForce)

// The struct holds one member per listed function and nothing else, so it stays an aggregate and
// the brace list in HalvaneNewtonEntryPoints can initialise it in list order. Each member has
// exactly the pointer type of its function. A call through the table therefore takes the same
// arguments and returns the same type as the direct call it replaces.
struct SNewtonEntryPoints
{
// decltype(&::name) takes the pointer type from the function's own declaration, so a signature
// change in Newton.h reaches the field without an edit here. The :: qualification keeps the name
// bound to the global function, not to the field of the same name that this line declares inside
// the struct.
#define HALVANE_NEWTON_POINTER(name) decltype(&::name) name;
    // The list expands to one field declaration per entry, in list order, and the helper macro is
    // undefined straight after so that it does not leak into files that include this header.
    HALVANE_NEWTON_FUNCTIONS(HALVANE_NEWTON_POINTER)
#undef HALVANE_NEWTON_POINTER
};

// The table; its name is what the engine looks up.
extern "C" const SNewtonEntryPoints* HalvaneNewtonEntryPoints();
