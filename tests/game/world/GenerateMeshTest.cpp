#include "game/world/GenerateMesh.h"

#include "game/GameTestSupport.h"
#include "game/world/ConvexDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

VuArray<VuVec2> outlineOf(std::vector<VuVec2> const& points)
{
    VuArray<VuVec2> a;
    for (VuVec2 const& p : points)
        a.add(p);
    return a;
}

const std::vector<VuVec2> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<VuVec2> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

void expectNear(VuVec2 a, VuVec2 b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

// Parallel arrays, whole triangles, indices in range, unit normals.
void expectWellFormed(Mesh const& m)
{
    ASSERT_EQ(m.normals.getCount(), m.positions.getCount());
    ASSERT_EQ(m.texCoords.getCount(), m.positions.getCount());
    ASSERT_EQ(m.indices.getCount() % 3, 0);
    for (int i = 0; i < m.indices.getCount(); i++)
    {
        ASSERT_GE(m.indices[i], 0);
        ASSERT_LT(m.indices[i], m.positions.getCount());
    }
    for (int i = 0; i < m.normals.getCount(); i++)
    {
        EXPECT_NEAR(m.normals[i].length(), 1.0f, 1e-4f) << i;
        EXPECT_TRUE(std::isfinite(m.positions[i].x) && std::isfinite(m.positions[i].y));
    }
}

TEST(GenerateMesh, ExpandMovesCornersAlongTheirBisectors)
{
    VuArray<VuVec2> square = outlineOf(kSquare);
    VuArray<VuVec2> out;
    VuArray<int> map;
    Expand(square, out, map, -0.1f, 0.0f, false);
    ASSERT_EQ(out.getCount(), 4);
    ASSERT_EQ(map.getCount(), 4);
    expectNear(out[0], {0.9293f, 0.0707f});
    expectNear(out[1], {0.9293f, 0.9293f});
    expectNear(out[2], {0.0707f, 0.9293f});
    expectNear(out[3], {0.0707f, 0.0707f});
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 2);
    EXPECT_EQ(map[2], 3);
    EXPECT_EQ(map[3], 0);

    VuArray<VuVec2> chamfered;
    VuArray<int> chamferMap;
    Expand(square, chamfered, chamferMap, 0.1f, 0.0f, true);
    ASSERT_EQ(chamfered.getCount(), 8);
    VuVec2 p(1.0707f, -0.0707f);
    expectNear(chamfered[0], p + VuVec2(-0.1f, 0));
    expectNear(chamfered[1], p + VuVec2(0, 0.1f));
    EXPECT_EQ(chamferMap[0], 1);
    EXPECT_EQ(chamferMap[1], 1);
    EXPECT_EQ(chamferMap[7], 0);
}

TEST(GenerateMesh, ExpandDropsPointsThatRunBackwards)
{
    // A corner cut by an edge shorter than the inset: the two offset points
    // of the cut would swap places, and the second is dropped.
    VuArray<VuVec2> notch = outlineOf({{0, 0}, {1, 0}, {1, 0.95f}, {0.95f, 1}, {0, 1}});
    VuArray<VuVec2> out;
    VuArray<int> map;
    Expand(notch, out, map, -0.1f, 0.0f, false);
    EXPECT_EQ(out.getCount(), notch.getCount() - 1);
    EXPECT_EQ(map.getCount(), out.getCount());

    // Repeated points and a single point give finite results.
    VuArray<VuVec2> repeated = outlineOf({{0, 0}, {0, 0}, {1, 0}, {1, 1}});
    VuArray<VuVec2> r;
    VuArray<int> rm;
    Expand(repeated, r, rm, 0.1f, 0.0f, true);
    for (VuVec2 const& q : r)
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST(GenerateMesh, FlatFaceOfAConvexOutline)
{
    for (int k : {3, 4, 7, 32})
    {
        std::vector<VuVec2> ngon;
        for (int i = 0; i < k; i++)
            ngon.push_back({cosf(6.2831855f / k * i), sinf(6.2831855f / k * i)});
        Mesh m;
        GenerateMesh(outlineOf(ngon), m, 0, 0.0f, 0.25f, 0.5f);
        expectWellFormed(m);
        ASSERT_EQ(m.positions.getCount(), 3 * (k - 2)) << k;
        EXPECT_EQ(m.indices.getCount(), 3 * (k - 2));
        for (int i = 0; i < m.positions.getCount(); i++)
        {
            EXPECT_EQ(m.positions[i].z, 0.25f);
            EXPECT_FLOAT_EQ(m.normals[i].z, 1.0f);
            EXPECT_EQ(m.texCoords[i].x, m.positions[i].x);
            EXPECT_EQ(m.texCoords[i].y, m.positions[i].y);
            EXPECT_EQ(m.indices[i], i);
        }
    }
}

struct SlabLayers
{
    int front = 0;
    int ring1 = 0;
    int ring2 = 0;
    int back = 0;
};

TEST(GenerateMesh, BevelledSlabOfASquare)
{
    const float frontZ = -0.01f, backZ = 0.01f, bevel = 0.015f;
    Mesh m;
    GenerateMesh(outlineOf(kSquare), m, 2, bevel, frontZ, backZ);
    expectWellFormed(m);

    // Front 2 triangles; rings of 8 and 16 points, each strip going once
    // round both rings plus the repeated first triangle; 16 walls of two.
    const int front = 6, strip1 = 3 * (4 + 8 + 1), strip2 = 3 * (8 + 16 + 1), walls = 16 * 4;
    ASSERT_EQ(m.positions.getCount(), front + strip1 + strip2 + walls);
    EXPECT_EQ(m.indices.getCount(), front + strip1 + strip2 + 16 * 6);

    const float z1 = frontZ + bevel * (1.0f - cosf(0.7853975f));
    const float z2 = frontZ + bevel * (1.0f - cosf(1.570795f));
    EXPECT_NEAR(z2, 0.005f, 1e-5f);
    std::set<float> depths;
    for (VuVec3 const& p : m.positions)
        depths.insert(p.z);
    ASSERT_EQ(depths.size(), 4u);
    auto it = depths.begin();
    EXPECT_FLOAT_EQ(*it++, frontZ);
    EXPECT_FLOAT_EQ(*it++, z1);
    EXPECT_FLOAT_EQ(*it++, z2);
    EXPECT_FLOAT_EQ(*it++, backZ);

    // Front face: inset by 0.8 bevel along the bisectors, facing +z,
    // textured by position.
    for (int i = 0; i < front; i++)
    {
        EXPECT_FLOAT_EQ(m.normals[i].z, 1.0f);
        EXPECT_NEAR(std::min(m.positions[i].x, 1 - m.positions[i].x), 0.012f / sqrtf(2.0f), 1e-5f);
        EXPECT_EQ(m.texCoords[i].x, m.positions[i].x);
    }

    // Bevel and walls face into the outline: the normal's x-y part points
    // towards the middle of the square.
    for (int i = front; i < m.positions.getCount(); i++)
    {
        VuVec3 n = m.normals[i];
        VuVec2 toMiddle(0.5f - m.positions[i].x, 0.5f - m.positions[i].y);
        EXPECT_GT(n.x * toMiddle.x + n.y * toMiddle.y, 0.0f) << i;
    }

    // The last ring lies 0.2 bevel outside the outline; the walls hang from it.
    int wall0 = front + strip1 + strip2;
    float maxX = 0;
    for (int i = wall0; i < m.positions.getCount(); i++)
    {
        maxX = std::max(maxX, m.positions[i].x);
        EXPECT_EQ(m.normals[i].z, 0.0f);
    }
    EXPECT_GT(maxX, 1.0f);
    EXPECT_LT(maxX, 1.0f + 0.2f * bevel * 1.5f);

    // Wall texture: the top follows the ring, the low edge lies h inwards
    // (h = ring depth - back depth is negative), and runs on at corners.
    float h = z2 - backZ;
    for (int w = 0; w < 16; w++)
    {
        int b = wall0 + 4 * w;
        VuVec3 p = m.positions[b], q = m.positions[b + 1];
        EXPECT_EQ(m.texCoords[b].x, p.x);
        EXPECT_EQ(m.texCoords[b + 1].y, q.y);
        VuVec2 d(q.x - p.x, q.y - p.y);
        if (d.length() == 0.0f)
            continue;
        VuVec2 nl = VuVec2(-d.y, d.x) / d.length();
        expectNear(m.texCoords[b + 3], VuVec2(q.x, q.y) - nl * h, 1e-6f);
        if (w > 0)
        {
            EXPECT_EQ(m.texCoords[b + 2].x, m.texCoords[b - 1].x);
            EXPECT_EQ(m.texCoords[b + 2].y, m.texCoords[b - 1].y);
        }
    }
}

TEST(GenerateMesh, ConcaveOutlineGetsAWholeFrontFace)
{
    Mesh m;
    GenerateMesh(outlineOf(kL), m, 2, 0.015f, -0.01f, 0.01f);
    expectWellFormed(m);

    // Front triangles are the decomposition of the inset L, all facing +z;
    // their area is that of the inset outline.
    VuArray<VuVec2> inset;
    VuArray<int> unused;
    Expand(outlineOf(kL), inset, unused, -0.012f, 0.0f, false);
    double insetArea = 0.0;
    for (int i = 0; i < inset.getCount(); i++)
    {
        VuVec2 a = inset[i], b = inset[(i + 1) % inset.getCount()];
        insetArea += 0.5 * ((double)a.x * b.y - (double)b.x * a.y);
    }
    double frontArea = 0.0;
    int t = 0;
    for (; t < m.indices.getCount(); t += 3)
    {
        VuVec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        if (a.z != -0.01f || b.z != -0.01f || c.z != -0.01f)
            break;
        EXPECT_FLOAT_EQ(m.normals[m.indices[t]].z, 1.0f);
        frontArea += 0.5 * ((double)(b.x - a.x) * (c.y - a.y) - (double)(c.x - a.x) * (b.y - a.y));
    }
    EXPECT_GT(t, 0);
    EXPECT_NEAR(frontArea, insetArea, 1e-4);

    // Walls, the inner corner's included, face into the L: each wall's
    // normal is the inward normal of its ring edge.
    const float bevel = 0.015f;
    VuArray<VuVec2> ring1, ring2;
    VuArray<int> map1, map2;
    float off1 = bevel * sinf(0.7853975f), off2 = bevel * sinf(1.570795f);
    Expand(inset, ring1, map1, off1, 0.0f, true);
    Expand(ring1, ring2, map2, off2 - off1, 0.0f, true);
    int n = ring2.getCount();
    ASSERT_GT(n, 12);
    int wall0 = m.positions.getCount() - 4 * n;
    for (int w = 0; w < n; w++)
    {
        VuVec2 p = ring2[w], q = ring2[(w + 1) % n];
        VuVec3 top = m.positions[wall0 + 4 * w];
        EXPECT_EQ(top.x, p.x);
        EXPECT_EQ(top.y, p.y);
        VuVec2 d = q - p;
        if (d.length() < 1e-6f)
            continue;
        VuVec2 inward = VuVec2(-d.y, d.x) / d.length();
        VuVec3 normal = m.normals[wall0 + 4 * w];
        EXPECT_NEAR(normal.x, inward.x, 1e-3f) << w;
        EXPECT_NEAR(normal.y, inward.y, 1e-3f) << w;
        EXPECT_NEAR(normal.z, 0.0f, 1e-6f);
    }
}

TEST(GenerateMesh, AppendsToWhatIsThere)
{
    Mesh m;
    GenerateMesh(outlineOf(kSquare), m, 2, 0.015f, -0.01f, 0.01f);
    int positions = m.positions.getCount();
    int indices = m.indices.getCount();
    GenerateMesh(outlineOf(kSquare), m, 2, 0.015f, -0.01f, 0.01f);
    expectWellFormed(m);
    EXPECT_EQ(m.positions.getCount(), 2 * positions);
    EXPECT_EQ(m.indices.getCount(), 2 * indices);
    EXPECT_EQ(m.indices[indices], positions);

    Mesh empty;
    GenerateMesh(VuArray<VuVec2>(), empty, 2, 0.015f, -0.01f, 0.01f);
    EXPECT_EQ(empty.positions.getCount(), 0);
    EXPECT_EQ(empty.indices.getCount(), 0);
}

TEST(GenerateMesh, DegenerateOutlinesGiveAWellFormedMesh)
{
    std::vector<std::vector<VuVec2>> cases = {
        {{0, 0}},
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 0}, {2, 0}},
        {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}},
        {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}},   // eaten by the inset
        {{0, 1}, {1, 1}, {1, 0}, {0, 0}},                       // clockwise
        {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}},   // touching itself
    };
    for (auto const& c : cases)
    {
        Mesh m;
        GenerateMesh(outlineOf(c), m, 2, 0.015f, -0.01f, 0.01f);
        SCOPED_TRACE(c.size());
        expectWellFormed(m);
        Mesh hidden;
        GenerateMesh(outlineOf(c), hidden, 0, 0.0f, 0.0f, 0.0f);
        expectWellFormed(hidden);
    }
}

TEST(GenerateMesh, StaysWithinSixteenBitIndices)
{
    // A mesh that is nearly full already takes only what still fits.
    Mesh m;
    m.positions.resize(kMaxMeshVertices - 100);
    m.texCoords.resize(kMaxMeshVertices - 100);
    gametest::LogCapture log;
    GenerateMesh(outlineOf(kSquare), m, 2, 0.015f, -0.01f, 0.01f);
    EXPECT_LE(m.positions.getCount(), kMaxMeshVertices);
    EXPECT_GT(m.positions.getCount(), kMaxMeshVertices - 100);   // the front face and a strip fit
    EXPECT_EQ(m.normals.getCount(), m.positions.getCount());
    EXPECT_NE(log.all().find("would exceed the vertex limit"), std::string::npos);
}

} // namespace

// Cross products of coordinates this large overflow a float; the normals
// must still come out as unit vectors, never NaN.
TEST(GenerateMesh, FarOutCoordinatesStillGiveUnitNormals)
{
    VuArray<VuVec2> outline = outlineOf({{1e19f, 1e19f}, {-1e19f, 1e19f}, {0.0f, -1e19f}});
    Mesh mesh;
    GenerateMesh(outline, mesh, 2, 0.015f, -0.01f, 0.01f);
    ASSERT_GT(mesh.normals.getCount(), 0);
    for (int i = 0; i < mesh.normals.getCount(); i++)
    {
        VuVec3 n = mesh.normals[i];
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << i;
        EXPECT_NEAR(n.length(), 1.0f, 1e-4f) << i;
    }
}
