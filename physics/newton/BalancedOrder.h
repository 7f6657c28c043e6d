#pragma once

// Orders of a batch of bodies for Bullet's dynamic trees of boxes, from
// their places along a space-filling curve (Morton order, over the cube
// around them). A tree grows by insertion, each new leaf beside the
// nearest one already there, with no rebalancing: bodies entered as a
// level lays them out, row by row, make a tree as deep as the rows are
// long, and each later insertion and pair search walks all of it. Taken in
// the bit-reversed order of their places on the curve, the first bodies of
// a batch spread over all of its space and each later round fills in
// halfway between, so the tree grows about evenly everywhere; split along
// the curve's bits, they make a tree whole (NewtonBroadphase).
//
// The orders depend on the places alone (bodies at one place are taken
// along the curve in the order given), never on addresses or the clock.

#include <LinearMath/btVector3.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace NewtonPlacement
{

// Each place's code on the curve with its index, in the curve's order
// (places in one cell of it in the order given): neighbours along it are
// neighbours in space, and the places whose codes share their first bits
// fill one cube of an octree around them all.
std::vector<std::pair<uint64_t, size_t>> Curve(const std::vector<btVector3>& places);
// The indices of the places, in the order to enter them.
std::vector<size_t> BalancedOrder(const std::vector<btVector3>& places);

} // namespace NewtonPlacement
