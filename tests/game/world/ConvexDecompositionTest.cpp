#include "game/world/ConvexDecomposition.h"

#include "game/GameTestSupport.h"

#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

struct Pt
{
    float x;
    float y;
};
using Outline = std::vector<Pt>;

b2Polygon polygonOf(Outline const& o)
{
    std::vector<float> xs, ys;
    for (Pt const& p : o)
    {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return b2Polygon(xs.data(), ys.data(), (int)o.size());
}

double signedArea(float const* xs, float const* ys, int n)
{
    double a = 0.0;
    for (int i = 0; i < n; i++)
    {
        int k = (i + 1) % n;
        a += (double)xs[i] * ys[k] - (double)xs[k] * ys[i];
    }
    return 0.5 * a;
}

double signedArea(Outline const& o)
{
    double a = 0.0;
    for (size_t i = 0; i < o.size(); i++)
    {
        Pt const& p = o[i];
        Pt const& q = o[(i + 1) % o.size()];
        a += (double)p.x * q.y - (double)q.x * p.y;
    }
    return 0.5 * a;
}

bool hasCorner(b2Polygon const& p, float x, float y)
{
    for (int i = 0; i < p.count; i++)
        if (p.xs[i] == x && p.ys[i] == y)
            return true;
    return false;
}

bool fromOutline(Outline const& o, float x, float y)
{
    for (Pt const& p : o)
        if (p.x == x && p.y == y)
            return true;
    return false;
}

// Counter-clockwise and convex: no corner turns right.
bool convexCcw(b2Polygon const& p)
{
    for (int i = 0; i < p.count; i++)
    {
        int l = (i + p.count - 1) % p.count;
        int u = (i + 1) % p.count;
        double cross = ((double)p.xs[i] - p.xs[l]) * ((double)p.ys[u] - p.ys[i]) -
                       ((double)p.xs[u] - p.xs[i]) * ((double)p.ys[i] - p.ys[l]);
        if (cross < -1e-9)
            return false;
    }
    return signedArea(p.xs, p.ys, p.count) > 0.0;
}

struct Decomposition
{
    int found = 0;
    std::vector<b2Polygon> pieces;
};

Decomposition decompose(Outline const& o, int maxPolys = 64)
{
    b2Polygon input = polygonOf(o);
    std::vector<b2Polygon> results(maxPolys);
    Decomposition d;
    d.found = DecomposeConvex(&input, results.data(), maxPolys);
    for (int i = 0; i < d.found && i < maxPolys; i++)
        d.pieces.push_back(results[i]);
    return d;
}

// Every piece must go into the physics library as it is: its polygon
// builder asserts (and the assertions are on) on degenerate input.
void expectPhysicsAccepts(b2Polygon const& p)
{
    ASSERT_LE(p.count, b2_maxPolygonVertices);
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < p.count; i++)
        v[i].Set(p.xs[i], p.ys[i]);
    b2PolygonShape shape;
    shape.Set(v, p.count);
    EXPECT_GE(shape.m_count, 3);
}

// Pieces that are convex, counter-clockwise, made of outline coordinates,
// small enough for the physics library, and that together cover the outline.
void expectSoundCover(Outline const& o, Decomposition const& d, double areaTolerance = 1e-5)
{
    ASSERT_GT(d.found, 0);
    double sum = 0.0;
    for (b2Polygon const& p : d.pieces)
    {
        EXPECT_GE(p.count, 3);
        EXPECT_LE(p.count, kMaxPieceVertices);
        EXPECT_TRUE(convexCcw(p));
        for (int i = 0; i < p.count; i++)
            EXPECT_TRUE(fromOutline(o, p.xs[i], p.ys[i])) << p.xs[i] << ", " << p.ys[i];
        expectPhysicsAccepts(p);
        sum += signedArea(p.xs, p.ys, p.count);
    }
    // Merging vertices that turn by less than 2 degrees trims thin slivers
    // off; pieces never overlap, so they never cover more than the outline.
    double area = std::fabs(signedArea(o));
    EXPECT_LE(sum, area * (1.0 + 1e-5) + 1e-9);
    EXPECT_GE(sum, area * (1.0 - areaTolerance) - 1e-9);
}

Outline reversed(Outline o)
{
    return Outline(o.rbegin(), o.rend());
}

const Outline kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Outline kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
const Outline kU = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST(ConvexDecomposition, SquareStaysOnePieceInEitherOrientation)
{
    for (Outline const& o : {kSquare, reversed(kSquare)})
    {
        Decomposition d = decompose(o);
        ASSERT_EQ(d.found, 1);
        ASSERT_EQ(d.pieces[0].count, 4);
        EXPECT_GT(signedArea(d.pieces[0].xs, d.pieces[0].ys, 4), 0.0);
        for (Pt const& p : kSquare)
            EXPECT_TRUE(hasCorner(d.pieces[0], p.x, p.y));
    }
}

TEST(ConvexDecomposition, ConcaveOutlinesSplitIntoConvexPiecesCoveringThem)
{
    Decomposition l = decompose(kL);
    ASSERT_EQ(l.found, 2);
    EXPECT_EQ(l.pieces[0].count, 4);
    EXPECT_EQ(l.pieces[1].count, 4);
    expectSoundCover(kL, l);

    for (Outline const& o : {kU, reversed(kU), reversed(kL)})
    {
        Decomposition d = decompose(o);
        EXPECT_GE(d.found, 2);
        expectSoundCover(o, d);
    }
}

TEST(ConvexDecomposition, StraightVerticesAreMergedAway)
{
    Outline withMidpoint = {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}};
    Decomposition d = decompose(withMidpoint);
    ASSERT_EQ(d.found, 1);
    EXPECT_EQ(d.pieces[0].count, 4);
    EXPECT_FALSE(hasCorner(d.pieces[0], 0.5f, 0));

    // A long collinear run on every side still gives the four corners.
    Outline runs;
    for (int side = 0; side < 4; side++)
        for (int k = 0; k < 8; k++)
        {
            float t = k / 8.0f;
            Pt p = side == 0 ? Pt{t, 0} : side == 1 ? Pt{1, t} : side == 2 ? Pt{1 - t, 1} : Pt{0, 1 - t};
            runs.push_back(p);
        }
    // The greedy merge leaves the corners to pieces of their own; what
    // matters is that no straight vertex is left in any piece.
    Decomposition r = decompose(runs);
    expectSoundCover(runs, r);
    for (b2Polygon const& p : r.pieces)
        EXPECT_LE(p.count, 6);
}

TEST(ConvexDecomposition, TriangleIsOnePieceButAFlatOneIsDropped)
{
    Decomposition t = decompose({{0, 0}, {1, 0}, {0, 1}});
    ASSERT_EQ(t.found, 1);
    EXPECT_EQ(t.pieces[0].count, 3);

    // Three points on a line have no area: the physics library would refuse
    // the piece, so there is none, and the log says so.
    gametest::LogCapture log;
    Decomposition flat = decompose({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(flat.found, 0);
    EXPECT_NE(log.all().find("Convex decomposition dropped 1 piece(s) without area"), std::string::npos);
}

TEST(ConvexDecomposition, SelfTouchingOutlineIsSplitAtThePinch)
{
    // Two unit squares meeting at (1, 1), which is listed twice.
    Outline eight = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}};
    Decomposition d = decompose(eight);
    ASSERT_EQ(d.found, 2);
    expectSoundCover(eight, d);

    // The repeated closing vertex is a pinch whose split-off part is empty.
    Outline closed = kSquare;
    closed.push_back(kSquare[0]);
    Decomposition c = decompose(closed);
    ASSERT_EQ(c.found, 1);
    ASSERT_EQ(c.pieces[0].count, 4);
    for (Pt const& p : kSquare)
        EXPECT_TRUE(hasCorner(c.pieces[0], p.x, p.y));
}

TEST(ConvexDecomposition, PinchToleranceIsAThousandth)
{
    struct Case
    {
        float gap;
        bool pinch;
    };
    for (Case c : {Case{0.0005f, true}, Case{0.002f, false}})
    {
        // Vertex 5 comes back close to vertex 2.
        Outline o = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1 + c.gap, 1 + c.gap}, {0, 2}};
        b2Polygon p = polygonOf(o);
        b2Polygon a, b;
        EXPECT_EQ(ResolvePinchPoint(p, a, b), c.pinch) << c.gap;
        if (c.pinch)
        {
            EXPECT_EQ(a.count, 3);   // vertices 2 to 4
            EXPECT_EQ(b.count, 4);   // vertices 5, 6, 0, 1
            EXPECT_EQ(a.xs[0], 1.0f);
            EXPECT_EQ(b.xs[0], 1 + c.gap);
        }
    }
}

TEST(ConvexDecomposition, RepeatedAndCollinearPointsAreHandled)
{
    // Repeated neighbours, a doubled run and a spike of zero width.
    std::vector<Outline> cases = {
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 1}},
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 2}},
        {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1}, {0.5f, 1.5f}, {0.5f, 1}, {0, 1}},
    };
    for (Outline const& o : cases)
    {
        Decomposition d = decompose(o);
        expectSoundCover(o, d);
    }
}

TEST(ConvexDecomposition, HopelessOutlinesFailCleanly)
{
    gametest::LogCapture log;
    EXPECT_EQ(decompose({{0, 0}, {1, 1}}).found, 0);
    EXPECT_EQ(decompose({}).found, 0);
    EXPECT_EQ(decompose({{1, 1}, {1, 1}, {1, 1}, {1, 1}}).found, -1);
    EXPECT_NE(log.all().find("Convex decomposition could not triangulate an outline of 4 vertices"),
              std::string::npos);

    Outline bad = kSquare;
    bad[2].x = NAN;
    EXPECT_EQ(decompose(bad).found, -1);
    bad[2].x = INFINITY;
    EXPECT_EQ(decompose(bad).found, -1);
    EXPECT_NE(log.all().find("not a finite number"), std::string::npos);

    // All on one line, folded back: nothing with area comes out of it.
    Decomposition line = decompose({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}});
    EXPECT_LE(line.found, 0);
}

TEST(ConvexDecomposition, TriangulationWantsClockwiseOutlines)
{
    std::vector<float> xs = {0, 1, 1, 0}, ys = {0, 0, 1, 1};
    b2Triangle tris[2];
    EXPECT_EQ(TriangulatePolygon(xs.data(), ys.data(), 4, tris), -1);   // every corner looks reflex
    std::vector<float> cwx = {0, 0, 1, 1}, cwy = {0, 1, 1, 0};
    EXPECT_EQ(TriangulatePolygon(cwx.data(), cwy.data(), 4, tris), 2);
    for (b2Triangle const& t : tris)
        EXPECT_GT(signedArea(t.xs, t.ys, 3), 0.0);
    EXPECT_EQ(TriangulatePolygon(cwx.data(), cwy.data(), 2, tris), 0);
}

TEST(ConvexDecomposition, PiecesBeyondTheLimitAreCountedNotStored)
{
    // A comb of five teeth needs at least five pieces.
    Outline comb = {{0, 0}, {9, 0}, {9, 2}, {8, 2}, {8, 1}, {7, 1}, {7, 2}, {6, 2}, {6, 1}, {5, 1},
                    {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    Decomposition all = decompose(comb);
    ASSERT_GE(all.found, 5);
    expectSoundCover(comb, all);

    b2Polygon input = polygonOf(comb);
    b2Polygon results[3];
    int found = DecomposeConvex(&input, results, 2);
    EXPECT_EQ(found, all.found);
    EXPECT_GT(results[0].count, 2);
    EXPECT_GT(results[1].count, 2);
    EXPECT_EQ(results[2].count, 0);
}

TEST(ConvexDecomposition, PiecesNeverExceedTheVertexLimit)
{
    Outline circle;
    for (int i = 0; i < 40; i++)
    {
        float a = 6.2831855f / 40 * i;
        circle.push_back({cosf(a), sinf(a)});
    }
    Decomposition d = decompose(circle);
    EXPECT_GE(d.found, 2);
    expectSoundCover(circle, d);
}

TEST(ConvexDecomposition, RandomStarShapesAreCoveredBySoundPieces)
{
    srand(1234);
    for (int round = 0; round < 60; round++)
    {
        int n = 5 + rand() % 40;
        std::vector<float> angles;
        for (int i = 0; i < n; i++)
            angles.push_back(6.2831855f * (float)rand() / RAND_MAX);
        std::sort(angles.begin(), angles.end());
        Outline o;
        for (int i = 0; i < n; i++)
        {
            if (i > 0 && angles[i] - angles[i - 1] < 1e-3f)
                continue;
            float r = 0.05f + 0.2f * (float)rand() / RAND_MAX;
            o.push_back({r * cosf(angles[i]), r * sinf(angles[i])});
            if (rand() % 7 == 0)
                o.push_back(o.back());   // a repeated vertex now and then
        }
        if (o.size() < 3)
            continue;
        Decomposition d = decompose(round % 2 ? reversed(o) : o);
        SCOPED_TRACE(round);
        expectSoundCover(o, d, 1e-2);
    }
}

TEST(ConvexDecomposition, IsEarRejectsAVertexOnTheEarsEdge)
{
    // Clockwise; vertex 4 lies on the edge from vertex 1 to vertex 3 that
    // would close the ear at vertex 2.
    std::vector<float> xs = {0, 0, 1, 2, 1};
    std::vector<float> ys = {-1, 1, 2, 1, 1};
    EXPECT_FALSE(IsEar(2, xs.data(), ys.data(), 5));
    ys[4] = 0.5f;   // now below the edge, outside the ear
    EXPECT_TRUE(IsEar(2, xs.data(), ys.data(), 5));
    EXPECT_FALSE(IsEar(5, xs.data(), ys.data(), 5));
    EXPECT_FALSE(IsEar(-1, xs.data(), ys.data(), 5));
}

TEST(ConvexDecomposition, TriangleInsideTestCountsEdgesAndFlatTriangles)
{
    b2Triangle t(0, 0, 0, 1, 1, 0);   // clockwise given, stored counter-clockwise
    EXPECT_GT(signedArea(t.xs, t.ys, 3), 0.0);
    EXPECT_TRUE(t.IsInside(0.25f, 0.25f));
    EXPECT_TRUE(t.IsInside(0.5f, 0.5f));
    EXPECT_TRUE(t.IsInside(0, 0));
    EXPECT_FALSE(t.IsInside(0.6f, 0.6f));
    EXPECT_FALSE(t.IsInside(-0.1f, 0.5f));

    b2Triangle flat(0, 0, 2, 0, 1, 0);
    EXPECT_TRUE(flat.IsInside(0.5f, 0));
    EXPECT_FALSE(flat.IsInside(0.5f, 0.0f + 1e-3f));
    EXPECT_FALSE(flat.IsInside(3, 0));
}

TEST(ConvexDecomposition, MergeParallelEdgesJudgesAgainstTheUnchangedPolygon)
{
    b2Polygon tri = polygonOf({{0, 0}, {1, 0}, {0.5f, 1e-4f}});
    tri.MergeParallelEdges(0.034906588f);
    EXPECT_EQ(tri.count, 3);

    b2Polygon sq = polygonOf({{0, 0}, {0.3f, 0}, {0.6f, 0}, {1, 0}, {1, 1}, {0, 1}});
    sq.MergeParallelEdges(0.034906588f);
    ASSERT_EQ(sq.count, 4);
    for (Pt const& p : kSquare)
        EXPECT_TRUE(hasCorner(sq, p.x, p.y));

    // A vertex repeated at once leaves one copy; at least three stay.
    b2Polygon rep = polygonOf({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}});
    rep.MergeParallelEdges(0.034906588f);
    EXPECT_EQ(rep.count, 4);
    b2Polygon tiny = polygonOf({{0, 0}, {0, 0}, {1, 0}, {1, 0}});
    tiny.MergeParallelEdges(0.034906588f);
    EXPECT_EQ(tiny.count, 3);
}

TEST(ConvexDecomposition, AddJoinsOnlyAlongASharedEdge)
{
    b2Polygon square = polygonOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    b2Triangle right(1, 0, 2, 0.5f, 1, 1);
    b2Polygon* joined = square.Add(right);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->count, 5);
    EXPECT_EQ(joined->xs[2], 2.0f);   // the tip goes between the shared corners
    VU_DELETE(joined);

    // Across the closing edge, from (0, 1) to (0, 0).
    b2Triangle left(0, 0, 0, 1, -1, 0.5f);
    joined = square.Add(left);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->xs[4], -1.0f);
    VU_DELETE(joined);

    // Sharing a diagonal or a single corner is no edge.
    b2Triangle diagonal(0, 0, 1, 1, 2, -1);
    EXPECT_EQ(square.Add(diagonal), nullptr);
    b2Triangle corner(1, 1, 2, 1, 2, 2);
    EXPECT_EQ(square.Add(corner), nullptr);
    b2Polygon empty;
    EXPECT_EQ(empty.Add(corner), nullptr);
}

TEST(ConvexDecomposition, DecomposeAppendsPieces)
{
    VuArray<VuVec2> outline;
    for (Pt const& p : kL)
        outline.add(VuVec2(p.x, p.y));
    VuArray<ConvexPiece> pieces;
    pieces.add(ConvexPiece());
    Decompose(outline, pieces);
    ASSERT_EQ(pieces.getCount(), 3);
    float area = 0.0f;
    for (int i = 1; i < 3; i++)
    {
        ConvexPiece const& p = pieces[i];
        for (int k = 0; k < p.count; k++)
        {
            VuVec2 const& a = p.vertices[k];
            VuVec2 const& b = p.vertices[(k + 1) % p.count];
            area += 0.5f * (a.x * b.y - b.x * a.y);
        }
    }
    EXPECT_FLOAT_EQ(area, 3.0f);

    VuArray<ConvexPiece> none;
    VuArray<VuVec2> two;
    two.add(VuVec2(0, 0));
    two.add(VuVec2(1, 0));
    Decompose(two, none);
    EXPECT_EQ(none.getCount(), 0);
}


TEST(ConvexDecomposition, GivesBackEveryBlock)
{
    int before = VuGetAllocationCount();
    {
        VuArray<VuVec2> outline;
        for (Pt const& p : {Pt{0, 0}, Pt{3, 0}, Pt{3, 2}, Pt{2, 2}, Pt{2, 1}, Pt{1, 1}, Pt{1, 2}, Pt{0, 2},
                            Pt{0, 2}, Pt{1, 1}})
            outline.add(VuVec2(p.x, p.y));
        VuArray<ConvexPiece> pieces;
        Decompose(outline, pieces);
        EXPECT_GT(pieces.getCount(), 0);
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
}

} // namespace

// A figure eight: the loop on the right runs clockwise as the triangulation
// expects, the one on the left the other way round and has no ear. The
// right loop's triangles are kept, and the lost half is reported.
TEST(ConvexDecomposition, PinchHalfThatFailsKeepsTheOtherHalf)
{
    float xs[] = {0, 1, 2, 1, 0, -1, -2, -1};
    float ys[] = {0, 1, 0, -1, 0, 1, 0, -1};
    b2Triangle triangles[8];
    gametest::LogCapture log;
    int made = TriangulatePolygon(xs, ys, 8, triangles);
    ASSERT_EQ(made, 2);
    for (int t = 0; t < made; t++)
    {
        for (int k = 0; k < 3; k++)
            EXPECT_GE(triangles[t].xs[k], 0.0f) << "triangle " << t << " reaches into the left loop";
    }
    EXPECT_EQ(log.all(), "Convex decomposition could not triangulate one side of a pinch point; "
                         "part of the outline stays uncovered\n");
}
