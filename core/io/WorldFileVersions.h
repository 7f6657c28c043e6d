#pragma once

#include "core/io/FileVersions.h"

#include <cstdint>
#include <iterator>

namespace Misc::Serialization::FileVersion
{

// Every version a world file has been stored in, oldest first: 999, the
// last before any of the named ones, then each name's own. Apart from the
// version table so that only the code that walks every version sees it.
constexpr uint32_t kWorldFileVersions[] = {999,
                                           kPhysicsBlock,
                                           kFractionalParticleRates,
                                           kUnitOctree,
                                           kTerrainTextureScales,
                                           kCollisionType,
                                           kCameraOffset,
                                           kMaterialParameter,
                                           kEngineRecords,
                                           kJointSpring,
                                           kJointEnabled,
                                           kSkyDomes,
                                           kTerrainSmoothFactor,
                                           kShadowSwitches,
                                           kAgentShadowMesh,
                                           kCameraAspectRatio,
                                           kDynamicProperties,
                                           kRenderFlags,
                                           kParticleSizeRange,
                                           kCollisionPredictionVectors,
                                           kMaterialChanges};
// The last but one: the newest that writers write, then the one this
// program wrote for a while (kMaterialChanges).
static_assert(kWorldFileVersions[std::size(kWorldFileVersions) - 2] == kNewest,
              "a new world file version joins the list");
static_assert(kWorldFileVersions[std::size(kWorldFileVersions) - 1] == kMaterialChanges);

} // namespace Misc::Serialization::FileVersion
