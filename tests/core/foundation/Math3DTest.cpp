/*
 * Checks the free 3D helpers on CVector: look-at angles, turning vectors by x/y/z degree triples,
 * composing, undoing and blending rotations, frame transforms, axis-aligned box queries, closest
 * points on segments and 4×4 transformation matrices. The helpers in the anonymous namespace
 * return gtest assertion results, so a failure prints both vectors. Near compares each component
 * within an absolute tolerance, Exactly is Near with tolerance 0, NearAngles compares modulo 360,
 * and InDegreeRange checks the [0, 360) range that the wrapping functions must keep. Most tests
 * run a table of cases through one function. The rotation tests also check results against
 * GetOrientation, so each angle convention is pinned down by where it sends a probe vector.
 */
#include "core/foundation/Math3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

::testing::AssertionResult Near(const CVector& actual, const CVector& expected, float tolerance = 1e-4f)
{
    // The tolerance is absolute and per component, not relative to the vector's length. With
    // tolerance 0, -0 still matches +0, because fabs(0) is 0.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.ToString() << "), expected (" << expected.ToString() << ")";
}

// Angles in degrees compared modulo 360.
::testing::AssertionResult NearAngles(const CVector& actual, const CVector& expected, float tolerance)
{
    const auto close = [tolerance](float a, float b)
    {
        // fmod folds whole turns out of the difference. The second test catches differences just
        // under a multiple of 360: 359.9995 against 0 gives d = 359.9995 and 360 - d = 0.0005.
        const float d = std::fmod(std::fabs(a - b), 360.0f);
        return d <= tolerance || 360.0f - d <= tolerance;
    };
    if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.z, expected.z))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.ToString() << "), expected (" << expected.ToString() << ")";
}

::testing::AssertionResult Exactly(const CVector& actual, const CVector& expected)
{
    // Used where a function must hand back an input or an exact value bit for bit; only equal
    // components pass, apart from -0 against 0.
    return Near(actual, expected, 0.0f);
}

// The range is half-open, so 360 itself fails and a wrapped angle must come back as 0.
bool InDegreeRange(const CVector& r)
{
    return r.x >= 0.0f && r.x < 360.0f && r.y >= 0.0f && r.y < 360.0f && r.z >= 0.0f && r.z < 360.0f;
}

} // namespace

// The rotation faces from b toward a. +x gives yaw 90 and -z gives yaw 180, and looking upward is
// stored as pitch 270 rather than -90. Equal points fall back to the straight-up answer.
TEST(Math3D, LookAtRotations)
{
    const struct
    {
        CVector a, b, expected;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}},           {{1, 0, 0}, {0, 0, 0}, {0, 90, 0}},
        {{0, 0, -1}, {0, 0, 0}, {0, 180, 0}},        {{-1, 0, 0}, {0, 0, 0}, {0, 270, 0}},
        {{5, 7, 9}, {5, 6, 9}, {270, 0, 0}},         // straight up
        {{5, 5, 9}, {5, 6, 9}, {90, 0, 0}},          // straight down
        {{3, 3, 3}, {3, 3, 3}, {270, 0, 0}},         // no direction
        {{0, 0, 0}, {0, 0, 1}, {0, 180, 0}},         // swapping reverses
        {{1, 1, 1}, {0, 0, 0}, {324.73561f, 45, 0}}, // 35.26 degrees up
        {{0, -1, -1}, {0, 0, 0}, {45, 180, 0}},      // 45 degrees down, backwards
    };
    // For (1, 1, 1) the upward pitch is asin(1/√3) ≈ 35.26439, stored as 360 - 35.26439 =
    // 324.73561, and the yaw is atan2(1, 1) = 45.
    for (const auto& c : cases)
    {
        const CVector r = GetLookAtRotations(c.a, c.b);
        EXPECT_TRUE(Near(r, c.expected)) << c.a.ToString() << " from " << c.b.ToString();
        // Every result must also be wrapped into [0, 360), including the 270 pitches.
        EXPECT_TRUE(InDegreeRange(r)) << r.ToString();
    }
}

// In the {90, 0, 90} case x acts before z: x sends +z to -y, and z then sends -y to +x, which is
// the inverse of +x going to +y.
TEST(Math3D, OrientationFollowsIrrlichtsConvention)
{
    const float s30 = 0.5f;
    // c30 = √3/2 ≈ 0.866, so a 30 degree yaw takes (0, 0, 2) to (1, 0, 1.732): the length is kept,
    // and +y tips forward toward +x.
    const float c30 = std::sqrt(3.0f) / 2.0f;
    const struct
    {
        CVector rotation, v, expected;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // +y turns forward to +x
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // +x turns forward to -y
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // +z turns +x to +y
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{90, 0, 90}, {0, 0, 1}, {1, 0, 0}}, // x first, then z
        {{0, 30, 0}, {0, 0, 2}, {2 * s30, 0, 2 * c30}},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {{0, 360, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Near(GetOrientation(c.rotation, c.v), c.expected))
            << c.rotation.ToString() << " on " << c.v.ToString();
    }

    // The turned vector crossed with w.
    EXPECT_TRUE(Near(GetOrientationCross({0, 90, 0}, {0, 0, 1}, {0, 1, 0}), {0, 0, 1}));
    // {90, 0, 0} turns (0, 0, 1) to (0, -1, 0), and (0, -1, 0) × (0, 0, 1) = (-1, 0, 0). In the
    // first case (1, 0, 0) × (0, 1, 0) = (0, 0, 1) in the same way.
    EXPECT_TRUE(Near(GetOrientationCross({90, 0, 0}, {0, 0, 1}, {0, 0, 1}), {-1, 0, 0}));

    // About a centre: (1, 0, 0) from the centre turns to (0, 0, -1).
    EXPECT_TRUE(Near(RotateVector({2, 0, 1}, {1, 0, 1}, {0, 90, 0}), {1, 0, 0}));
    // When the point equals the centre, the zero offset turns to zero, so the centre must come
    // back exactly, with no rounding from sine and cosine.
    EXPECT_TRUE(Exactly(RotateVector({4, 5, 6}, {4, 5, 6}, {10, 20, 30}), {4, 5, 6}));
}

TEST(Math3D, RotationAddAppliesTheSecondRotationFirst)
{
    const struct
    {
        CVector r1, r2, expected;
    } cases[] = {
        {{-90, 0, 0}, {0, 0, 0}, {270, 0, 0}}, {{30, 40, 50}, {0, 0, 0}, {30, 40, 50}},
        {{0, 0, 0}, {0, 45, 0}, {0, 45, 0}},   {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}},
        {{0, 30, 0}, {0, 40, 0}, {0, 70, 0}},  {{0, 0, -10}, {0, 0, -20}, {0, 0, 330}},
        {{400, 0, 0}, {0, 0, 0}, {40, 0, 0}},
    };
    // Single rotations wrap into [0, 360): -90 becomes 270, -10 plus -20 gives -30 and so 330, and
    // 400 becomes 40. The 2e-3 tolerance absorbs rounding through the matrix product.
    for (const auto& c : cases)
    {
        const CVector r = RotationAdd(c.r1, c.r2);
        EXPECT_TRUE(Near(r, c.expected, 2e-3f)) << c.r1.ToString() << " + " << c.r2.ToString();
        EXPECT_TRUE(InDegreeRange(r)) << r.ToString();
    }

    // Turning by the sum is turning by r2, then by r1.
    const CVector rotations[] = {{10, 20, 30}, {-45, 60, 170}, {200, -80, 5}, {0, 89, 0}, {33, 0, -120}};
    // The third probe is not unit length, so lengths are compared as well as directions.
    const CVector probes[] = {{0, 0, 1}, {1, 0, 0}, {0.3f, -2, 0.7f}};
    // All 25 ordered pairs are checked, including r1 = r2 and {0, 89, 0} next to the y = 90
    // singularity. The sum is compared with nested GetOrientation calls in which r2 is innermost.
    for (const CVector& r1 : rotations)
    {
        for (const CVector& r2 : rotations)
        {
            const CVector sum = RotationAdd(r1, r2);
            for (const CVector& v : probes)
            {
                EXPECT_TRUE(Near(GetOrientation(sum, v), GetOrientation(r1, GetOrientation(r2, v)), 1e-4f))
                    << r1.ToString() << " + " << r2.ToString() << " on " << v.ToString();
            }
        }
    }
}

TEST(Math3D, RotationSubtractUndoesRotationAdd)
{
    const struct
    {
        CVector a, b, expected;
    } cases[] = {
        {{10, 20, 30}, {40, -50, 60}, {10, 20, 30}},
        {{-20, 35, -70}, {5, 5, 5}, {340, 35, 290}},
        {{0, 0, 0}, {90, 0, 0}, {0, 0, 0}},
        {{120, -10, 0}, {0, 0, 0}, {120, 350, 0}},
    };
    for (const auto& c : cases)
    {
        // Adding b and then subtracting it must give a back modulo 360, wrapped: {-20, 35, -70}
        // returns as {340, 35, 290}. NearAngles lets a 0 come back as a value just under 360.
        const CVector r = RotationSubtract(RotationAdd(c.a, c.b), c.b);
        EXPECT_TRUE(NearAngles(r, c.expected, 2e-3f)) << c.a.ToString() << " with " << c.b.ToString();
        EXPECT_TRUE(InDegreeRange(r)) << r.ToString();
    }
    // With a single axis the subtraction is plain: 70 - 30 = 40 about y.
    EXPECT_TRUE(Near(RotationSubtract({0, 70, 0}, {0, 30, 0}), {0, 40, 0}, 1e-3f));
}

TEST(Math3D, RotationAddAtTheEdges)
{
    // The product of these two matrices has an element just beyond -1 where
    // the y angle is read; the result must still be a rotation by 90 about y.
    const CVector r = RotationAdd({0, 4, 0}, {0, 86, 0});
    // ASSERT stops the test here, so the orientation checks never compare not-a-numbers.
    ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << r.ToString();
    // +z going to +x while +y stays fixed is a 90 degree turn about y, whatever angle triple
    // represents it. Near y = 90 the x and z angles are not unique, so the vectors are checked
    // instead of the triple.
    EXPECT_TRUE(Near(GetOrientation(r, {0, 0, 1}), {1, 0, 0}, 1e-3f)) << r.ToString();
    EXPECT_TRUE(Near(GetOrientation(r, {0, 1, 0}), {0, 1, 0}, 1e-3f)) << r.ToString();

    // A factor within 0.000001 of the identity in every element leaves the
    // other factor as it is: the tiny x turn is lost, not rounded in.
    EXPECT_EQ(RotationAdd({0.00005f, 0, 0}, {0, 30, 0}).x, 0.0f);
    EXPECT_GT(RotationAdd({0.0005f, 0, 0}, {0, 30, 0}).x, 0.0f);

    // An angle a hair below 0 wraps to a value that would round to 360 as a
    // float; it comes back as 0, inside [0, 360).
    const CVector tiny = RotationAdd({-0.000001f, 30, 0}, {0, 0, 0});
    EXPECT_TRUE(InDegreeRange(tiny)) << tiny.ToString();
    EXPECT_TRUE(Near(tiny, {0, 30, 0}, 1e-4f));
}

TEST(Math3D, QuaternionRotations)
{
    const struct
    {
        CVector axis;
        float angle;
        CVector expected;
    } cases[] = {
        {{1, 0, 0}, 90, {90, 0, 0}},
        {{0, 1, 0}, 45, {0, 45, 0}},
        {{0, 0, 1}, -30, {0, 0, -30}}, // not wrapped
        {{0, 0, 1}, 270, {0, 0, -90}},
        {{2, 0, 0}, 90, {126.869896f, 0, 0}}, // a non-unit axis changes the angle
    };
    for (const auto& c : cases)
    {
        // Unlike RotationAdd, these results are not wrapped: -30 stays -30, and 270 comes back as
        // the equal -90. 126.869896 is 2·atan(2), so the axis length of 2 is not divided out.
        EXPECT_TRUE(Near(GetRotationsAboutAxis(c.axis, c.angle), c.expected, 1e-3f))
            << c.axis.ToString() << " by " << c.angle;
    }

    const struct
    {
        CVector r1, r2;
        float t;
        CVector expected;
    } slerps[] = {
        {{0, 0, 0}, {0, 90, 0}, 0.0f, {0, 0, 0}},   {{0, 0, 0}, {0, 90, 0}, 0.5f, {0, 45, 0}},
        {{0, 0, 0}, {0, 90, 0}, 1.0f, {0, 90, 0}},  {{0, 0, 0}, {0, 60, 0}, 0.25f, {0, 15, 0}},
        {{0, 10, 0}, {0, 12, 0}, 0.5f, {0, 11, 0}}, // close: linear blend
        {{0, 0, 0}, {0, 350, 0}, 0.5f, {0, -5, 0}}, // the shorter arc
        {{30, 0, 0}, {-30, 0, 0}, 0.5f, {0, 0, 0}}, {{0, 0, 170}, {0, 0, -170}, 0.5f, {0, 0, 180}},
    };
    for (const auto& s : slerps)
    {
        // t = 0 and t = 1 return the two ends. From 0 to 350 the blend takes the 10 degree way
        // through 0, giving -5 rather than 175.
        const CVector r = RotationSlerp(s.r1, s.r2, s.t);
        // Turns of 180 and -180 about z are the same rotation, so either sign is accepted.
        const bool matches = Near(r, s.expected, 0.01f) ||
                             (s.expected.z == 180 && Near(r, {s.expected.x, s.expected.y, -180}, 0.01f));
        EXPECT_TRUE(matches) << s.r1.ToString() << " to " << s.r2.ToString() << " at " << s.t << ": "
                             << r.ToString();
    }
}

TEST(Math3D, TransformFrames)
{
    const struct
    {
        CVector v, position, forward, up, transformed, untransformed;
    } cases[] = {
        // The identity frame: only the position moves the transformed vector.
        {{1, 2, 3}, {10, 0, 0}, {0, 0, 1}, {0, 1, 0}, {11, 2, 3}, {1, 2, 3}},
        {{1, 2, 3}, {-4, 5, 9}, {0, 0, 1}, {0, 1, 0}, {-3, 7, 12}, {1, 2, 3}},
        // Looking along +x: side is -z.
        {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 2, -1}, {-3, 2, 1}},
        // Axes are not normalised: the result scales with them.
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 2}, {0, 1, 0}, {2, 4, 2}, {2, 4, 2}},
    };
    for (const auto& c : cases)
    {
        // The expected values match side = up × forward, an up rebuilt as forward × side, and
        // position + v.x·side + v.y·up + v.z·forward. Along +x the side is (0, 0, -1), so (1, 2,
        // 3) gives (3, 2, -1); the untransform's dot products give (-3, 2, 1). With forward (0, 0,
        // 2) the side is (2, 0, 0) and the rebuilt up is (0, 4, 0), hence (2, 4, 2) both ways.
        EXPECT_TRUE(Near(TransformVector(c.v, c.position, c.forward, c.up), c.transformed)) << c.v.ToString();
        EXPECT_TRUE(Near(UntransformVector(c.v, c.position, c.forward, c.up), c.untransformed))
            << c.v.ToString();
    }
    // With a rigid frame, untransforming undoes transforming (at the origin).
    const CVector forward = GetOrientation({20, 40, 0}, {0, 0, 1});
    const CVector up = GetOrientation({20, 40, 0}, {0, 1, 0});
    const CVector v(0.5f, -1, 2);
    EXPECT_TRUE(Near(UntransformVector(TransformVector(v, {}, forward, up), {7, 7, 7}, forward, up), v));
}

TEST(Math3D, Boxes)
{
    const CVector min(0, 0, 0);
    const CVector max(1, 2, 3);
    EXPECT_TRUE(Exactly(BoxGetExtents(min, max), {1, 2, 3}));
    // The centre is the midpoint on each axis: (-1 + 3)/2 = 1 and (2 + 4)/2 = 3. z is flat at 3.
    EXPECT_TRUE(Exactly(BoxGetCentre({-1, 2, 3}, {3, 4, 3}), {1, 3, 3}));

    const struct
    {
        CVector p;
        bool inside;
    } points[] = {
        {{0.5f, 1, 1.5f}, true},  {{1, 1, 1.5f}, true},        {{0, 0, 0}, true},        {{1, 2, 3}, true},
        {{1.0001f, 1, 1}, false}, {{0.5f, -0.001f, 1}, false}, {{0.5f, 1, 3.5f}, false},
    };
    for (const auto& c : points)
    {
        // Boxes are closed: points on a face or a corner count as inside, while 0.0001 past max.x
        // is outside.
        EXPECT_EQ(BoxPointInside(min, max, c.p), c.inside) << c.p.ToString();
    }

    const struct
    {
        CVector min2, max2;
        bool intersects;
    } boxes[] = {
        {{1, 0, 0}, {2, 2, 3}, true},                                            // shares a face
        {{1, 2, 3}, {5, 5, 5}, true},                                            // shares a corner
        {{0.5f, 0.5f, 0.5f}, {9, 9, 9}, true},                                   // overlaps
        {{-1, -1, -1}, {5, 5, 5}, true},                                         // encloses
        {{1.01f, 0, 0}, {2, 2, 3}, false},     {{0, 0, 3.5f}, {1, 2, 4}, false}, // apart on z only
    };
    for (const auto& c : boxes)
    {
        EXPECT_EQ(BoxIntersectsBox(min, max, c.min2, c.max2), c.intersects) << c.min2.ToString();
        // Each pair is checked in both argument orders, so the test must be symmetric.
        EXPECT_EQ(BoxIntersectsBox(c.min2, c.max2, min, max), c.intersects) << c.min2.ToString();
    }
}

TEST(Math3D, BoxesGrow)
{
    CVector min(0, 0, 0);
    CVector max(1, 1, 1);
    // Growth is per component: max.x moves to 2 and min.y to -1, while z stays because 0.5 lies
    // within [0, 1].
    BoxExtendPoint(min, max, {2, -1, 0.5f});
    EXPECT_TRUE(Exactly(min, {0, -1, 0}));
    EXPECT_TRUE(Exactly(max, {2, 1, 1}));

    BoxExtendPoint(min, max, {0.5f, 0.5f, 0.5f}); // inside: no change
    EXPECT_TRUE(Exactly(min, {0, -1, 0}));
    EXPECT_TRUE(Exactly(max, {2, 1, 1}));

    BoxExtendBox(min, max, {-3, 0, 0}, {0, 5, 0.5f});
    EXPECT_TRUE(Exactly(min, {-3, -1, 0}));
    EXPECT_TRUE(Exactly(max, {2, 5, 1}));

    // A box made from a single point grows from it.
    CVector pointMin(4, 4, 4);
    CVector pointMax(4, 4, 4);
    // From the zero-size box at 4, y grows down to 3 and x up to 6. max.y stays 4 because 3.5 < 4.
    BoxExtendBox(pointMin, pointMax, {5, 3, 4}, {6, 3.5f, 4});
    EXPECT_TRUE(Exactly(pointMin, {4, 3, 4}));
    EXPECT_TRUE(Exactly(pointMax, {6, 4, 4}));
}

TEST(Math3D, BoxVerticesInCornerOrder)
{
    // The three placeholder entries show that the function replaces the vector's contents rather
    // than appending.
    std::vector<CVector> vertices(3, CVector(9, 9, 9)); // cleared first
    BoxGetVertices({0, 0, 0}, {1, 2, 3}, vertices);
    const CVector expected[] = {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 2, 3},
                                {1, 0, 0}, {1, 2, 0}, {1, 0, 3}, {1, 2, 3}};
    ASSERT_EQ(vertices.size(), 8u);
    // Corner i takes x from bit 2, z from bit 1 and y from bit 0, with 0 meaning min and 1 meaning
    // max. Corner 5 = 101 is (1, 2, 0).
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(Exactly(vertices[i], expected[i])) << "corner " << i;
    }
}

TEST(Math3D, BoxIntersectsLine)
{
    const CVector min(0, 0, 0);
    const CVector max(1, 1, 1);
    const struct
    {
        CVector start, end;
        bool intersects;
        const char* what;
    } cases[] = {
        {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, "through"},
        {{0.2f, 0.2f, 0.2f}, {0.8f, 0.9f, 0.3f}, true, "inside"},
        {{-1, 2, 0.5f}, {2, 2, 0.5f}, false, "above"},
        {{-1, 1, 0.5f}, {2, 1, 0.5f}, true, "along the top face"},
        {{-3, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, false, "ends before"},
        {{2.5f, 0.5f, 0}, {0, 0.5f, 2.5f}, false, "past a vertical edge"},
        {{1.5f, 0.5f, 0}, {0, 0.5f, 1.5f}, true, "across a vertical edge"},
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, "point inside"},
        {{1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, true, "point on a face"},
        {{1.01f, 0.5f, 0.5f}, {1.01f, 0.5f, 0.5f}, false, "point outside"},
        {{0.5f, 0.5f, 0.5f}, {0.5005f, 0.5f, 0.5f}, true, "very short, inside"},
        {{1.5f, 0.5f, 0.5f}, {1.5005f, 0.5f, 0.5f}, false, "very short, outside"},
    };
    // The test uses a finite segment, not an infinite line, and its end points count as part of
    // it. For the edge cases, both ends lie on x + z = 2.5, while the box corner x = z = 1 has x +
    // z = 2, so that segment misses; at 1.5 the segment passes through (1, 0.5, 0.5).
    for (const auto& c : cases)
    {
        EXPECT_EQ(BoxIntersectsLine(min, max, c.start, c.end), c.intersects) << c.what;
        // Reversing the ends must not change the answer, including for segments of length zero.
        EXPECT_EQ(BoxIntersectsLine(min, max, c.end, c.start), c.intersects) << c.what << " (reversed)";
    }
}

TEST(Math3D, LineClosestPoint)
{
    const struct
    {
        CVector start, end, p, expected;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, 3, 0}, {5, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {10, -2, 1}, {10, 0, 0}},
        {{1, 1, 1}, {3, 3, 1}, {3, 1, 1}, {2, 2, 1}},
        {{1, 1, 1}, {3, 3, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        // This is a projection clamped to the segment. For (3, 1, 1) against (1, 1, 1)–(3, 3, 1),
        // t = (2, 0, 0)·(2, 2, 0) / 8 = 0.5, giving (2, 2, 1); (10, -2, 1) projects onto the end
        // (10, 0, 0).
        EXPECT_TRUE(Near(LineClosestPoint(c.start, c.end, c.p), c.expected)) << c.p.ToString();
    }

    // Beyond either end the end point itself comes back.
    const CVector start(0.1f, 0.2f, 0.3f);
    const CVector end(1.7f, -2.9f, 3.3f);
    // Exactly requires the clamped end to be returned as given, not rebuilt as start + 1·(end -
    // start), which could round.
    EXPECT_TRUE(Exactly(LineClosestPoint(start, end, {5, -10, 10}), end));
    EXPECT_TRUE(Exactly(LineClosestPoint(start, end, {-5, 10, -10}), start));

    // A segment of length 0 gives its start, not a point of not-a-numbers.
    EXPECT_TRUE(Exactly(LineClosestPoint({2, 3, 4}, {2, 3, 4}, {9, 9, 9}), {2, 3, 4}));
    // (1e-30)² = 1e-60 underflows to 0 in float, so the zero-length guard must catch this segment
    // as well.
    EXPECT_TRUE(Exactly(LineClosestPoint({1e-30f, 0, 0}, {2e-30f, 0, 0}, {9, 9, 9}), {1e-30f, 0, 0}));
}

TEST(Math3D, TransformationMatrix)
{
    float m[16];
    // The orientation test shows that R(0, 90, 0) sends +x to (0, 0, -1) and +z to (1, 0, 0).
    // Scaled by 2, 3 and 4, these rows become {0, 0, -2}, {0, 3, 0} and {4, 0, 0}, with the
    // translation in elements 12 to 14.
    MakeTransformationMatrix({1, 2, 3}, {0, 90, 0}, {2, 3, 4}, m);
    // Rows of R(0, 90, 0) scaled by 2, 3 and 4, then the translation.
    const float expected[16] = {0, 0, -2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(m[i], expected[i], 1e-6f) << "element " << i;
    }

    // The matrix turns and scales a point, then moves it, as row vector.
    MakeTransformationMatrix({10, 0, 0}, {0, 0, 90}, {2, 2, 2}, m);
    const CVector p(1, 0, 0);
    // The point is multiplied as a row vector: the scale takes (1, 0, 0) to (2, 0, 0), the z turn
    // takes that to (0, 2, 0), and the move adds 10 in x.
    const CVector moved(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                        p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                        p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
    EXPECT_TRUE(Near(moved, {10, 2, 0}));

    MakeTransformationMatrix({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, m);
    for (int i = 0; i < 16; ++i)
    {
        // i % 5 == 0 picks the diagonal elements 0, 5, 10 and 15.
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
    }

    // A factor within 0.000001 of the identity leaves the other as it is,
    // bit for bit: an unturned transform keeps its -0 (-sin 0), a scale
    // that near 1 is not applied, a placement that near the origin is the
    // identity.
    MakeTransformationMatrix({1, 2, 3}, {0, 0, 0}, {1, 1, 1}, m);
    // m[2] holds the -sin 0 term of the rotation, and m[13] must be exactly 2.
    EXPECT_TRUE(std::signbit(m[2]));
    EXPECT_EQ(m[13], 2.0f);
    MakeTransformationMatrix({1, 2, 3}, {0, 0, 0}, {1.0000005f, 1, 1}, m);
    // 1.0000005 is within 1e-6 of 1, so the scale is skipped and m[0] stays exactly 1.
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_TRUE(std::signbit(m[2]));
    MakeTransformationMatrix({0.0000005f, 0, 0}, {0, 0, 0}, {1, 1, 1}, m);
    EXPECT_EQ(m[12], 0.0f);
    // All three factors are near the identity, so the translation is dropped and m[2] is a plain
    // +0.
    EXPECT_FALSE(std::signbit(m[2]));
    MakeTransformationMatrix({0.0000005f, 0, 0}, {0, 0, 0}, {2, 1, 1}, m);
    // The scale of 2 is applied while the translation of 0.0000005 is still dropped.
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[12], 0.0f);
}
