/*
 * Gives tests a complete entity that has no graphical or sonic part: it acts as its own physical
 * part and keeps its mesh as a triangle list in its own frame. SetBox or SetGround fill that list,
 * and GetFaces, GetVertices and the bounds getters read from it, with Bounds working out an
 * axis-aligned size and centre from every vertex. The position and rotation setters store the
 * value and also pass it to the physical base. OnBodyMoved stores what the body reports without
 * passing it back. The public counters moves and updates let a test see how often body feedback
 * and UpdateParts arrived.
 */
#pragma once

// A physical part joined into a whole entity for tests and benchmarks,
// where no managed entity of the world is needed: the rest of the entity
// interface, with a mesh of its own instead of a graphical part.

#include "core/io/DataBag.h"
#include "core/io/Uuid.h"
#include "physics/PhysicalEntity.h"

#include <algorithm>
#include <string>
#include <vector>

// An entity whose mesh is a list of triangles in its own frame (a box by
// default). It keeps id, name, placement and flags and hands placement on
// to its physical part the way the world's managed entity does; a moved body
// writes back into it.
class CPhysicalTestEntity : public CPhysicalEntity
{
public:
    explicit CPhysicalTestEntity(const std::string& id = std::string())
    {
        // With an empty id, m_id stays as CUuid constructs it, and the mesh always starts as a
        // unit box around the origin.
        if (!id.empty())
            m_id.SetId(id);
        SetBox(CVector(1.0f, 1.0f, 1.0f));
    }

    // The mesh: a box of the size around the centre, or a square of the
    // half-size in a plane y = height (two triangles).
    void SetBox(const CVector& size, const CVector& centre = CVector())
    {
        // Any earlier mesh, including a ground square, is replaced rather than added to.
        triangles.clear();
        const CVector h(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
        // Bit 0 of the index picks the x sign, bit 1 the y sign and bit 2 the z sign. For example,
        // with size (2,4,6) and centre 0, h is (1,2,3) and corner 5 is (1,-2,3).
        auto corner = [&](int i)
        {
            return CVector(centre.x + (i & 1 ? h.x : -h.x), centre.y + (i & 2 ? h.y : -h.y),
                           centre.z + (i & 4 ? h.z : -h.z));
        };
        const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        // Each of the six quads splits along its 0-2 diagonal into two triangles, so a box always
        // holds 12 triangles.
        for (const auto& quad : quads)
        {
            triangles.push_back({corner(quad[0]), corner(quad[1]), corner(quad[2])});
            triangles.push_back({corner(quad[0]), corner(quad[2]), corner(quad[3])});
        }
    }
    void SetGround(float halfSize, float height = 0.0f)
    {
        const float e = halfSize;
        const float h = height;
        // Both triangles lie at y = height and together span -halfSize to halfSize in x and z, so
        // Bounds later gives a size of zero in y.
        triangles = {{CVector(-e, h, -e), CVector(-e, h, e), CVector(e, h, e)},
                     {CVector(-e, h, -e), CVector(e, h, e), CVector(e, h, -e)}};
    }

    // Body feedback.
    void OnBodyMoved(const CVector& position, const CVector& rotation, const CVector&) override
    {
        // Only the fields are set, not CPhysicalEntity::SetPosition or SetRotation, so the
        // reported placement is not pushed back into the body. The third vector is ignored.
        m_position = position;
        m_rotation = rotation;
        ++moves;
    }

    uint32_t GetTypeId() const override { return Misc::World::kTypeIdUnit; }
    const char* GetId() const override { return m_id.GetId().data(); }
    void SetId(const char* id) override { m_id.SetId(id); }
    void NewId() override { m_id.NewId(); }
    const std::wstring& GetName() const override { return m_name; }
    void SetName(const std::wstring& name) override { m_name = name; }
    const CVector& GetPosition() const override { return m_position; }
    void SetPosition(const CVector& position) override
    {
        m_position = position;
        // The field is set before the base call, so GetPosition already returns the new value
        // while the base applies it.
        CPhysicalEntity::SetPosition(position);
    }
    const CVector& GetRotation() const override { return m_rotation; }
    void SetRotation(const CVector& rotation) override
    {
        m_rotation = rotation;
        CPhysicalEntity::SetRotation(rotation);
    }
    const CVector& GetFrontVector() const override { return m_front; }
    const CVector& GetUpVector() const override { return m_up; }
    const CVector& GetScale() const override { return m_scale; }
    void SetScale(const CVector& scale) override
    {
        // The scale is stored before Refresh runs, so anything that reads it through GetScale sees
        // the new value.
        m_scale = scale;
        Refresh();
    }
    const std::wstring& GetScript() const override { return m_script; }
    void SetScript(const std::wstring& script) override { m_script = script; }
    void SetFlags(uint32_t flags) override
    {
        m_flags = flags;
        // The flags are kept for GetFlags and also passed on as debug flags.
        SetDebugFlags(flags);
    }
    uint32_t GetFlags() const override { return m_flags; }
    CDataBag& GetData() override { return m_data; }
    const CDataBag& GetData() const override { return m_data; }
    bool UpdateParts() override
    {
        // Counts each call, then applies properties, and always reports success.
        ++updates;
        ApplyProperties();
        return true;
    }
    CPhysicalEntity* GetPhysicalPart() override { return this; }
    Graphics::Scene::CGraphicalEntity* GetGraphicalPart() override { return nullptr; }
    CSonicEntity* GetSonicPart() override { return nullptr; }

    // The last two arguments are ignored. The faces are a copy of triangles, and the bounds are
    // local: unscaled and unmoved.
    uint32_t GetFaces(std::vector<Misc::World::CTriangle>& faces, CVector& collisionSize,
                      CVector& collisionCentre, float, uint32_t) override
    {
        faces = triangles;
        Bounds(collisionSize, collisionCentre);
        return static_cast<uint32_t>(faces.size());
    }
    uint32_t GetVertices(std::vector<CVector>& vertices, CVector& collisionSize,
                         CVector& collisionCentre) override
    {
        // Corners shared between triangles are repeated, so the default box yields 36 vertices.
        vertices.clear();
        vertices.reserve(triangles.size() * 3);
        for (const auto& triangle : triangles)
            vertices.insert(vertices.end(), triangle.begin(), triangle.end());
        Bounds(collisionSize, collisionCentre);
        return static_cast<uint32_t>(vertices.size());
    }
    void GetLocalBounds(CVector& collisionSize, CVector& collisionCentre) override
    {
        Bounds(collisionSize, collisionCentre);
    }
    void GetBoundingBox(CVector& minimum, CVector& maximum) override
    {
        CVector size;
        CVector centre;
        Bounds(size, centre);
        // Only the position offsets the local bounds; rotation and scale are not applied. For
        // example, the default box at (5,0,0) gives a minimum of (4.5,-0.5,-0.5) and a maximum of
        // (5.5,0.5,0.5).
        minimum = CVector(m_position.x + centre.x - size.x * 0.5f, m_position.y + centre.y - size.y * 0.5f,
                          m_position.z + centre.z - size.z * 0.5f);
        maximum = CVector(minimum.x + size.x, minimum.y + size.y, minimum.z + size.z);
    }
    void GetAbsolutePosition(CVector& position) override { position = m_position; }
    void GetAbsoluteRotation(CVector& rotation) override { rotation = m_rotation; }
    void GetAbsoluteScale(CVector& scale) override { scale = m_scale; }

    void Clear() override { CPhysicalEntity::Clear(); }
    bool Write(Misc::Serialization::IArchive& archive) override { return CPhysicalEntity::Write(archive); }
    void Read(Misc::Serialization::IArchive& archive) override { CPhysicalEntity::Read(archive); }

    // Public so that tests can edit the mesh directly. The getters read it on each call.
    std::vector<Misc::World::CTriangle> triangles;
    int moves = 0;
    int updates = 0;

private:
    void Bounds(CVector& size, CVector& centre) const
    {
        // An empty mesh reports zero size and centre instead of seeding from a missing vertex.
        if (triangles.empty())
        {
            size = centre = CVector();
            return;
        }
        CVector low = triangles[0][0];
        CVector high = low;
        for (const auto& triangle : triangles)
            for (const CVector& v : triangle)
            {
                low = CVector(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
                high = CVector(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
            }
        // For example, SetGround(3, 2) gives low (-3,2,-3) and high (3,2,3), so the size is
        // (6,0,6) and the centre is (0,2,0).
        size = CVector(high.x - low.x, high.y - low.y, high.z - low.z);
        centre = CVector((high.x + low.x) * 0.5f, (high.y + low.y) * 0.5f, (high.z + low.z) * 0.5f);
    }

    CUuid m_id;
    std::wstring m_name{L"test entity"};
    CVector m_position;
    CVector m_rotation;
    // No setter changes the front and up vectors, so they do not follow the rotation.
    CVector m_front{0.0f, 0.0f, 1.0f};
    CVector m_up{0.0f, 1.0f, 0.0f};
    CVector m_scale{1.0f, 1.0f, 1.0f};
    std::wstring m_script;
    uint32_t m_flags = 0;
    CDataBag m_data;
};
