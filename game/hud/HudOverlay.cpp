#include "game/hud/Hud.h"

#include "audio/VuAudio.h"
#include "base/VuRnd.h"
#include "game/GameLog.h"
#include "game/GameRules.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Truck.h"
#include "game/resources/Snd.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Seconds after the last drop of a full score at which the flower bursts
// start, one over each drop.
const float kStarTimes[] = { 0.12f, 0.48f, 1.12f, 1.37f, 1.62f };
static_assert(std::size(kStarTimes) == SCORE_DROPS, "a flower burst for each drop of a full score");

void play(VuAudioBuffer* sound, float pitch)
{
    if (gSnd)
        gSnd->audio.play(sound, 1.0f, pitch);
}
} // namespace

Hud::Figures Hud::computeFigures(int win, int loose, int used, bool scored, float shownFill)
{
    Figures out;
    float left = float(loose) - float(used);

    // A level without water to lose has none left to show.
    out.fill = loose > 0 ? left / float(loose) : 0.0f;
    out.fill = std::min(std::max(out.fill, 0.0f), 1.0f);

    out.score = GameRules::score(win, loose, used);

    out.shown = scored && shownFill < out.fill ? shownFill : out.fill;
    out.count = out.fill > 0.0f ? int(float(out.score) * (out.fill - out.shown) / out.fill + 0.5f) : 0;
    return out;
}

VuVec2 Hud::sprayButtonPos()
{
    return VuVec2(gWorldMaxX - 0.18f, 0.18f - gCropY);
}

Hud::Figures Hud::updateFigures()
{
    gaugePos = sprayButtonPos();
    dropTarget = VuVec2(0.0f, -0.12f);
    int win = gWorld ? gWorld->properties.getString("amountwin").toInt() : 0;
    int loose = gWorld ? gWorld->properties.getString("amountloose").toInt() : 0;
    int used = gFluid ? gFluid->totalEmitted : 0;
    Figures f = computeFigures(win, loose, used, scored, shownFill);

    if (gState != STATE_CLEARED)
    {
        scored = false;
        return f;
    }
    if (!scored)
    {
        gameLog(VuString("Cleared level using ") + float(used) + " particles");
        play(flushSound, 1.0f);
        dropsShown = 0;
        scored = true;
        shownFill = f.fill + 0.3f;
        lastScore = f.score;
        if (gProgression)
            gProgression->registerScore(gProgression->world, gProgression->level, f.score, used);
    }
    shownFill = std::max(shownFill - 0.0075f, 0.0f);
    // A frame may count out more than one drop: each gets its place in the
    // row and its own rising note.
    int count = std::min(f.count, SCORE_DROPS);
    while (dropsShown < count)
    {
        play(dropletSound, 1.0f + 0.1f * float(dropsShown));
        dropPos[dropsShown] = gaugePos + VuVec2(-0.2f, -0.05f);
        dropsShown++;
        if (dropsShown == SCORE_DROPS)
        {
            play(fiveDropsSound, 1.0f);
            starStamp = gWallClock;
            starsEmitted = 0;
            for (HudFlower& flower : flowers)
                flower.age = flower.life = 0.0f;
        }
    }
    return f;
}

VuVec2 Hud::alertCentre(float o) const
{
    // The frame's left edge is 0.6332 left of the gauge's x, and the water
    // drains toward its right end: the alert fills the tube's far end, which
    // the water has left well before the alert shows, and hides nothing of
    // the level that the gauge does not.
    return VuVec2(gaugePos.x + o - 0.6332f + ALERT_HALF_SIZE_MAX, gaugePos.y);
}

float Hud::alertHalfSize(float time)
{
    return ALERT_HALF_SIZE_MAX - 0.015f + 0.015f * sinf(6.0f * time);
}

float Hud::gaugeBarWidth(float shown)
{
    // The last particles would make a bar thinner than a pixel: while any
    // water is shown, the bar keeps a sliver at the gauge's end.
    if (!(shown > 0.0f))
        return 0.0f;
    return std::max(GAUGE_BAR_LENGTH * shown, GAUGE_BAR_MIN_WIDTH);
}

void Hud::renderOverlay(VuRenderer* renderer, Figures const& f, float alpha)
{
    float o = gDevice->isPhone() ? -0.15f : 0.0f;
    float x = gaugePos.x + o;
    float y = gaugePos.y;
    float barEnd = x - 0.1632f;
    setTextured(renderer, &buttonTexture, alpha, BLEND_ALPHA);
    // The empty tube under the water, so that the level does not show
    // through the frame's window as a fill of its own colour.
    renderer->drawRect(VuVec2(barEnd - GAUGE_BAR_LENGTH, y - 0.0288f), VuVec2(barEnd, y + 0.0288f),
                       VuVec2(0.3f, 0.02f), VuVec2(1.0f, 0.08f));
    renderer->drawRect(VuVec2(barEnd - gaugeBarWidth(f.shown), y - 0.0288f), VuVec2(barEnd, y + 0.0288f),
                       VuVec2(0.3f, 0.11f), VuVec2(1.0f, 0.21f));
    renderer->drawRect(VuVec2(x - 0.6332f, y - 0.1008f), VuVec2(x - 0.1332f, y + 0.1008f), VuVec2(0.3f, 0.21f),
                       VuVec2(1.0f, 0.49f));

    float u = gTruck && gTruck->emitting ? 0.5f : 0.0f;
    renderer->drawRect(gaugePos - VuVec2(0.12f, 0.12f), gaugePos + VuVec2(0.12f, 0.12f), VuVec2(u, 0.5f),
                       VuVec2(u + 0.5f, 1.0f));

    // The alert stands in the gauge's frame, away from the end where the last
    // water runs out: on that end it would hide the very water it warns of,
    // and above the frame it would hide the level's huts and fires.
    if (getParticlesLeft() < LOW_WATER_PARTICLES &&
        (gState == STATE_PLAY || gState == STATE_PAUSE || gState == STATE_FAILED))
    {
        float d = alertHalfSize(gTime);
        VuVec2 c = alertCentre(o);
        setTextured(renderer, &alertTexture, alpha, BLEND_ALPHA);
        renderer->drawRect(c - VuVec2(d, d), c + VuVec2(d, d));
        if (!alertPlayed)
        {
            play(alertSound, 1.0f);
            alertPlayed = true;
        }
    }
    else
        alertPlayed = false;

    pauseBox.input = gState == STATE_PLAY;
    pauseBox.render(renderer, true);
}

void Hud::renderDropRow(VuRenderer* renderer, Figures const& f, float alpha)
{
    setTextured(renderer, &dropTexture, alpha, BLEND_ALPHA);
    int count = std::min(f.count, SCORE_DROPS);
    for (int i = 0; i < count; i++)
    {
        float w = 0.02f * sinf(float(i) + 8.0f * gTime);
        renderer->drawRect(VuVec2(dropPos[i].x, dropPos[i].y + w), VuVec2(dropPos[i].x + 0.085f, dropPos[i].y + w + 0.1f),
                           VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f));
        VuVec2 target(dropTarget.x - 0.05f * float(f.score) + 0.1f * float(i), dropTarget.y);
        dropPos[i] += (target - dropPos[i]) * 0.2f;
    }
}

void Hud::renderFlowerBursts(VuRenderer* renderer)
{
    if (starsEmitted < SCORE_DROPS && gWallClock - starStamp > kStarTimes[starsEmitted])
    {
        VuVec2 at = dropPos[starsEmitted] + VuVec2(0.03f, 0.01f);
        for (int i = 0; i < 32; i++)
            emitFlower(at, VuVec2::random(VuRnd(0.001f, 0.006f)) + VuVec2(0.0f, VuRnd(0.01f, 0.02f)));
        starsEmitted++;
    }
    renderFlowers(renderer);
}
