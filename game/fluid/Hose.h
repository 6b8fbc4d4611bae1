#pragma once

#include "base/VuVec2.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuShader.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class VuRenderer;

// The flexible hose that hangs from the truck's nozzle back to the chassis: a
// chain of points stepped by Verlet integration with stretch and bending
// constraints, drawn as a smoothed strip with its own shader. The truck
// moves the anchors, steps the chain and pushes it out of its body. Fixed
// arrays only: nothing is allocated after init. Main thread only.
class Hose
{
public:
    enum
    {
        POINT_COUNT = 20,
        CURVE_COUNT = 40,
        VERTEX_COUNT = 80,
        INDEX_COUNT = 240
    };
    static constexpr float SEGMENT_LENGTH = 0.07f;
    static constexpr float SAG_SPAN = 0.133f;      // a two-segment span at rest
    static constexpr float STRAIGHT_SPAN = 0.14f;  // the same while spraying
    static constexpr float GRAVITY = 0.01f;
    static constexpr float DAMPING = 0.99f;
    static constexpr float HALF_WIDTH = 0.015f;

    Hose();

    // Vertex layout, buffers and shader; made once per hose.
    void init();
    // Pins the two points at each anchor.
    void updateAttachment();
    // Lays the chain out between the anchors at rest and lets it settle.
    void reset();
    // One step of the chain.
    void update();
    // Unit tangents of the render curve.
    void computeTangents();
    void render(VuRenderer* renderer);

    VuVec2 start;     // anchor at the nozzle; point 0 sits on it
    VuVec2 startDir;  // unit direction the hose leaves start in
    VuVec2 end;       // anchor at the chassis; the last point sits on it
    VuVec2 endDir;
    VuVec2 points[POINT_COUNT];      // 0 at the nozzle, the last at the chassis
    VuVec2 prevPoints[POINT_COUNT];  // one step earlier: the velocity
    VuVec2 curve[CURVE_COUNT];
    VuVec2 tangents[CURVE_COUNT];
    bool spraying;
    VuShader shader;
    VuVertexFormat format;
    VuVertexBuffer vb;
    VuIndexBuffer ib;

private:
    Hose(Hose const&) = delete;
    Hose& operator=(Hose const&) = delete;
};

// Moves p and q half the error each toward their rest distance. Two points
// on top of each other give no direction and are left where they are.
void projectDistance(VuVec2& p, VuVec2& q, float rest);

// v scaled by the fast inverse square root of its squared length (one Newton
// step); a zero vector stays zero.
VuVec2 fastUnit(VuVec2 const& v);
