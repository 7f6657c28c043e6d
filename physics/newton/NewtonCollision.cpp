/*
 * Makes and keeps collision shapes. Each Create function checks that the numbers it is given are
 * finite, clamps sizes, builds a Bullet primitive with a 1 mm margin and registers the collision
 * with the world. Boxes, spheres and hulls are also kept in the world's shape cache, keyed by
 * kind, size or outline, and offset, so an equal request gets the same object with one more hold.
 * A modifier copies a convex shape's geometry; SetModifierMatrix then stretches its primitive,
 * rebuilds its clipping faces and tells every body in users to refresh. A tree collects polygons
 * as a triangle soup between BeginBuild and EndBuild, then swaps in a new mesh and notifies users.
 * Mass, extent and centring are worked out on each request, except for cached collisions, which
 * work them out once.
 */
#include "physics/newton/NewtonCollision.h"

#include "physics/newton/NewtonBody.h"
#include "physics/newton/NewtonMath.h"
#include "physics/newton/NewtonWorld.h"
#include "physics/newton/ShapeCache.h"
#include "physics/newton/TreeMesh.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace
{

// Bullet's default margin (0.04) makes shapes visibly fatter; ours is 1 mm.
constexpr btScalar kMargin = 0.001f;
// A box's full size is clamped to at least twice the margin, so each half extent is never below
// the margin the box is given.
constexpr btScalar kMinExtent = 2 * kMargin;
// Bounds for a modifier's stretch, taken from the lengths of its matrix rows.
constexpr btScalar kMinScale = 0.001f;
constexpr btScalar kMaxScale = 1000.0f;

// False as soon as any component is NaN or infinite.
bool IsFiniteVector(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// A null offset means the identity placement and succeeds. Otherwise all 16 floats must be finite;
// if they are not, this returns false and the placement stays the identity.
bool ReadPlacement(const float* offset, btTransform& placement)
{
    placement.setIdentity();
    if (!offset)
        return true;
    if (!NewtonMath::IsFinite(offset, 16))
        return false;
    placement = NewtonMath::ToTransform(offset);
    return true;
}

// The size is the full edge length, and Bullet's box takes half extents: a size of (2,4,6) gives
// half extents (1,2,3). Scaling is set only when it is not unit, and every caller starts with unit
// scale.
std::unique_ptr<btCollisionShape> MakeBox(const btVector3& size, const btVector3& scale)
{
    auto box = std::make_unique<btBoxShape>(size * btScalar(0.5));
    box->setMargin(kMargin);
    if (scale != btVector3(1, 1, 1))
        box->setLocalScaling(scale);
    return box;
}

// Sphere, or an ellipsoid as a unit sphere scaled per axis.
std::unique_ptr<btCollisionShape> MakeRound(const btVector3& radii, const btVector3& scale, bool scalable)
{
    // A fixed shape with equal scaled radii becomes a plain sphere. Any other shape becomes one
    // unit sphere whose local scaling is the radii: radii (1,2,3) stretch it into that ellipsoid.
    // Modifiers pass scalable so that they always get the scalable form, because SetModifierMatrix
    // later changes its scaling.
    const btVector3 scaled = radii * scale;
    if (!scalable && scaled.x() == scaled.y() && scaled.y() == scaled.z())
        return std::make_unique<btSphereShape>(scaled.x());
    const btVector3 centre(0, 0, 0);
    const btScalar radius = 1;
    auto sphere = std::make_unique<btMultiSphereShape>(&centre, &radius, 1);
    sphere->setMargin(kMargin);
    sphere->setLocalScaling(scaled);
    return sphere;
}

std::unique_ptr<btCollisionShape> MakeHull(const std::vector<btVector3>& points, const btVector3& scale)
{
    // Points are added without refreshing the bounds each time; the bounds are worked out once,
    // after the margin and scaling are set.
    auto hull = std::make_unique<btConvexHullShape>();
    for (const btVector3& point : points)
        hull->addPoint(point, false);
    hull->setMargin(kMargin);
    hull->setLocalScaling(scale);
    hull->recalcLocalAabb();
    return hull;
}

// Unit-mass inertia about the centroid of a closed polyhedron (faces as
// vertex loops), by summing the tetrahedra each face triangle makes with the
// origin. False when it has no volume.
bool PolyhedronMass(const std::vector<btVector3>& points, const std::vector<std::vector<int>>& faces,
                    btVector3& inertia, btVector3& centroid, btScalar& volume)
{
    // Accumulates the signed volume, the first moments and the second moments (the integrals of
    // x_r·x_s) over all tetrahedra. Faces must be wound consistently for the signed pieces to sum
    // to the enclosed volume.
    double total = 0.0;
    double first[3] = {0, 0, 0};
    double second[3][3] = {};
    for (const auto& face : faces)
    {
        // Each face is fanned from its first vertex; a face with fewer than three vertices adds
        // nothing.
        for (size_t i = 1; i + 1 < face.size(); ++i)
        {
            const btVector3& a = points[face[0]];
            const btVector3& b = points[face[i]];
            const btVector3& c = points[face[i + 1]];
            // Signed volume of the tetrahedron (origin, a, b, c). Its centroid is (a+b+c)/4, and
            // its second moment is v/20 times the sum of the vertex products plus the product of
            // the vertex sums.
            const double v = double(a.dot(b.cross(c))) / 6.0;
            const btVector3 sum = a + b + c;
            total += v;
            for (int r = 0; r < 3; ++r)
            {
                first[r] += v * sum[r] / 4.0;
                for (int s = 0; s < 3; ++s)
                    second[r][s] += v / 20.0 *
                                    (double(a[r]) * a[s] + double(b[r]) * b[s] + double(c[r]) * c[s] +
                                     double(sum[r]) * sum[s]);
            }
        }
    }
    // Written as a negated comparison so that a NaN total also counts as having no volume.
    if (!(std::fabs(total) > 1e-12))
        return false;
    double centre[3];
    for (int r = 0; r < 3; ++r)
        centre[r] = first[r] / total;
    double moment[3];
    // Parallel axis theorem: the mean of x² about the origin, less the centroid squared, gives the
    // spread about the centroid.
    for (int r = 0; r < 3; ++r)
        moment[r] = second[r][r] / total - centre[r] * centre[r];
    // The moment about each axis is the sum of the spreads along the other two. For a unit cube
    // every spread is 1/12, so every moment is 1/6, which matches BoxInertia.
    inertia = btVector3(btScalar(moment[1] + moment[2]), btScalar(moment[0] + moment[2]),
                        btScalar(moment[0] + moment[1]));
    centroid = btVector3(btScalar(centre[0]), btScalar(centre[1]), btScalar(centre[2]));
    // If all faces are wound inward, every v is negative, but the ratios above are unchanged; only
    // the volume needs the absolute value.
    volume = btScalar(std::fabs(total));
    return true;
}

// Solid box per unit mass, from full edge lengths: size (1,2,3) gives (13/12, 10/12, 5/12).
btVector3 BoxInertia(const btVector3& size)
{
    const btVector3 s2 = size * size;
    return btVector3(s2.y() + s2.z(), s2.x() + s2.z(), s2.x() + s2.y()) / btScalar(12);
}

} // namespace

NewtonCollision::NewtonCollision(NewtonWorld* owner, Kind shapeKind) : world(owner), kind(shapeKind) {}

NewtonCollision::~NewtonCollision() = default;

// Only boxes and hulls carry faces, held in the user pointer that KeepClippingFaces sets.
const btConvexPolyhedron* NewtonCollision::ClippingFacesOf(const btCollisionShape& shape)
{
    const int type = shape.getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != CONVEX_HULL_SHAPE_PROXYTYPE)
        return nullptr;
    return static_cast<const btConvexPolyhedron*>(shape.getUserPointer());
}

// Does nothing without an outline (spheres and trees). At unit scale it points at the outline's
// shared faces and drops any stretched copy. Otherwise it rebuilds the stretched copy from the
// scaled points. The primitive must already exist, because its user pointer is set here.
void NewtonCollision::KeepClippingFaces()
{
    if (!m_outline)
        return;
    if (m_scale == btVector3(1, 1, 1))
    {
        m_stretchedFaces.reset();
        m_primitive->setUserPointer(const_cast<btConvexPolyhedron*>(&m_outline->clipping));
        return;
    }
    // As stretched: a modifier's faces follow its stretch.
    if (!m_stretchedFaces)
        m_stretchedFaces = std::make_unique<btConvexPolyhedron>();
    BuildClippingFaces(ScaledHullPoints(), m_outline->faces, *m_stretchedFaces);
    m_primitive->setUserPointer(m_stretchedFaces.get());
}

btCollisionShape* NewtonCollision::Primitive() const
{
    // A tree has no primitive of its own; its mesh's shape stands in.
    return m_tree ? m_tree->Shape() : m_primitive.get();
}

NewtonCollision* NewtonCollision::Share()
{
    // A cached collision can have zero holds and still be found; the world is asked to revive it
    // when its first new hold is taken.
    if (holds++ == 0)
        world->Revive(this);
    return this;
}

void NewtonCollision::KeepShared(const ShapeKey& key)
{
    // The kept iterator is what makes MassProperties, IsCentred and PrimitiveExtent use the
    // measures worked out once.
    m_sharedAs = world->shapes.KeepCollision(key, this);
}

NewtonCollision* NewtonCollision::CreateBox(NewtonWorld* world, const btVector3& size, const float* offset)
{
    // The lookup uses the raw size and offset and comes before the checks, so a cache hit returns
    // a collision that was already checked.
    const ShapeKey key(static_cast<int>(Kind::Box), size, nullptr, offset);
    if (NewtonCollision* same = world->shapes.FindCollision(key))
        return same->Share();
    auto collision = std::make_unique<NewtonCollision>(world, Kind::Box);
    // On failure the unique_ptr destroys the collision before the world ever sees it.
    if (!IsFiniteVector(size) || !ReadPlacement(offset, collision->m_placement))
        return nullptr;
    // Negative sizes count by their magnitude and each axis is clamped: (-1, 0, 0.5) becomes (1,
    // 0.002, 0.5).
    collision->m_size = size.absolute();
    collision->m_size.setMax(btVector3(kMinExtent, kMinExtent, kMinExtent));
    collision->m_primitive = MakeBox(collision->m_size, collision->m_scale);
    collision->m_outline = world->shapes.Box(collision->m_size);
    collision->KeepClippingFaces();
    world->AddCollision(collision.get());
    collision->KeepShared(key);
    return collision.release();
}

NewtonCollision* NewtonCollision::CreateSphere(NewtonWorld* world, const btVector3& radii,
                                               const float* offset)
{
    // The kind comes from the raw radii, so (1,-1,1) is an ellipsoid, although after the absolute
    // value it is built as a plain sphere.
    const bool round = radii.x() == radii.y() && radii.y() == radii.z();
    const Kind kind = round ? Kind::Sphere : Kind::Ellipsoid;
    const ShapeKey key(static_cast<int>(kind), radii, nullptr, offset);
    if (NewtonCollision* same = world->shapes.FindCollision(key))
        return same->Share();
    auto collision = std::make_unique<NewtonCollision>(world, kind);
    if (!IsFiniteVector(radii) || !ReadPlacement(offset, collision->m_placement))
        return nullptr;
    collision->m_size = radii.absolute();
    // Radii below the margin are raised to it.
    collision->m_size.setMax(btVector3(kMargin, kMargin, kMargin));
    collision->m_primitive = MakeRound(collision->m_size, collision->m_scale, false);
    world->AddCollision(collision.get());
    collision->KeepShared(key);
    return collision.release();
}

NewtonCollision* NewtonCollision::CreateHull(NewtonWorld* world, const std::vector<btVector3>& cloud,
                                             const float* offset)
{
    auto collision = std::make_unique<NewtonCollision>(world, Kind::Hull);
    if (cloud.empty() || !ReadPlacement(offset, collision->m_placement))
        return nullptr;
    for (const btVector3& point : cloud)
        if (!IsFiniteVector(point))
            return nullptr;
    collision->m_outline = world->shapes.Hull(cloud);
    if (!collision->m_outline)
        return nullptr;
    // The key names the outline object, so the hull has to be built before the lookup; on a hit
    // the new collision is discarded.
    const ShapeKey key(static_cast<int>(Kind::Hull), btVector3(0, 0, 0), collision->m_outline.get(), offset);
    if (NewtonCollision* same = world->shapes.FindCollision(key))
        return same->Share();
    collision->m_primitive = MakeHull(collision->m_outline->points, collision->m_scale);
    collision->KeepClippingFaces();
    world->AddCollision(collision.get());
    collision->KeepShared(key);
    return collision.release();
}

NewtonCollision* NewtonCollision::CreateModifier(NewtonWorld* world, const NewtonCollision& convex)
{
    // Trees and modifiers of modifiers are refused. A modifier is never cached, because its matrix
    // changes.
    if (!convex.IsConvex() || convex.isModifier)
        return nullptr;
    auto collision = std::make_unique<NewtonCollision>(world, convex.kind);
    collision->isModifier = true;
    collision->m_size = convex.m_size;
    collision->m_outline = convex.m_outline;
    collision->m_placement = convex.m_placement;
    switch (convex.kind)
    {
    case Kind::Box:
        collision->m_primitive = MakeBox(collision->m_size, collision->m_scale);
        break;
    case Kind::Sphere:
    case Kind::Ellipsoid:
        collision->m_primitive = MakeRound(collision->m_size, collision->m_scale, true);
        break;
    // Hull is the only convex kind left here.
    default:
        collision->m_primitive = MakeHull(collision->m_outline->points, collision->m_scale);
        break;
    }
    collision->KeepClippingFaces();
    world->AddCollision(collision.get());
    return collision.release();
}

NewtonCollision* NewtonCollision::CreateTree(NewtonWorld* world, std::unique_ptr<TreeMesh> mesh)
{
    auto collision = std::make_unique<NewtonCollision>(world, Kind::Tree);
    // A null mesh becomes an empty one, so a tree collision always has a mesh.
    collision->m_tree = mesh ? std::move(mesh)
                             : std::make_unique<TreeMesh>(std::vector<float>(), std::vector<int32_t>(),
                                                          std::vector<int32_t>());
    world->AddCollision(collision.get());
    return collision.release();
}

void NewtonCollision::BeginBuild()
{
    m_pendingSoup.clear();
    m_pendingAttributes.clear();
}

void NewtonCollision::AddFace(int vertexCount, const float* vertices, int strideInBytes, int attribute)
{
    // Faces are ignored on non-trees, with fewer than three vertices, with no data or a stride
    // shorter than three floats, or once the collected triangles plus this face's vertex count
    // would pass 4·2^24 (67,108,864).
    if (kind != Kind::Tree || vertexCount < 3 || !vertices || strideInBytes < int(3 * sizeof(float)) ||
        m_pendingAttributes.size() + vertexCount > 4 * size_t(1 << 24))
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(vertices);
    // The stride is in bytes, so vertices can sit inside larger records.
    auto vertex = [&](int i) { return reinterpret_cast<const float*>(bytes + size_t(i) * strideInBytes); };
    for (int i = 0; i < vertexCount; ++i)
        if (!NewtonMath::IsFinite(vertex(i), 3))
            return;
    // A polygon becomes a fan of triangles.
    for (int i = 1; i + 1 < vertexCount; ++i)
    {
        for (int corner : {0, i, i + 1})
            m_pendingSoup.insert(m_pendingSoup.end(), vertex(corner), vertex(corner) + 3);
        m_pendingAttributes.push_back(attribute);
    }
}

void NewtonCollision::EndBuild(bool optimise)
{
    if (kind != Kind::Tree)
        return;
    // The old mesh lives until this function returns, after NotifyUsers, so bodies still pointing
    // at its shape stay valid while they switch.
    std::unique_ptr<TreeMesh> old = std::move(m_tree);
    m_tree = TreeMesh::FromSoup(m_pendingSoup, m_pendingAttributes, optimise);
    m_pendingSoup.clear();
    m_pendingAttributes.clear();
    // Bodies still point at the old shape until they are told.
    NotifyUsers();
}

void NewtonCollision::SetModifierMatrix(const float* matrix)
{
    if (!isModifier || !matrix || !NewtonMath::IsFinite(matrix, 16))
        return;
    btVector3 scale;
    for (int row = 0; row < 3; ++row)
    {
        // Each row's stretch is the length of its first three entries: a row of (2,0,0) gives 2,
        // which is then clamped.
        const btScalar length = btVector3(matrix[row * 4], matrix[row * 4 + 1], matrix[row * 4 + 2]).length();
        scale[row] = NewtonMath::Clamp(length, kMinScale, kMaxScale, 1);
    }
    const btTransform placement = NewtonMath::ToTransform(matrix);
    // Set every step: the same matrix changes nothing.
    if (scale == m_scale && placement.getOrigin() == m_placement.getOrigin() &&
        placement.getBasis() == m_placement.getBasis())
        return;
    m_scale = scale;
    m_placement = placement;
    // A round primitive is a unit sphere, so its scaling carries the radii times the stretch
    // (radius 0.5 stretched 2 gives 1). Box and hull primitives already hold their size, so they
    // take the stretch alone.
    if (kind == Kind::Sphere || kind == Kind::Ellipsoid)
        m_primitive->setLocalScaling(m_size * m_scale);
    else
        m_primitive->setLocalScaling(m_scale);
    KeepClippingFaces();
    NotifyUsers();
}

void NewtonCollision::NotifyUsers()
{
    for (NewtonBody* body : users)
        body->RefreshShape();
}

btVector3 NewtonCollision::ScaledSize() const
{
    return m_size * m_scale;
}

std::vector<btVector3> NewtonCollision::ScaledHullPoints() const
{
    std::vector<btVector3> points;
    // Empty for spheres and trees, which have no outline.
    if (!m_outline)
        return points;
    points.reserve(m_outline->points.size());
    for (const btVector3& point : m_outline->points)
        points.push_back(point * m_scale);
    return points;
}

void NewtonCollision::MassProperties(btVector3& inertia, btVector3& centroid, btScalar& volume) const
{
    // Collisions that are not cached work out their measures again on every call.
    if (!m_sharedAs)
    {
        WorkOutMassProperties(inertia, centroid, volume);
        return;
    }
    const SMeasures& measures = SharedMeasures();
    inertia = measures.inertia;
    centroid = measures.centroid;
    volume = measures.volume;
}

bool NewtonCollision::IsCentred() const
{
    return m_sharedAs ? SharedMeasures().centred : NewtonMath::IsIdentity(m_placement);
}

void NewtonCollision::PrimitiveExtent(btScalar& thickness, btScalar& reach) const
{
    if (!m_sharedAs)
    {
        MeasureExtent(*Primitive(), thickness, reach);
        return;
    }
    thickness = SharedMeasures().thickness;
    reach = SharedMeasures().reach;
}

void NewtonCollision::MeasureExtent(const btCollisionShape& shape, btScalar& thickness, btScalar& reach)
{
    btVector3 low;
    btVector3 high;
    // Bullet's bounds include the margin. The thickness is the shortest side, floored at 0.
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 size = high - low;
    thickness = std::max(btScalar(0), size[size.minAxis()]);
    // The sphere around that box, as Bullet's bounding sphere is.
    const btVector3 centre = (low + high) * btScalar(0.5);
    // The distance to the box's centre plus half its diagonal: a centred 2×4×4 box reaches 0 + 6/2
    // = 3.
    reach = centre.length() + size.length() * btScalar(0.5);
}

const NewtonCollision::SMeasures& NewtonCollision::SharedMeasures() const
{
    // Worked out on the first request and kept in the mutable optional, because a cached
    // collision's geometry never changes.
    if (!m_sharedMeasures)
    {
        SMeasures measures;
        measures.centred = NewtonMath::IsIdentity(m_placement);
        MeasureExtent(*Primitive(), measures.thickness, measures.reach);
        WorkOutMassProperties(measures.inertia, measures.centroid, measures.volume);
        m_sharedMeasures = measures;
    }
    return *m_sharedMeasures;
}

void NewtonCollision::WorkOutMassProperties(btVector3& inertia, btVector3& centroid, btScalar& volume) const
{
    btVector3 local(0, 0, 0);
    btVector3 localCentroid(0, 0, 0);
    // A tree leaves the inertia and volume at zero, with its centroid at the placement's origin.
    volume = 0;
    switch (kind)
    {
    case Kind::Box:
    {
        const btVector3 size = ScaledSize();
        local = BoxInertia(size);
        volume = size.x() * size.y() * size.z();
        break;
    }
    case Kind::Sphere:
    case Kind::Ellipsoid:
    {
        const btVector3 r2 = ScaledSize() * ScaledSize();
        // Solid ellipsoid per unit mass: each moment is a fifth of the sum of the other two radii
        // squared.
        local = btVector3(r2.y() + r2.z(), r2.x() + r2.z(), r2.x() + r2.y()) * btScalar(0.2);
        const btVector3 r = ScaledSize();
        volume = btScalar(4.0 / 3.0 * M_PI) * r.x() * r.y() * r.z();
        break;
    }
    case Kind::Hull:
    {
        const std::vector<btVector3> points = ScaledHullPoints();
        if (!PolyhedronMass(points, m_outline->faces, local, localCentroid, volume))
        {
            // A flat hull: the inertia of its bounding box, no volume.
            btVector3 low = points[0];
            btVector3 high = points[0];
            for (const btVector3& point : points)
            {
                low.setMin(point);
                high.setMax(point);
            }
            local = BoxInertia(high - low);
            localCentroid = (low + high) * btScalar(0.5);
            volume = 0;
        }
        break;
    }
    case Kind::Tree:
        break;
    }
    // Principal moments turned into the collision's frame; the products of
    // inertia a turned placement brings are dropped.
    const btMatrix3x3& basis = m_placement.getBasis();
    // Each entry is the diagonal of R·diag(local)·Rᵀ, the sum of R_ik²·local_k; a quarter turn
    // about z swaps the x and y moments.
    for (int i = 0; i < 3; ++i)
    {
        btScalar sum = 0;
        for (int k = 0; k < 3; ++k)
            sum += basis[i][k] * basis[i][k] * local[k];
        inertia[i] = sum;
    }
    // The centroid moves with the placement into the collision's frame.
    centroid = m_placement * localCentroid;
}

void NewtonCollision::ForEachPolygon(
    const std::function<void(int count, const btVector3* points, int faceId)>& visit) const
{
    btVector3 face[4];
    switch (kind)
    {
    case Kind::Box:
    {
        // Half extents, because the faces lie at plus and minus half the size.
        const btVector3 half = ScaledSize() * btScalar(0.5);
        // Per axis, the two faces; corners go round each face.
        for (int axis = 0; axis < 3; ++axis)
        {
            // For axis 0 the face spans y and z; for axis 1, z and x; for axis 2, x and y. This
            // gives six quads in all.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            for (btScalar side : {btScalar(-1), btScalar(1)})
            {
                const btScalar corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (int c = 0; c < 4; ++c)
                {
                    btVector3 point;
                    point[axis] = side * half[axis];
                    point[u] = corners[c][0] * half[u];
                    point[v] = corners[c][1] * half[v];
                    face[c] = m_placement * point;
                }
                visit(4, face, 0);
            }
        }
        break;
    }
    case Kind::Sphere:
    case Kind::Ellipsoid:
    {
        const btVector3 radii = ScaledSize();
        // Eight bands from pole to pole, with y as the polar axis, each cut into twelve segments:
        // 96 quads. Quads at the poles have two corners that coincide, and segment 12 closes the
        // band onto segment 0.
        constexpr int kRings = 8;
        constexpr int kSegments = 12;
        auto point = [&](int ring, int segment)
        {
            const double theta = M_PI * ring / kRings;
            const double phi = 2 * M_PI * segment / kSegments;
            const btVector3 unit(btScalar(std::sin(theta) * std::cos(phi)), btScalar(std::cos(theta)),
                                 btScalar(std::sin(theta) * std::sin(phi)));
            return m_placement * (unit * radii);
        };
        for (int ring = 0; ring < kRings; ++ring)
            for (int segment = 0; segment < kSegments; ++segment)
            {
                face[0] = point(ring, segment);
                face[1] = point(ring + 1, segment);
                face[2] = point(ring + 1, segment + 1);
                face[3] = point(ring, segment + 1);
                visit(4, face, 0);
            }
        break;
    }
    case Kind::Hull:
    {
        // Every outline face becomes one polygon with its vertices placed in the collision's
        // frame; a face with no indices is skipped.
        const std::vector<btVector3> points = ScaledHullPoints();
        std::vector<btVector3> polygon;
        for (const auto& indices : m_outline->faces)
        {
            polygon.clear();
            for (int index : indices)
                polygon.push_back(m_placement * points[index]);
            if (!polygon.empty())
                visit(static_cast<int>(polygon.size()), polygon.data(), 0);
        }
        break;
    }
    case Kind::Tree:
        // Triangles go out as the mesh gives them, each with its attribute as the face id; every
        // other kind reports 0.
        for (int t = 0; t < m_tree->TriangleCount(); ++t)
        {
            m_tree->Triangle(t, face);
            visit(3, face, m_tree->Attribute(t));
        }
        break;
    }
}

int NewtonCollision::CollisionId(int triangleIndex) const
{
    return kind == Kind::Tree ? m_tree->Attribute(triangleIndex) : 0;
}
