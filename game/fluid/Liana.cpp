#include "game/fluid/Liana.h"

#include "base/VuRnd.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "game/world/World.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

#include <cmath>

// Gravity of a rope point per step.
static const float GRAVITY = 0.005f;
// Largest sideways nudge per step.
static const float SWAY = 0.0005f;
// Water within this distance of a point drags it along.
static const float WATER_RADIUS = 0.02f;
static const float WATER_DRAG = 0.2f;
static const float DAMPING = 0.99f;
static const int SETTLE_STEPS = 100;
// Half the width of the drawn strip.
static const float HALF_WIDTH = 0.07f;

static VuVertexFormat sFormat;
static VuVertexBuffer sVb;
static VuIndexBuffer sIb;
static VuTexture sTexture;

Liana::Liana() : segment(0.0f), count(0), type(0)
{
    properties.add("pos", "0.0 0.0");
    properties.add("size", "0.5");
    properties.add("type", "0");
}

void Liana::init()
{
    VuString p = properties.getString("pos");
    anchor = VuVec2(p.getWord(0).toFloat(), p.getWord(1).toFloat());
    count = POINT_COUNT;
    // size/12 for eleven segments: the rope hangs 11/12 of its size.
    segment = properties.getString("size").toFloat() / float(POINT_COUNT);
    for (int i = 0; i < count; i++)
    {
        points[i] = VuVec2(anchor.x, anchor.y - segment * float(i));
        prevPoints[i] = points[i];
    }
    for (int i = 0; i < SETTLE_STEPS; i++)
        update();
    type = properties.getString("type").toInt();
    if (type < 0)
        type = 0;
    if (type > 7)
        type = 7;
}

// The unit vector across a direction; (1, 0) for a zero direction.
static VuVec2 across(VuVec2 const& d)
{
    float len = d.length();
    if (len <= 0.0f)
        return VuVec2(1.0f, 0.0f);
    return VuVec2(-d.y / len, d.x / len);
}

void Liana::update()
{
    for (int i = 0; i < count; i++)
    {
        VuVec2 v = (points[i] - prevPoints[i]) + VuVec2(VuRnd(-SWAY, SWAY), -GRAVITY);
        // Each point asks the water only every other frame.
        if (gFluid && ((i + gFrame) & 1) == 0)
        {
            VuVec2 water;
            if (gFluid->inFluid(points[i], WATER_RADIUS, &water, nullptr))
                v = v * (1.0f - WATER_DRAG) + water * WATER_DRAG;
        }
        prevPoints[i] = points[i];
        points[i] += v * DAMPING;
    }

    // Pull neighbours back toward the rest length without a square root: f is
    // 0 at the rest length and negative when the pair is stretched.
    float rest2 = segment * segment;
    for (int pass = 0; pass < 2; pass++)
    {
        points[0] = anchor;
        for (int j = 0; j + 1 < count; j++)
        {
            VuVec2 d = points[j + 1] - points[j];
            float sum = rest2 + d.lengthSquared();
            float f = sum > 0.0f ? rest2 / sum - 0.5f : 0.0f;
            points[j] -= d * f;
            points[j + 1] += d * f;
        }
    }

    // Those passes pull back only part of the stretch, so under its own
    // weight the rope would hang a tenth of a unit longer than it is and its
    // top would slip off the anchor. Hung from the anchor down, no segment
    // stays longer than its rest length: the rope hangs at most 11/12 of its
    // size, as the level laid it out. A point pulled up keeps its velocity
    // (its previous position moves with it); taken as a kick, the pull
    // would set the rope swinging wildly.
    points[0] = anchor;
    for (int j = 0; j + 1 < count; j++)
    {
        VuVec2 d = points[j + 1] - points[j];
        float len2 = d.lengthSquared();
        if (len2 > rest2)
        {
            VuVec2 held = points[j] + d * sqrtf(rest2 / len2);
            prevPoints[j + 1] += held - points[j + 1];
            points[j + 1] = held;
        }
    }

    if (count < 2)
        return;
    normals[0] = across(points[1] - points[0]);
    for (int i = 1; i + 1 < count; i++)
        normals[i] = across(points[i + 1] - points[i - 1]);
    normals[count - 1] = across(points[count - 1] - points[count - 2]);
}

void Liana::sInit()
{
    sFormat.resetToTextured2d();
    sVb.init(sFormat, 400);
    sIb.init(800);
    loadTexture(sTexture, getPath("data/gfx/lianas.png"));
}

void Liana::render(VuRenderer* renderer)
{
    sVb.clear();
    sIb.clear();
    if (!gWorld || !renderer)
        return;

    int base = 0;
    int drawn = 0;
    for (Liana* liana : gWorld->lianas)
    {
        if (liana->count < 2)
            continue;
        // The buffers hold a fixed number of ropes, as many as a level may
        // have; were there more, they would be left out whole rather than
        // drawn with missing pieces.
        if (drawn == MAX_LIANAS || base + 2 * liana->count > sVb.getCapacity() ||
            sIb.getCount() + 6 * (liana->count - 1) > sIb.getCapacity())
            break;
        int column = liana->type % 4;
        float uA = float(column) / 4.0f;
        float uB = uA + 0.25f;
        if (liana->type >= 4)
        {
            float t = uA;
            uA = uB;
            uB = t;
        }
        for (int j = 0; j < liana->count; j++)
        {
            float v = 0.99f - 0.98f * float(j) / float(liana->count - 1);
            VuVec2 side = liana->normals[j] * HALF_WIDTH;
            sVb.addVertex();
            sVb.write(liana->points[j] - side);
            sVb.nextField();
            sVb.write(uA, v);
            sVb.addVertex();
            sVb.write(liana->points[j] + side);
            sVb.nextField();
            sVb.write(uB, v);
            if (j + 1 < liana->count)
                sIb.quad(base + 2 * j + 1, base + 2 * j, base + 2 * j + 2, base + 2 * j + 3);
        }
        base += 2 * liana->count;
        drawn++;
    }
    if (sIb.getCount() == 0 || !gResourceManager)
        return;

    VuRenderState state = VuRenderState::blended(&gResourceManager->shader2dTex, &sTexture);
    renderer->setState(state);
    renderer->drawTriangles(&sVb, &sIb, -1, 0);
}

Liana* World::createLiana()
{
    return adopt(lianas);
}

void World::destroyLiana(Liana* liana)
{
    discard(lianas, liana);
}

