/*
 * Sets up the fire truck as a tree of picture parts cut from one image and stands it on the
 * level's ground. The constructor gets the sounds, channels and overlay; init builds the buffers,
 * finds the ground with a ray, lays the parts out from the chassis outward and then attaches the
 * hoses. Whether water may still flow follows from the level's amount, what the fluid has emitted
 * so far and the game state.
 */
#include "game/fluid/Truck.h"

#include "audio/VuAudioChannel.h"
#include "base/VuMath.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/Snd.h"
#include "game/world/Raycast.h"
#include "game/world/World.h"

#include <box2d/box2d.h>

#include <cmath>

namespace
{
// Pixel coordinates in the 256 by 256 truck image, y down, by part: chassis,
// two wheels, four boom segments, nozzle, two more wheels.
const int sParent[Truck::PART_COUNT] = { -1, 0, 0, 0, 3, 4, 5, 6, 0, 0 };
// Min and Max bound the part's picture. Jnt becomes the part's pivot, and Att is the point of the
// parent's picture on which that pivot is laid. The -1 of the chassis is not read, as it has no
// parent. In sParent a parent has a lower index than its children, so one pass in index order can
// place them.
const int ttMinX[Truck::PART_COUNT] = { 130, 0, 44, 0, 67, 103, 138, 171, 168, 212 };
const int ttMinY[Truck::PART_COUNT] = { 193, 212, 212, 0, 0, 0, 0, 0, 138, 138 };
const int ttMaxX[Truck::PART_COUNT] = { 255, 43, 87, 65, 103, 136, 167, 255, 211, 255 };
const int ttMaxY[Truck::PART_COUNT] = { 255, 255, 255, 200, 175, 147, 131, 67, 181, 181 };
const int ttJntX[Truck::PART_COUNT] = { 195, 22, 64, 32, 85, 119, 151, 202, 190, 232 };
const int ttJntY[Truck::PART_COUNT] = { 234, 234, 234, 167, 154, 129, 113, 32, 161, 161 };
const int ttAttX[Truck::PART_COUNT] = { -1, 166, 215, 175, 33, 85, 120, 152, 168, 217 };
const int ttAttY[Truck::PART_COUNT] = { -1, 243, 243, 211, 6, 6, 6, 6, 245, 245 };

// The image spans 0.65 world units; its pixel rows run downward.
VuVec2 truckUnits(int px, int py)
{
    // Pixel row 255 becomes height 0 and row 0 becomes 0.65, so that y points up as in the world.
    return VuVec2(float(px) * 0.65f / 255.0f, (1.0f - float(py) / 255.0f) * 0.65f);
}

VuVec2 texCoord(int px, int py)
{
    return VuVec2(float(px) / 255.0f, 1.0f - float(py) / 255.0f);
}

VuAudioChannel* takeChannel()
{
    return gSnd ? gSnd->audio.acquireChannel() : nullptr;
}
} // namespace

void initPart(Truck* truck, Truck::Part* parent, Truck::Part* out, int i)
{
    (void)truck;
    out->parent = parent;
    out->localAngle = 0.0f;
    out->uvMin = texCoord(ttMinX[i], ttMinY[i]);
    out->uvMax = texCoord(ttMaxX[i], ttMaxY[i]);
    out->pivot = truckUnits(ttJntX[i], ttJntY[i]);
    // Rows grow downward, so quadMin is the top left corner and its y is larger than that of
    // quadMax; the same holds for uvMin and uvMax.
    out->quadMin = truckUnits(ttMinX[i], ttMinY[i]) - out->pivot;
    out->quadMax = truckUnits(ttMaxX[i], ttMaxY[i]) - out->pivot;
    if (parent)
    {
        // Part 1, a wheel, attaches at pixel (166, 243) and the chassis pivot is (195, 234), which
        // gives about (-0.074, -0.023). The parent's pivot and pos must be set by now; its angle
        // plays no part here.
        out->attach = truckUnits(ttAttX[i], ttAttY[i]) - parent->pivot;
        out->pos = parent->pos + out->attach;
    }
}

int getParticlesLeft()
{
    int amount = gWorld ? gWorld->properties.getString("amountloose").toInt() : 0;
    int emitted = gFluid ? gFluid->totalEmitted : 0;
    // Negative once more has been emitted than the level grants, so compare with "> 0" as canEmit
    // does.
    return amount - emitted;
}

Truck::Truck()
    : parts(), partList(), armRetract(), boomLength(0.0f), boomSpeed(0.0f), aimAngle(0.0f), wobble(0.0f),
      wobbleSpeed(0.0f), targetHeight(0.0f), targetAngle(0.0f), wheelAngle(0.0f), emitting(false), twoHoses(true),
      spraySound(nullptr), sprayChannel(nullptr), squeakSound(nullptr), aimSound(nullptr), boomChannel(nullptr),
      boomFade(0.0f), aimFade(0.0f), boomHandleHeld(false), aimHandleHeld(false), boomHintAlpha(0.0f),
      aimHintAlpha(0.0f)
{
    spraySound = loadSound(getPath("data/snd/spray.ogg"));
    sprayChannel = startSilentLoop(spraySound);
    squeakSound = loadSound(getPath("data/snd/truck-squeak.ogg"));
    aimSound = loadSound(getPath("data/snd/truck-aim.ogg"));
    boomChannel = takeChannel();
    loadTexture(overlayTexture, getPath("data/gfx/overlay.png"));
}

bool Truck::canEmit() const
{
    return getParticlesLeft() > 0 && gState == STATE_PLAY;
}

void Truck::init()
{
    twoHoses = gWorld && gWorld->properties.getString("fluidconf").toInt() > 0;

    format.reset();
    format.addField("aPosition", VuVertexFormat::FLOAT, 3);
    format.addField("aTexCoord", VuVertexFormat::FLOAT, 2);
    // Each arm is drawn in two pieces, so that it can be drawn in.
    int const quads = PART_COUNT + (NOZZLE - FIRST_ARM);
    vb.init(format, 4 * quads);
    ib.init(6 * quads);
    for (int i = 0; i < quads; i++)
        ib.quad(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
    ib.makeIbo();
    loadTexture(truckTexture, getPath("data/gfx/firetruck.png"));
    loadTexture(twinNozzleTexture, getPath("data/gfx/firetruck_zandor.png"));

    boomLength = 1.6f;
    targetHeight = 0.5f;
    emitting = false;
    boomSpeed = aimAngle = wobble = wobbleSpeed = targetAngle = 0.0f;

    // Stand on the ground under the truck's place, driving in along it from
    // half a unit back.
    VuVec2 normal(0.0f, 1.0f);
    targetPos = pos = VuVec2(0.0f, 0.0f);
    if (gPhysWorld)
    {
        Raycast ray;
        ray.origin = VuVec2(-1.1f, 0.0f);
        gPhysWorld->RayCast(&ray, b2Vec2(-1.1f, 0.0f), b2Vec2(-1.1f, -1.0f));
        if (ray.hit)
        {
            normal = ray.normal;
            targetPos = VuVec2(ray.point.x, ray.point.y + 0.065f);
            // (-normal.y, normal.x) points backward along the ground: (-1, 0) on level ground,
            // while a normal of (-0.6, 0.8) puts pos 0.4 left of and 0.3 below targetPos.
            pos = targetPos + VuVec2(-normal.y, normal.x) * 0.5f;
        }
    }
    wheelAngle = 0.0f;

    initPart(this, nullptr, &parts[0], 0);
    // initPart gives a part without a parent no position, so the chassis gets its own here, before
    // the children build on it.
    parts[0].pos = pos;
    // The normal (0, 1) lies at a quarter turn, so level ground gives angle 0.
    parts[0].angle = atan2f(normal.y, normal.x) - VU_HALF_PI;
    for (int i = 1; i < PART_COUNT; i++)
        initPart(this, &parts[sParent[i]], &parts[i], i);
    for (int i = 0; i < PART_COUNT; i++)
    {
        partList[i] = &parts[i];
        armRetract[i] = 0.0f;
    }

    for (int i = 0; i < (twoHoses ? 2 : 1); i++)
    {
        // A hose whose format already has fields is not set up again, just attached and reset.
        if (hoses[i].format.getFieldCount() == 0)
            hoses[i].init();
        updateHoseAttachment(i);
        hoses[i].reset();
    }

    boomHandleHeld = aimHandleHeld = false;
    boomHintAlpha = aimHintAlpha = 0.0f;
}
