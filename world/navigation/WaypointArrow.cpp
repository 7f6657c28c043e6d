/*
 * Computes where a waypoint connection's arrow is drawn, and its colours, which are brighter when
 * it is selected.
 */
#include "world/navigation/WaypointArrow.h"

#include "core/foundation/VectorMath.h"

using namespace VectorMath;

SWaypointArrow SWaypointArrow::Between(const CVector& from, const CVector& to)
{
    const CVector d = Subtract(to, from);
    const CVector step = Scale(d, 1.0f / 10.0f);
    // The tip lies 80% of the way from `from` to `to` and the base at 70%: from (0,0,0) to
    // (10,0,0) gives a tip at (8,0,0) and a base at (7,0,0).
    const CVector tip = Subtract(to, Scale(step, 2.0f));
    const CVector base = Subtract(to, Scale(step, 3.0f));
    // Straight up or down the side is zero and both strokes start at the
    // base.
    const CVector side = NormaliseFast(Cross(d, CVector(0.0f, 1.0f, 0.0f)));
    // Each stroke is offset by a twentieth of the length: 10 long gives ±(0,0,0.5).
    const CVector wing = Scale(Scale(side, SquareRootFast(Dot(d, d))), 1.0f / 20.0f);
    return {from, to, tip, Add(base, wing), Subtract(base, wing)};
}

SWaypointArrowColors SWaypointArrowColors::For(bool selected)
{
    const SWaypointArrowColors full{CColor(1.0f, 0.0f, 0.0f, 1.0f), CColor(1.0f, 0.2f, 0.2f, 1.0f)};
    if (selected)
        return full;
    // Unselected, the line is dimmed less than the arrowhead.
    return {full.line * 0.7f, full.arrow * 0.5f};
}
