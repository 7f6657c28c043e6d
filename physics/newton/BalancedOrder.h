#pragma once

// The order in which a batch of bodies enters Bullet's dynamic tree of
// boxes. The tree grows by insertion, each new leaf beside the nearest one
// already there, with no rebalancing: bodies entered as a level lays them
// out, row by row, make a tree as deep as the rows are long, and each
// later insertion and pair search walks all of it. Sorted along a
// space-filling curve (Morton order) and then taken in the bit-reversed
// order of their places on it, the first bodies of a batch spread over all
// of its space and each later round fills in halfway between, so the tree
// grows about evenly everywhere.
//
// The order depends on the places alone (bodies at one place are taken
// along the curve in the order given), never on addresses or the clock.

#include <LinearMath/btVector3.h>

#include <cstddef>
#include <vector>

namespace NewtonPlacement
{

// The indices of the places, in the order to enter them.
std::vector<size_t> BalancedOrder(const std::vector<btVector3>& places);

} // namespace NewtonPlacement
