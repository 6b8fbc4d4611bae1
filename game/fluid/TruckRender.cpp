#include "game/fluid/Truck.h"

#include "audio/VuAudioChannel.h"
#include "base/VuMath.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

#include <cmath>

namespace
{
// Boom and nozzle first, so that the chassis covers the boom's foot; the
// wheels last, over the chassis.
const int sDrawOrder[Truck::PART_COUNT] = { 3, 4, 5, 6, 7, 0, 8, 9, 1, 2 };
const float sPartDepth[Truck::PART_COUNT] = { -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f };

VuShader* texturedShader()
{
    return gResourceManager ? &gResourceManager->shader2dTex : nullptr;
}
} // namespace

void Truck::render(VuRenderer* renderer)
{
    if (sprayChannel)
        sprayChannel->setVolume(emitting && gState == STATE_PLAY ? 0.5f : 0.0f);

    // Not placed yet: nothing to draw.
    if (!partList[0])
        return;

    hoses[0].render(renderer);
    if (twoHoses)
        hoses[1].render(renderer);

    renderParts(renderer);
    renderHints(renderer);
}

namespace
{
// The twin nozzle's picture fills the top-left quarter of its image, 64
// texels a side, barrel along +u from the quarter's centre; the coupling
// block that both hoses meet stands 15 texels behind that centre. The
// block sits on the nozzle's pivot, where the boom ends and the water
// leaves, as the single nozzle's joint does at the back of its barrel:
// centred on the pivot, the couplings would hang a hand's breadth behind
// the boom's tip, off the screen's edge with the boom folded down.
float const kTwinNozzleRadius = 0.23f;
// The quad's side, corner to corner over root 2.
float const kTwinNozzleSide = kTwinNozzleRadius * 1.4142136f;
float const kTwinTexel = kTwinNozzleSide / 64.0f;
float const kTwinCouplingBehind = 15.0f * kTwinTexel;

// What of a nozzle's picture is painted, along its barrel from the point
// drawn on the pivot (back is behind it) and across it either side, and
// how far the barrel itself reaches either side of its middle.
struct NozzlePaint
{
    float back;
    float front;
    float half;
    float barrel;
};
// The single nozzle: texels 190 to 255 along, 14 to 51 across, its barrel
// 22 to 42, round its pivot (202, 32) in the truck image.
float const kTruckTexel = 0.65f / 255.0f;
NozzlePaint const kSingleNozzlePaint = { -12.0f * kTruckTexel, 53.0f * kTruckTexel, 19.0f * kTruckTexel,
                                         10.0f * kTruckTexel };
// The twin: texels 3 to 63 along and 10 to 55 across its quarter, its
// barrel 24 to 40, round the quarter's centre.
NozzlePaint const kTwinNozzlePaint = { -29.0f * kTwinTexel, 31.0f * kTwinTexel, 23.0f * kTwinTexel, 8.0f * kTwinTexel };
// However the picture moves to stay on the screen, the pivot stays this far
// inside its barrel, so that the water still leaves by the mouth.
float const kNozzleInsideLength = 0.06f;
float const kNozzleInsideWidth = 0.01f;

// Where the point q of a part's picture (truck units from its pivot) is
// drawn, the pivot drawn at `at` and the picture turned by the part's angle.
VuVec2 placedAt(Truck::Part const& part, VuVec2 const& at, VuVec2 const& q)
{
    float c = cosf(part.angle);
    float s = sinf(part.angle);
    return VuVec2(at.x + c * q.x - s * q.y, at.y + s * q.x + c * q.y);
}

bool isArm(int i)
{
    return i >= Truck::FIRST_ARM && i < Truck::NOZZLE;
}

// One piece of a part's picture, its pivot drawn at `at`: the rows of its
// image rectangle from y0 to y1 (truck units from its pivot), drawn from
// y0 - shift to y1 - shift.
void addPiece(VuVertexBuffer& vb, Truck::Part const& part, VuVec2 const& at, float y0, float y1, float shift,
              float z)
{
    float height = part.quadMax.y - part.quadMin.y;
    float v0 = part.uvMin.y + (y0 - part.quadMin.y) / height * (part.uvMax.y - part.uvMin.y);
    float v1 = part.uvMin.y + (y1 - part.quadMin.y) / height * (part.uvMax.y - part.uvMin.y);
    VuVec2 const q[4] = { VuVec2(part.quadMin.x, y0 - shift), VuVec2(part.quadMax.x, y0 - shift),
                          VuVec2(part.quadMax.x, y1 - shift), VuVec2(part.quadMin.x, y1 - shift) };
    VuVec2 const uvs[4] = { VuVec2(part.uvMin.x, v0), VuVec2(part.uvMax.x, v0), VuVec2(part.uvMax.x, v1),
                            VuVec2(part.uvMin.x, v1) };
    for (int k = 0; k < 4; k++)
    {
        VuVec2 p = placedAt(part, at, q[k]);
        vb.addVertex();
        vb.write(p.x, p.y, z);
        vb.nextField();
        vb.write(uvs[k]);
    }
}
} // namespace

void Truck::renderParts(VuRenderer* renderer)
{
    vb.clear();
    int drawn = 0;
    for (int n = 0; n < PART_COUNT; n++)
    {
        int i = sDrawOrder[n];
        if (twoHoses && i == NOZZLE)
            continue;
        Part const& part = parts[i];
        float z = 0.003f + 0.001f * sPartDepth[i];
        if (isArm(i))
        {
            // The image's rows run down: quadMin.y is the far end, above the joint.
            addPiece(vb, part, part.pos, part.quadMax.y, ARM_SPLIT, 0.0f, z);
            addPiece(vb, part, part.pos, ARM_SPLIT + armRetract[i], part.quadMin.y, armRetract[i], z);
            drawn += 2;
        }
        else
        {
            addPiece(vb, part, drawnPivot(i), part.quadMin.y, part.quadMax.y, 0.0f, z);
            drawn++;
        }
    }

    VuRenderState state = VuRenderState::blendedInDepth(texturedShader(), &truckTexture);
    renderer->setState(state);
    renderer->drawTriangles(&vb, &ib, 6 * drawn, 0);

    if (twoHoses)
    {
        // The twin nozzle sits a little in front of the boom.
        state.textures[0] = &twinNozzleTexture;
        if (gViewport)
        {
            gViewport->push();
            gViewport->translate(VuVec3(0.0f, 0.0f, -0.01f));
            renderer->setViewport(*gViewport);
        }
        renderer->setState(state);
        renderer->drawRectRot(drawnPivot(NOZZLE), kTwinNozzleRadius, parts[NOZZLE].angle - VU_HALF_PI,
                              VuVec2(0.0f, 0.5f), VuVec2(0.5f, 1.0f));
        if (gViewport)
        {
            gViewport->pop();
            renderer->setViewport(*gViewport);
        }
    }
}

// The nozzle's picture is drawn on its pivot (the twin's with its coupling
// there), unless that would cut it at the screen's edge: the boom stands by
// the left edge and reaches up to the top. Then the picture moves in as far
// as it is cut, as long as the pivot, where the boom ends and the water
// leaves, stays inside its barrel.
VuVec2 Truck::nozzleShift() const
{
    NozzlePaint const& paint = twoHoses ? kTwinNozzlePaint : kSingleNozzlePaint;
    float slide = twoHoses ? kTwinCouplingBehind : 0.0f;
    float a = parts[NOZZLE].angle;
    VuVec2 along(cosf(a), sinf(a));
    VuVec2 across(-along.y, along.x);
    VuVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    float const ends[2] = { paint.back, paint.front };
    float const sides[2] = { -paint.half, paint.half };
    for (float end : ends)
        for (float side : sides)
        {
            VuVec2 p = parts[NOZZLE].pos + along * (slide + end) + across * side;
            lo = VuVec2(fminf(lo.x, p.x), fminf(lo.y, p.y));
            hi = VuVec2(fmaxf(hi.x, p.x), fmaxf(hi.y, p.y));
        }
    VuVec2 in(fmaxf(gWorldMinX - lo.x, 0.0f) + fminf(gWorldMaxX - hi.x, 0.0f),
              fmaxf(-gCropY - lo.y, 0.0f) + fminf(gCropY - hi.y, 0.0f));
    // Across the barrel first, as far as the pivot may leave its middle;
    // what is still cut, along the barrel.
    float width = paint.barrel - kNozzleInsideWidth;
    float side = fminf(fmaxf(in.dot(across), -width), width);
    VuVec2 left = in - across * side;
    bool byX = fabsf(left.x) > fabsf(left.y);
    float cut = byX ? left.x : left.y;
    float towards = byX ? along.x : along.y;
    float length = slide;
    if (fabsf(towards) > 0.1f)
        length += cut / towards;
    // (The single nozzle's pivot sits at the back of its barrel already.)
    float shortest = fminf(slide, kNozzleInsideLength - paint.front);
    float longest = fmaxf(slide, -paint.back - kNozzleInsideLength);
    length = fminf(fmaxf(length, shortest), longest);
    return along * length + across * side;
}

VuVec2 Truck::drawnPivot(int i) const
{
    return i == NOZZLE ? parts[i].pos + nozzleShift() : parts[i].pos;
}

void Truck::twinNozzleCorners(VuVec2 out[4]) const
{
    // As drawRectRot places them for the nozzle's angle less a right angle.
    VuVec2 centre = drawnPivot(NOZZLE);
    float b = parts[NOZZLE].angle - VU_HALF_PI - VU_QUARTER_PI;
    for (int k = 0; k < 4; k++)
    {
        float a = b + float(k) * VU_HALF_PI;
        out[k] = centre + VuVec2(cosf(a), sinf(a)) * kTwinNozzleRadius;
    }
}

void Truck::partCorners(int i, VuVec2 out[4]) const
{
    Part const& part = parts[i];
    // The image's rows run down: quadMin.y is an arm's far end.
    float top = part.quadMin.y - armRetract[i];
    VuVec2 const q[4] = { VuVec2(part.quadMin.x, top), VuVec2(part.quadMax.x, top), part.quadMax,
                          VuVec2(part.quadMin.x, part.quadMax.y) };
    VuVec2 at = drawnPivot(i);
    for (int k = 0; k < 4; k++)
        out[k] = placedAt(part, at, q[k]);
}

void Truck::renderHints(VuRenderer* renderer)
{
    boomHintAlpha = fminf(fmaxf(boomHintAlpha + (boomHandleHeld ? 0.1f : -0.1f), 0.0f), 1.0f);
    aimHintAlpha = fminf(fmaxf(aimHintAlpha + (aimHandleHeld ? 0.1f : -0.1f), 0.0f), 1.0f);
    float pulse = 0.5f + 0.2f * sinf(4.0f * gTime);
    Part const& nozzle = parts[NOZZLE];

    VuRenderState state = VuRenderState::blendedInDepth(texturedShader(), &overlayTexture);
    if (boomHintAlpha > 0.0f)
    {
        state.color[3] = boomHintAlpha * pulse;
        renderer->setState(state);
        renderer->drawRect(nozzle.pos - VuVec2(0.09f, 0.288f), nozzle.pos + VuVec2(0.09f, 0.288f),
                           VuVec2(0.73f, 0.15f), VuVec2(1.0f, 1.0f));
    }
    if (aimHintAlpha > 0.0f)
    {
        float a = nozzle.angle;
        state.color[3] = aimHintAlpha * pulse;
        renderer->setState(state);
        renderer->drawRectRot(nozzle.pos + VuVec2(cosf(a), sinf(a)) * 0.1f, 0.35f, a - VU_HALF_PI,
                              VuVec2(0.0f, 0.15f), VuVec2(0.73f, 1.0f));
    }
}
