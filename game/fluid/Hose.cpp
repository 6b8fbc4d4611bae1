/*
 * Steps and draws the hose. The owner sets start, startDir, end and endDir, then calls reset once
 * to lay out the chain and update for each step. The difference between points and prevPoints is
 * the only velocity, so whatever moves a point also changes its speed. render derives a finer,
 * smoothed curve from the points and never writes back to them.
 */
#include "game/fluid/Hose.h"

#include "game/Globals.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"

#include <cstdint>
#include <cstring>

void projectDistance(VuVec2& p, VuVec2& q, float rest)
{
    VuVec2 d = q - p;
    float len = d.length();
    // Coincident points would divide by zero; they move apart again as soon
    // as a neighbour pulls one of them.
    if (!(len > 1e-12f))
        return;
    // A pair 0.09 apart with a rest of 0.07 gives k = 0.02 / 0.18, so each point moves 0.01 and
    // the error is gone.
    float k = (len - rest) / (2.0f * len);
    p = p + d * k;
    q = q - d * k;
}

VuVec2 fastUnit(VuVec2 const& v)
{
    float x = v.lengthSquared();
    int32_t bits;
    // memcpy reads the float's bits without breaking the aliasing rules that a pointer cast would.
    memcpy(&bits, &x, 4);
    bits = 0x5f3759df - (bits >> 1);
    float y;
    memcpy(&y, &bits, 4);
    y = y * (1.5f - 0.5f * x * y * y);
    return v * y;
}

Hose::Hose() : spraying(false)
{
}

void Hose::init()
{
    // The layout must be complete before vb.init takes it; render also uses its field count to
    // tell whether init has run.
    format.reset();
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    format.addField("aNormal", VuVertexFormat::BYTE, 2);
    vb.init(format, VERTEX_COUNT);
    ib.init(INDEX_COUNT);
    shader.load(getPath("data/shaders/hose.glsl").getCString());
    spraying = false;
}

void Hose::updateAttachment()
{
    points[0] = start;
    points[1] = start + startDir * SEGMENT_LENGTH;
    points[POINT_COUNT - 2] = end + endDir * SEGMENT_LENGTH;
    points[POINT_COUNT - 1] = end;
}

void Hose::reset()
{
    updateAttachment();
    VuVec2 a = points[1];
    VuVec2 b = points[POINT_COUNT - 2];
    // Spread over fifteen steps from point 1, so the last few points lie at
    // and beyond the chassis end; the settling steps sort them out.
    for (int k = 2; k <= POINT_COUNT - 3; k++)
        points[k] = a + (b - a) * (float(k) / 15.0f);
    // Equal arrays mean zero velocity, so the hose doesn't fly off from its previous pose.
    for (int k = 0; k < POINT_COUNT; k++)
        prevPoints[k] = points[k];
    for (int i = 0; i < 10; i++)
        update();
}

void Hose::update()
{
    for (int k = 0; k < POINT_COUNT; k++)
    {
        VuVec2 v = points[k] - prevPoints[k];
        prevPoints[k] = points[k];
        points[k] = points[k] + VuVec2(v.x, v.y - GRAVITY) * DAMPING;
    }

    // Two straight segments measure 0.14. The shorter sag span forces a bend at each point, while
    // the spraying span pulls the chain straight.
    float span = spraying ? STRAIGHT_SPAN : SAG_SPAN;
    for (int iteration = 0; iteration < 4; iteration++)
    {
        // The projections below move the anchored points as well, so they are pinned again at the
        // start of each iteration.
        points[POINT_COUNT - 1] = end;
        points[POINT_COUNT - 2] = end + endDir * SEGMENT_LENGTH;
        points[0] = start;
        points[1] = start + startDir * SEGMENT_LENGTH;
        projectDistance(points[0], points[1], SEGMENT_LENGTH);

        for (int k = 1; k < POINT_COUNT - 1; k++)
            projectDistance(points[k], points[k + 1], SEGMENT_LENGTH);
        for (int k = 0; k < POINT_COUNT - 2; k++)
            projectDistance(points[k], points[k + 2], span);
    }

    // The last projections may have shifted the ends; only the two outermost points are put back
    // exactly.
    points[0] = start;
    points[POINT_COUNT - 1] = end;
}

void Hose::computeTangents()
{
    tangents[0] = fastUnit(curve[1] - curve[0]);
    for (int j = 1; j < CURVE_COUNT - 1; j++)
        tangents[j] = fastUnit(curve[j + 1] - curve[j - 1]);
    tangents[CURVE_COUNT - 1] = fastUnit(curve[CURVE_COUNT - 1] - curve[CURVE_COUNT - 2]);
}

void Hose::render(VuRenderer* renderer)
{
    for (int k = 0; k < POINT_COUNT; k++)
        curve[2 * k] = points[k];
    // Points take the even slots and midpoints the odd ones, up to slot 38; the last slot repeats
    // the end point.
    for (int k = 0; k < POINT_COUNT - 1; k++)
        curve[2 * k + 1] = (points[k] + points[k + 1]) * 0.5f;
    curve[CURVE_COUNT - 1] = points[POINT_COUNT - 1];

    for (int pass = 0; pass < 3; pass++)
        for (int j = 1; j < CURVE_COUNT - 1; j++)
            curve[j] = (curve[j] + (curve[j - 1] + curve[j + 1]) * 0.5f) * 0.5f;

    computeTangents();

    // Not set up yet: nothing to draw into.
    if (format.getFieldCount() == 0)
        return;

    vb.clear();
    for (int j = 0; j < CURVE_COUNT - 2; j++)
    {
        VuVec2 c = curve[j];
        VuVec2 t = tangents[j];
        VuVec2 side = VuVec2(t.y, -t.x) * HALF_WIDTH;
        vb.addVertex();
        vb.write(c + side);
        vb.nextField();
        vb.write(-t.y, t.x);
        vb.addVertex();
        vb.write(c - side);
        vb.nextField();
        vb.write(t.y, -t.x);
    }

    ib.clear();
    // The loop above writes 38 pairs, vertices 0 to 75. The highest k is 36, whose quad reaches 2
    // * 36 + 3 = 75.
    for (int k = CURVE_COUNT - 4; k >= 0; k--)
        ib.quad(2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2);

    VuRenderState state;
    state.setColor(0.9f, 0.8f, 0.7f, 1.0f);
    state.shader = &shader;
    state.depthTest = true;
    renderer->setState(state);
    renderer->drawTriangles(&vb, &ib, -1, 0);
}
