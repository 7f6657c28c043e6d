#pragma once

// The graphical class of every kind, whole, for the files that build or
// work on each kind of the list (KindList.h).
// Everything else about a kind (its names and orders) is its row in the
// kind table (core/world/TypeId.h), which each class names by its kTypeId.

#include "core/world/TypeId.h"
#include "graphics/scene/GraphicalAgent.h"
#include "graphics/scene/GraphicalBillboard.h"
#include "graphics/scene/GraphicalCamera.h"
#include "graphics/scene/GraphicalCursor.h"
#include "graphics/scene/GraphicalLight.h"
#include "graphics/scene/GraphicalParticleSystem.h"
#include "graphics/scene/GraphicalSky.h"
#include "graphics/scene/GraphicalTerrain.h"
#include "graphics/scene/GraphicalTrigger.h"
#include "graphics/scene/GraphicalUnit.h"
#include "graphics/scene/GraphicalWater.h"
#include "graphics/scene/GraphicalWaypoint.h"
