#include "physics/newton/BalancedOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace NewtonPlacement
{
namespace
{

constexpr int kBitsPerAxis = 21;
constexpr double kLargestCell = double((1u << kBitsPerAxis) - 1);

// The 21 low bits of the value, each moved to every third bit.
uint64_t Spread(uint64_t value)
{
    value &= 0x1fffff;
    value = (value | value << 32) & 0x1f00000000ffffULL;
    value = (value | value << 16) & 0x1f0000ff0000ffULL;
    value = (value | value << 8) & 0x100f00f00f00f00fULL;
    value = (value | value << 4) & 0x10c30c30c30c30c3ULL;
    value = (value | value << 2) & 0x1249249249249249ULL;
    return value;
}

// The cell of a coordinate along one axis of the batch's box. A place that
// is no number, or an axis that has no finite length, counts as the first
// cell.
uint64_t Cell(double coordinate, double low, double length)
{
    if (!(length > 0.0) || !std::isfinite(length))
        return 0;
    const double cell = (coordinate - low) / length * kLargestCell;
    if (!(cell > 0.0))
        return 0;
    return static_cast<uint64_t>(std::min(cell, kLargestCell));
}

// The lowest `bits` bits of the value in reverse order.
size_t Reversed(size_t value, int bits)
{
    size_t reversed = 0;
    for (int bit = 0; bit < bits; ++bit)
    {
        reversed = (reversed << 1) | (value & 1);
        value >>= 1;
    }
    return reversed;
}

} // namespace

std::vector<std::pair<uint64_t, size_t>> Curve(const std::vector<btVector3>& places)
{
    // The cube around the finite coordinates: cells are cubes, so that a
    // place's code splits space into halves of one size along each axis.
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double side = 0.0;
    for (int axis = 0; axis < 3; ++axis)
    {
        double high = -HUGE_VAL;
        for (const btVector3& place : places)
        {
            const double coordinate = place[axis];
            if (std::isfinite(coordinate))
            {
                low[axis] = std::min(low[axis], coordinate);
                high = std::max(high, coordinate);
            }
        }
        if (high >= low[axis])
            side = std::max(side, high - low[axis]);
    }
    std::vector<std::pair<uint64_t, size_t>> curve;
    curve.reserve(places.size());
    for (size_t index = 0; index < places.size(); ++index)
    {
        uint64_t code = 0;
        for (int axis = 0; axis < 3; ++axis)
            code |= Spread(Cell(places[index][axis], low[axis], side)) << (2 - axis);
        curve.emplace_back(code, index);
    }
    std::sort(curve.begin(), curve.end());
    return curve;
}

std::vector<size_t> BalancedOrder(const std::vector<btVector3>& places)
{
    const std::vector<std::pair<uint64_t, size_t>> curve = Curve(places);
    const size_t count = curve.size();
    // Positions 0, 1/2, 1/4, 3/4, 1/8, ... of the curve.
    int bits = 0;
    while ((size_t(1) << bits) < count)
        ++bits;
    std::vector<size_t> order;
    order.reserve(count);
    for (size_t step = 0; step < (size_t(1) << bits); ++step)
    {
        const size_t at = Reversed(step, bits);
        if (at < count)
            order.push_back(curve[at].second);
    }
    return order;
}

} // namespace NewtonPlacement
