#pragma once

// The managed entity of every kind, whole, for the files that work on the
// entities a world holds (WorldData.h and the collections hold them without
// needing them whole). Each is built once, in ManagedEntity.cpp.

#include "world/KindClasses.h"
#include "world/KindList.h"
#include "world/ManagedCamera.h"
#include "world/ManagedEntity.h"
#include "world/ManagedWaypoint.h"
#include "world/Sky.h"

HALVANE_COLLECTED_KIND_CLASSES(HALVANE_DECLARE_MANAGED_KIND)
