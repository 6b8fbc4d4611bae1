/*
 * Sets up what all dudes share and draws each of them as one textured quad. sInit has to run
 * before render, since it prepares the shared buffers; it also hooks the dudes up to the fire. For
 * each dude, render takes the cell that animationCell finds for its state and steps, turns the
 * quad to the ground normal and refills the one vertex buffer before that dude's own draw call.
 * The idle chatter is timed in render too, so its pace follows the render calls.
 */
#include "game/fluid/Dude.h"

#include "base/VuMath.h"
#include "base/VuRnd.h"
#include "base/VuString.h"
#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "game/fluid/Fire.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/world/Body.h"
#include "game/world/World.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"

#include <cmath>

VuTexture Dude::sTexture;
VuTexture Dude::sTextureDog;
VuVertexFormat Dude::sFmt;
VuVertexBuffer Dude::sVbo;
VuIndexBuffer Dude::sIbo;
VuAudioBuffer* Dude::sJump[JUMP_SOUNDS];
VuAudioBuffer* Dude::sLand[LAND_SOUNDS];
VuAudioBuffer* Dude::sScream[SCREAM_SOUNDS];
VuAudioBuffer* Dude::sWorry[WORRY_SOUNDS];
VuAudioBuffer* Dude::sYeay[YEAY_SOUNDS];
VuAudioBuffer* Dude::sIdle[IDLE_SOUNDS];
VuAudioBuffer* Dude::sSpit[SPIT_SOUNDS];
VuAudioBuffer* Dude::sPoint[POINT_SOUNDS];
float Dude::sIdleTimer = 0.0f;

namespace
{
// Cells of a sprite sheet: 16 by 16 of 32 pixels on a 512 pixel sheet.
const int SHEET_CELLS = 16;
const float CELL = 1.0f / 16.0f;
const float TEXEL = 1.0f / 512.0f;
const float HALF_SIZE = 1.0f / 24.0f;
const float MAX_SHEAR = 0.03f;

// Files are numbered from 0, and count must not exceed the length of the array behind family.
void loadFamily(VuAudioBuffer** family, int count, char const* prefix)
{
    for (int i = 0; i < count; i++)
        family[i] = loadSound(getPath(VuString(prefix) + i + ".ogg"));
}

float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// a mod m in 0..m-1, also for negative a.
int wrap(int a, int m)
{
    // In C++ the remainder takes the sign of a: -1 % 4 is -1, which becomes 3.
    int r = a % m;
    return r < 0 ? r + m : r;
}
} // namespace

void Dude::sInit()
{
    // The fire tells the dudes where a fire went out.
    Fire::sFireTakenOut = &Dude::fireTakenOut;

    loadTexture(sTexture, getPath("data/gfx/dudes.png"));
    loadTexture(sTextureDog, getPath("data/gfx/dogs.png"));

    // The format is filled in before the vertex buffer is set up from it. The indices are written
    // just once, because every dude uses the same four corners in the same order.
    sFmt.resetToTextured2d();
    sVbo.init(sFmt, 4);
    sIbo.init(6);
    sIbo.quad(0, 1, 2, 3);

    loadFamily(sJump, JUMP_SOUNDS, "data/snd/dudes/jump");
    loadFamily(sLand, LAND_SOUNDS, "data/snd/dudes/land");
    loadFamily(sScream, SCREAM_SOUNDS, "data/snd/dudes/scream");
    loadFamily(sWorry, WORRY_SOUNDS, "data/snd/dudes/worry");
    loadFamily(sYeay, YEAY_SOUNDS, "data/snd/dudes/yeay");
    loadFamily(sIdle, IDLE_SOUNDS, "data/snd/dudes/idle");
    loadFamily(sSpit, SPIT_SOUNDS, "data/snd/dudes/spit");
    loadFamily(sPoint, POINT_SOUNDS, "data/snd/dudes/point");
}

void Dude::playFrom(VuAudioBuffer* const* family, int count, float volume)
{
    if (count <= 0)
        return;
    // The integer range may give count itself.
    int i = VuRnd(0, count);
    i = i < 0 ? 0 : (i >= count ? count - 1 : i);
    if (gSnd && family[i])
        gSnd->audio.play(family[i], volume, 1.0f);
}

int Dude::animationCell(int animState, int steps)
{
    if (animState < 0 || animState >= STATE_COUNT)
        animState = DUDE_IDLE;
    int o = gAnimOffset[animState];
    int f = gAnimFrames[animState];
    // Without frames wrap could divide by zero.
    if (f <= 0)
        return o;
    if (gAnimPingPing[animState] == 0.0f)
        return o + wrap(steps, f);
    // Forward, held on the last frame, then backward.
    int d = gAnimDelay[animState];
    // One ping-pong cycle lasts 2 * f + d steps. With f = 4 and d = 3, steps 0 to 3 show o to o +
    // 3, steps 4 to 6 hold o + 3, steps 7 to 10 go from o + 3 back to o, and step 11 starts again.
    int e = wrap(steps, 2 * f + d);
    if (e < f)
        return o + e;
    if (e < f + d)
        return o + f - 1;
    return o + 2 * f + d - e - 1;
}

void Dude::render(VuRenderer* renderer)
{
    sIdleTimer += FIXED_STEP;
    // Past five seconds each call has a 0.3 percent chance, so the chatter comes about 333 calls
    // later on average.
    if (gState == STATE_PLAY && sIdleTimer > 5.0f && VuRnd(0.0f, 1.0f) < 0.003f)
    {
        playFrom(sIdle, IDLE_SOUNDS, 0.6f);
        sIdleTimer = 0.0f;
    }

    if (!renderer || !gWorld)
        return;

    VuRenderState rs =
        VuRenderState::blendedInDepth(gResourceManager ? &gResourceManager->shader2dTex : nullptr, nullptr);

    int dudeCount = gWorld->dudes.getCount();
    int level = gProgression ? gProgression->level : 0;
    for (int i = 0; i < dudeCount; i++)
    {
        Dude const* dude = gWorld->dudes[i];

        int cell = animationCell(dude->state, dude->stateSteps);
        int column = cell % SHEET_CELLS;
        int row = cell / SHEET_CELLS;
        float u0 = float(column) * CELL;
        // Only 31 of the cell's 32 texels are used, and vTop drops one as well, to keep
        // neighbouring cells from bleeding in. Row 0 is at v = 1.
        float u1 = u0 + 31.0f * TEXEL;
        float vTop = 1.0f - float(row) * CELL - TEXEL;
        float vBottom = 1.0f - float(row + 1) * CELL;
        // The sheets face right; facing left is the mirror image.
        float uLeft = dude->facing ? u0 : u1;
        float uRight = dude->facing ? u1 : u0;

        VuVec2 c = dude->getWorldPos();
        // A normal of (0, 1) gives a quarter turn, so subtracting that leaves 0, an upright
        // sprite. On a body the normal is in the body's frame, hence the added body angle.
        float a = atan2f(dude->normal.y, dude->normal.x) - VU_HALF_PI + dude->jumpAngle;
        if (dude->body)
            a += dude->body->angle;
        float ca = cosf(a);
        float sa = sinf(a);
        float h = HALF_SIZE;
        float w = clampf(dude->waterPush, -MAX_SHEAR, MAX_SHEAR);
        // The water shears the top of the sprite sideways.
        const VuVec2 corners[4] = { VuVec2(-h, -h), VuVec2(h, -h), VuVec2(w + h, h), VuVec2(w - h, h) };
        const VuVec2 uvs[4] = { VuVec2(uLeft, vBottom), VuVec2(uRight, vBottom), VuVec2(uRight, vTop),
                                VuVec2(uLeft, vTop) };

        // With level 1 and three dudes only i = 2 is a dog; a lone dude never is.
        rs.textures[0] = ((i + level) % 3 == 0 && dudeCount > 1) ? &sTextureDog : &sTexture;

        sVbo.clear();
        for (int k = 0; k < 4; k++)
        {
            VuVec2 const& q = corners[k];
            sVbo.addVertex();
            sVbo.write(c.x + ca * q.x - sa * q.y, c.y + sa * q.x + ca * q.y);
            sVbo.nextField();
            sVbo.write(uvs[k]);
        }
        renderer->setState(rs);
        renderer->drawTriangles(&sVbo, &sIbo, -1, 0);
    }
}
