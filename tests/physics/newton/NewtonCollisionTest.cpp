// Shapes: sizes, inertia, hulls, modifiers and reference counting.
#include "NewtonTestWorld.h"

#include <vector>

using namespace NewtonTest;

namespace
{

class NewtonCollisionTest : public World
{
protected:
    // Distance from y = 5 straight down to the first surface above x, z.
    float TopAt(float x, float z)
    {
        // The value -1 stays in place when no surface is hit, because only the callback writes to
        // it; the return below turns that case into -100, which tests compare exactly.
        float nearest = -1;
        // Each reported hit writes its fraction t along the ray, from 0 at p0 to 1 at p1, into
        // nearest and returns t, so the value read afterwards is the last fraction reported.
        auto hit = [](const NewtonBody*, const float*, int, void* data, float t)
        {
            *static_cast<float*>(data) = t;
            return t;
        };
        // The ray runs 10 units, from y = 5 down to y = -5, so a hit at fraction t lies at height
        // 5 - 10t.
        const float p0[3] = {x, 5, z};
        const float p1[3] = {x, -5, z};
        NewtonWorldRayCast(world, p0, p1, hit, &nearest, nullptr);
        // For example, a unit box at the origin has its top at y = 0.5, hit at t = 0.45, giving 5
        // - 4.5 = 0.5.
        return nearest < 0 ? -100 : 5 - nearest * 10;
    }

    // Creates a body on the shape, then drops the caller's reference; the body holds its own, so
    // the shape lives as long as the body and the caller should reach it only through the body
    // afterwards.
    NewtonBody* Place(NewtonCollision* collision)
    {
        NewtonBody* body = NewtonCreateBody(world, collision);
        NewtonReleaseCollision(world, collision);
        return body;
    }
};

// Checks each of the three components on its own with EXPECT_NEAR, so one bad component is
// reported without stopping the test.
void ExpectVector(const float* v, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

} // namespace

TEST_F(NewtonCollisionTest, InertiaPerUnitMassAndCentroid)
{
    // A 4x4 matrix with its translation in elements 12 to 14: here y = 1.5, which the centroid
    // check below reads back.
    const float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.5f, 0, 1};
    float inertia[3], origin[3];

    NewtonCollision* box = NewtonCreateBox(world, 2, 4, 6, offset);
    NewtonConvexCollisionCalculateInertialMatrix(box, inertia, origin);
    // Inertia per unit mass of a box with full sides 2, 4 and 6 is (b² + c²) / 12 on each axis, so
    // Ixx = (16 + 36) / 12 ≈ 4.33; the offset moves the centroid but not these values.
    ExpectVector(inertia, (16 + 36) / 12.0f, (4 + 36) / 12.0f, (4 + 16) / 12.0f);
    ExpectVector(origin, 0, 1.5f, 0);

    NewtonCollision* sphere = NewtonCreateSphere(world, 1, 1, 1, nullptr);
    NewtonConvexCollisionCalculateInertialMatrix(sphere, inertia, origin);
    // A solid sphere of radius 1 has 2/5 r² = 0.4 about every axis.
    ExpectVector(inertia, 0.4f, 0.4f, 0.4f);

    NewtonCollision* ellipsoid = NewtonCreateSphere(world, 1, 2, 3, nullptr);
    NewtonConvexCollisionCalculateInertialMatrix(ellipsoid, inertia, origin);
    // An ellipsoid with radii 1, 2 and 3 has (b² + c²) / 5 per axis, so Ixx = 13 / 5 = 2.6.
    ExpectVector(inertia, (4 + 9) / 5.0f, (1 + 9) / 5.0f, (1 + 4) / 5.0f);

    // A hull of a box's corners plus inner points has the box's inertia.
    std::vector<float> cloud;
    // The three low bits of i pick the sign of x, y and z, giving the eight corners of the same 2
    // by 4 by 6 box.
    for (int i = 0; i < 8; ++i)
        cloud.insert(cloud.end(), {i & 1 ? 1.0f : -1.0f, i & 2 ? 2.0f : -2.0f, i & 4 ? 3.0f : -3.0f});
    // Two interior points that the hull must drop, making the 10 points counted below; 12 is the
    // stride in bytes, three floats per point.
    cloud.insert(cloud.end(), {0, 0, 0, 0.5f, 0.5f, 0.5f});
    NewtonCollision* hull = NewtonCreateConvexHull(world, 10, cloud.data(), 12, offset);
    ASSERT_NE(hull, nullptr);
    NewtonConvexCollisionCalculateInertialMatrix(hull, inertia, origin);
    // The tolerance is looser than for the analytic box, since the hull's inertia comes from its
    // faces.
    ExpectVector(inertia, (16 + 36) / 12.0f, (4 + 36) / 12.0f, (4 + 16) / 12.0f, 1e-3f);
    ExpectVector(origin, 0, 1.5f, 0, 1e-4f);

    // A flat hull has a finite inertia and is still a shape.
    const float flat[12] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    // Four points at y = 0 forming a unit square in the xz plane; with no thickness, the centroid
    // is the square's centre, (0.5, 0, 0.5).
    NewtonCollision* plate = NewtonCreateConvexHull(world, 4, flat, 12, nullptr);
    ASSERT_NE(plate, nullptr);
    NewtonConvexCollisionCalculateInertialMatrix(plate, inertia, origin);
    EXPECT_TRUE(std::isfinite(inertia[0]) && std::isfinite(inertia[1]) && std::isfinite(inertia[2]));
    ExpectVector(origin, 0.5f, 0, 0.5f);

    // None of these shapes went to a body, so each needs exactly one release here.
    for (NewtonCollision* c : {box, sphere, ellipsoid, hull, plate})
        NewtonReleaseCollision(world, c);
}

TEST_F(NewtonCollisionTest, BadShapeArgumentsGiveNull)
{
    const float nan = std::nanf("");
    const float point[3] = {0, 0, 0};
    const float badOffset[16] = {nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The cases in order: a NaN size, a NaN in the offset matrix, an infinite radius, zero points,
    // a stride of 8 bytes (less than three floats), null points, then a NaN coordinate.
    EXPECT_EQ(NewtonCreateBox(world, nan, 1, 1, nullptr), nullptr);
    EXPECT_EQ(NewtonCreateBox(world, 1, 1, 1, badOffset), nullptr);
    EXPECT_EQ(NewtonCreateSphere(world, 1, INFINITY, 1, nullptr), nullptr);
    EXPECT_EQ(NewtonCreateConvexHull(world, 0, point, 12, nullptr), nullptr);
    EXPECT_EQ(NewtonCreateConvexHull(world, 1, point, 8, nullptr), nullptr);
    EXPECT_EQ(NewtonCreateConvexHull(world, 1, nullptr, 12, nullptr), nullptr);
    const float withNan[6] = {0, 0, 0, nan, 1, 1};
    EXPECT_EQ(NewtonCreateConvexHull(world, 2, withNan, 12, nullptr), nullptr);
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    // A tree cannot be wrapped by a hull modifier; the tree is still the caller's to release.
    EXPECT_EQ(NewtonCreateConvexHullModifier(world, tree), nullptr);
    NewtonReleaseCollision(world, tree);
    // Zero sizes become tiny shapes rather than broken ones.
    NewtonCollision* flat = NewtonCreateBox(world, 0, 1, 1, nullptr);
    ASSERT_NE(flat, nullptr);
    NewtonReleaseCollision(world, flat);
}

TEST_F(NewtonCollisionTest, OffsetShapesSitAtTheirOffset)
{
    // Translation y = 2 plus the half height 0.5 puts the top at 2.5.
    const float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1};
    Place(NewtonCreateBox(world, 1, 1, 1, offset));
    EXPECT_NEAR(TopAt(0, 0), 2.5f, 1e-3f);
    // The sphere's y radius of 1 puts its top at y = 1 above x = 5; the curved top allows a looser
    // tolerance.
    Place(NewtonCreateSphere(world, 0.5f, 1, 0.5f, Translation(5, 0, 0).data()));
    EXPECT_NEAR(TopAt(5, 0), 1.0f, 0.01f);
}

TEST_F(NewtonCollisionTest, ModifierStretchesTheShapeAboutItsPlacement)
{
    const float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
    // The offset raises the unit box so its top is at 1 + 0.5 = 1.5.
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, offset);
    NewtonCollision* modifier = NewtonCreateConvexHullModifier(world, box);
    NewtonReleaseCollision(world, box); // the modifier keeps what it needs
    ASSERT_NE(modifier, nullptr);
    NewtonBody* body = NewtonCreateBody(world, modifier);
    EXPECT_NEAR(TopAt(0, 0), 1.5f, 1e-3f) << "it starts as the wrapped shape";
    // Skew 1 with the collision centre as translation changes nothing.
    NewtonConvexHullModifierSetMatrix(NewtonBodyGetCollision(body), offset);
    EXPECT_NEAR(TopAt(0, 0), 1.5f, 1e-3f);
    // The y scale of 3 about the centre at y = 1 gives a height of 3, so the top is 1 + 1.5 = 2.5.
    const float stretched[16] = {1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
    NewtonConvexHullModifierSetMatrix(modifier, stretched);
    EXPECT_NEAR(TopAt(0, 0), 2.5f, 1e-3f);
    float inertia[3], origin[3];
    NewtonConvexCollisionCalculateInertialMatrix(modifier, inertia, origin);
    // For a 1 by 3 by 1 box, Ixx = (3² + 1²) / 12 = 10 / 12.
    EXPECT_NEAR(inertia[0], (9 + 1) / 12.0f, 1e-4f);
    // With a centre of mass the body's placement follows too.
    NewtonBodySetMassMatrix(body, 1, 1, 1, 1);
    const float com[3] = {0, 1, 0};
    NewtonBodySetCentreOfMass(body, com);
    NewtonConvexHullModifierSetMatrix(modifier, offset);
    EXPECT_NEAR(TopAt(0, 0), 1.5f, 1e-3f);
    NewtonConvexHullModifierSetMatrix(modifier, stretched);
    EXPECT_NEAR(TopAt(0, 0), 2.5f, 1e-3f);
    // The modifier's own reference ends here; the body created on it holds its own.
    NewtonReleaseCollision(world, modifier);
}

TEST_F(NewtonCollisionTest, ABodyKeepsItsOwnHoldOnItsCollision)
{
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, nullptr);
    NewtonBody* body = NewtonCreateBody(world, box);
    // The body's hold keeps the box alive after this release, which the next two checks confirm.
    NewtonReleaseCollision(world, box);
    EXPECT_EQ(NewtonBodyGetCollision(body), box);
    EXPECT_NEAR(TopAt(0, 0), 0.5f, 1e-3f);
    NewtonDestroyBody(world, body);
    // Destroying the body drops its hold, and the ray finds nothing.
    EXPECT_EQ(TopAt(0, 0), -100);
    // A second release of a freed collision is ignored.
    NewtonReleaseCollision(world, box);
}

// Shapes asked for with the same numbers serve every body that uses them:
// one body gone, or a modifier of the shape stretched, leaves the others as
// they were; a shape asked for again after all let go is made anew.
TEST_F(NewtonCollisionTest, ShapesOfTheSameNumbersServeManyBodies)
{
    // Two triangles at z = -1 and z = 1, each with base (-1, 0) to (1, 0) and apex (0, 1), make a
    // prism whose top falls as y = 1 - |x|, so at x = 0.5 from the apex the top is 0.5.
    const std::vector<float> wedge = {-1, 0, -1, 1, 0, -1, 0, 1, -1, -1, 0, 1, 1, 0, 1, 0, 1, 1};
    auto hull = [&](float x)
    { return NewtonCreateConvexHull(world, 6, wedge.data(), 12, Translation(x, 0, 0).data()); };
    std::vector<NewtonBody*> boxes;
    std::vector<NewtonBody*> wedges;
    // Each pass adds two boxes with identical numbers at x = 3i, so each place keeps one box after
    // the other goes, and a wedge at x = 20 + 3i.
    for (int i = 0; i < 3; ++i)
    {
        boxes.push_back(Place(NewtonCreateBox(world, 1, 1, 1, Translation(3.0f * i, 0, 0).data())));
        boxes.push_back(Place(NewtonCreateBox(world, 1, 1, 1, Translation(3.0f * i, 0, 0).data())));
        wedges.push_back(Place(hull(20.0f + 3.0f * i)));
    }
    // The modifier wraps the shape shared by the box bodies at x = 0; stretching it fivefold in y
    // must not change the shape those bodies use.
    NewtonCollision* modifier = NewtonCreateConvexHullModifier(world, NewtonBodyGetCollision(boxes[0]));
    NewtonBody* stretched = Place(modifier);
    const float tall[16] = {1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    NewtonConvexHullModifierSetMatrix(modifier, tall);
    NewtonDestroyBody(world, stretched);
    NewtonDestroyBody(world, boxes[0]);
    NewtonDestroyBody(world, wedges[0]);
    // At x = 0 the second box still shows the unstretched top of 0.5; the first wedge is gone, so
    // its place gives -100.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(TopAt(3.0f * i, 0), 0.5f, 1e-3f);
        EXPECT_NEAR(TopAt(20.5f + 3.0f * i, 0), i == 0 ? -100 : 0.5f, 0.01f);
    }
    // boxes[0] was destroyed above, so it is skipped.
    for (NewtonBody* body : boxes)
        if (body != boxes[0])
            NewtonDestroyBody(world, body);
    // After every box body is gone, a unit box asked for again must still be whole, at top 0.5;
    // the 2 by 2 box at x = 6 has its top at 1.0.
    Place(NewtonCreateBox(world, 1, 1, 1, Translation(3, 0, 0).data()));
    Place(NewtonCreateBox(world, 2, 2, 2, Translation(6, 0, 0).data()));
    Place(hull(50));
    EXPECT_NEAR(TopAt(3, 0), 0.5f, 1e-3f);
    EXPECT_NEAR(TopAt(6, 0), 1.0f, 1e-3f);
    EXPECT_NEAR(TopAt(50.5f, 0), 0.5f, 0.01f);
    EXPECT_EQ(TopAt(0, 0), -100);
}

// The cache remembers the shape it found last: one let go and forgotten
// since (after more idle shapes than it keeps) is made anew, whole.
TEST_F(NewtonCollisionTest, AShapeFoundLastThenForgottenIsMadeAnew)
{
    // A unit box is created and released at once, then asked for with the same numbers and
    // released again.
    NewtonReleaseCollision(world, NewtonCreateBox(world, 1, 1, 1, nullptr));
    NewtonCollision* found = NewtonCreateBox(world, 1, 1, 1, nullptr);
    NewtonReleaseCollision(world, found);
    // 38 idle boxes of widths 2 to 39 follow, each with different numbers.
    for (int i = 2; i < 40; ++i)
        NewtonReleaseCollision(world, NewtonCreateBox(world, float(i), 1, 1, nullptr));
    // A unit box on a body that is destroyed at once, before the unit box checked below is asked
    // for.
    NewtonDestroyBody(world, Place(NewtonCreateBox(world, 1, 1, 1, Translation(3, 0, 0).data())));
    NewtonBody* box = Place(NewtonCreateBox(world, 1, 1, 1, nullptr));
    EXPECT_NEAR(TopAt(0, 0), 0.5f, 1e-3f);
    float inertia[3];
    float origin[3];
    NewtonConvexCollisionCalculateInertialMatrix(NewtonBodyGetCollision(box), inertia, origin);
    // A unit cube has (1 + 1) / 12 = 1/6 per unit mass, which a partly torn-down shape would not
    // give.
    EXPECT_NEAR(inertia[0], 1.0f / 6, 1e-6f);
}

TEST_F(NewtonCollisionTest, TreeBuildsFromPolygonsAndCanBeRebuilt)
{
    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    // The body holds the tree after the release, and the tree can still be built through the
    // pointer.
    NewtonBody* body = NewtonCreateBody(world, tree);
    NewtonReleaseCollision(world, tree);
    EXPECT_EQ(TopAt(0, 0), -100) << "an unbuilt tree has no faces";
    NewtonTreeCollisionBeginBuild(tree);
    // A quad with a 16-byte stride, face attribute 3.
    const float quad[16] = {-1, 1, -1, 0, -1, 1, 1, 0, 1, 1, 1, 0, 1, 1, -1, 0};
    NewtonTreeCollisionAddFace(tree, 4, quad, 16, 3);
    // Ignored: too few vertices, a bad stride, NaN.
    NewtonTreeCollisionAddFace(tree, 2, quad, 16, 3);
    NewtonTreeCollisionAddFace(tree, 4, quad, 4, 3);
    const float nanTriangle[9] = {0, std::nanf(""), 0, 1, 0, 0, 0, 0, 1};
    NewtonTreeCollisionAddFace(tree, 3, nanTriangle, 12, 3);
    NewtonTreeCollisionEndBuild(tree, 0);
    // Both points lie inside the quad, so both rays stop at y = 1.
    EXPECT_NEAR(TopAt(0.5f, 0.5f), 1.0f, 1e-4f);
    EXPECT_NEAR(TopAt(-0.5f, -0.2f), 1.0f, 1e-4f);
    int triangles = 0;
    // Every polygon reported has 3 vertices and id 3, so the quad is stored as triangles and keeps
    // its face attribute.
    NewtonBodyForEachPolygonDo(body,
                               [](const NewtonBody*, int count, const float*, int id)
                               {
                                   EXPECT_EQ(count, 3);
                                   EXPECT_EQ(id, 3);
                               });
    (void)triangles;
    // Rebuilt lower while a body uses it.
    NewtonTreeCollisionBeginBuild(tree);
    // A single triangle at y = -1 covering the origin; the ray reaching -1 shows that the quad at
    // y = 1 is gone after the rebuild.
    const float low[9] = {-5, -1, -5, -5, -1, 5, 5, -1, 0};
    NewtonTreeCollisionAddFace(tree, 3, low, 12, 1);
    NewtonTreeCollisionEndBuild(tree, 1);
    EXPECT_NEAR(TopAt(0, 0), -1.0f, 1e-4f);
}

// A body given another collision keeps its place and mass and answers
// queries with the new shape; a dynamic body refuses a tree.
TEST_F(NewtonCollisionTest, ABodyTakesAnotherCollisionInPlace)
{
    NewtonBody* body = Place(NewtonCreateBox(world, 1, 1, 1, nullptr));
    NewtonBodySetMassMatrix(body, 2, 1, 1, 1);
    NewtonBodySetMatrix(body, Translation(0, 1, 0).data());
    // A unit box moved up to y = 1 has its top at 1.5.
    EXPECT_NEAR(TopAt(0, 0), 1.5f, 1e-3f);
    NewtonCollision* larger = NewtonCreateBox(world, 2, 2, 2, nullptr);
    NewtonBodySetCollision(body, larger);
    NewtonReleaseCollision(world, larger);
    EXPECT_EQ(NewtonBodyGetCollision(body), larger);
    // The 2 by 2 by 2 box around the same position has its top at 1 + 1 = 2.
    EXPECT_NEAR(TopAt(0, 0), 2.0f, 1e-3f);
    EXPECT_NEAR(Position(body)[1], 1.0f, 1e-6f);
    float mass, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
    EXPECT_EQ(mass, 2.0f);

    NewtonCollision* tree = NewtonCreateTreeCollision(world, nullptr);
    NewtonTreeCollisionBeginBuild(tree);
    const float face[9] = {-5, 0, -5, 5, 0, -5, 0, 0, 5};
    NewtonTreeCollisionAddFace(tree, 3, face, 12, 1);
    NewtonTreeCollisionEndBuild(tree, 0);
    // The body has mass 2, so it refuses the tree and keeps larger; the tree is then released here
    // since no body holds it.
    NewtonBodySetCollision(body, tree);
    EXPECT_EQ(NewtonBodyGetCollision(body), larger);
    NewtonReleaseCollision(world, tree);
    // A null collision is refused the same way.
    NewtonBodySetCollision(body, nullptr);
    EXPECT_EQ(NewtonBodyGetCollision(body), larger);
}
