#pragma once

// The list of the graphical classes of the kinds, without the classes: for
// headers that name every kind (a collection of each) but need none whole.
// KindClasses.h has the classes themselves.

#include <tuple>

namespace Graphics::Scene
{
class CGraphicalAgent;
class CGraphicalBillboard;
class CGraphicalCamera;
class CGraphicalCursor;
class CGraphicalLight;
class CGraphicalParticleSystem;
class CGraphicalSky;
class CGraphicalTerrain;
class CGraphicalTrigger;
class CGraphicalUnit;
class CGraphicalWater;
class CGraphicalWaypoint;
} // namespace Graphics::Scene

// The kinds the world keeps a collection of: X(class) for each class of
// Graphics::Scene.
#define HALVANE_COLLECTED_KIND_CLASSES(X)                                                                    \
    X(CGraphicalCursor)                                                                                      \
    X(CGraphicalCamera)                                                                                      \
    X(CGraphicalLight)                                                                                       \
    X(CGraphicalParticleSystem)                                                                              \
    X(CGraphicalWaypoint)                                                                                    \
    X(CGraphicalTrigger)                                                                                     \
    X(CGraphicalBillboard)                                                                                   \
    X(CGraphicalWater)                                                                                       \
    X(CGraphicalTerrain)                                                                                     \
    X(CGraphicalUnit)                                                                                        \
    X(CGraphicalAgent)

// Every managed kind: the collected ones and the sky, which the world
// holds itself.
#define HALVANE_KIND_CLASSES(X) HALVANE_COLLECTED_KIND_CLASSES(X) X(CGraphicalSky)

// The collected classes as one list of types, in the order above, which is
// the kinds' Members order (checked in ManagedEntity.cpp, where the classes
// are whole): the class at an index is the kind at that rank of
// KindIdsInOrder<EKindOrder::Members>(), so that a file can go from a class
// to its kind id without the class. Only the type is used; no tuple of the
// classes is ever made.
template <class Leading, class... Classes> using KindClassTuple = std::tuple<Classes...>;
#define HALVANE_KIND_CLASS_AFTER_COMMA(Class) , Graphics::Scene::Class
using CollectedKindClasses =
    KindClassTuple<void HALVANE_COLLECTED_KIND_CLASSES(HALVANE_KIND_CLASS_AFTER_COMMA)>;
#undef HALVANE_KIND_CLASS_AFTER_COMMA
