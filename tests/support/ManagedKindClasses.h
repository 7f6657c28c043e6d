#pragma once

// The managed entity of every kind, whole, for the tests and benchmarks that
// make entities of every kind. The engine has no such header: the one file
// that needs every kind whole, WorldMapCollection.cpp, declares them itself,
// and the others see a kind's collection without its class. Each managed
// kind is built once, in ManagedEntity.cpp.

#include "world/KindClasses.h"
#include "world/KindList.h"
#include "world/ManagedCamera.h"
#include "world/ManagedEntity.h"
#include "world/ManagedWaypoint.h"
#include "world/Sky.h"

HALVANE_COLLECTED_KIND_CLASSES(HALVANE_DECLARE_MANAGED_KIND)
