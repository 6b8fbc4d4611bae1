#include "game/hud/Hud.h"

#include "base/VuMath.h"
#include "base/VuVec3.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
float pageWidth()
{
    return gWorldMaxX - gWorldMinX;
}

bool isBack(VuString const& command)
{
    return strcmp(command.getCString(), "back") == 0;
}

// The required score over a padlock: its glyphs' bottom, above the button's
// centre, and the room kept between it and the glow.
const float REQUIRED_SCORE_BELOW_TOP = 0.08f;
const float REQUIRED_SCORE_CLEARANCE = 0.012f;
// The glow's largest half size; the padlock's middle, as a share of the
// button's height from its bottom (the picture's lock spans about 0.08 to
// 0.62 of it). The glow stands on the button's right edge at that height:
// over the dark plate it shows, where on the yellow lock it would not.
const float LOCK_GLOW_HALF = 0.075f;
const float LOCK_MIDDLE = 0.35f;
// The world score's plaque, round the score's place: its half width and
// its middle's height over that place; the glow sits left of it.
const float PLAQUE_HALF_WIDTH = 0.21f;
const float PLAQUE_MIDDLE = 0.11f;
const float SCORE_GLOW_HALF = 0.11f;
const float SCORE_GLOW_GAP = 0.03f;
} // namespace

void Hud::lockGlow(VuVec2 const& buttonMin, VuVec2 const& buttonMax, VuVec2& centre, float& half)
{
    float top = (buttonMin.y + buttonMax.y) * 0.5f + 0.12f;
    centre = VuVec2(buttonMax.x, buttonMin.y + LOCK_MIDDLE * (buttonMax.y - buttonMin.y));
    float room = top - REQUIRED_SCORE_BELOW_TOP - REQUIRED_SCORE_CLEARANCE - centre.y;
    half = std::max(0.0f, std::min(LOCK_GLOW_HALF, room));
}

void Hud::worldScoreGlow(VuVec2& centre, float& half)
{
    half = SCORE_GLOW_HALF;
    centre = gScorePos + VuVec2(-PLAQUE_HALF_WIDTH - SCORE_GLOW_GAP - half, PLAQUE_MIDDLE);
}

void Hud::dragPages()
{
    if (!gProgression)
        return;
    Progression& progress = *gProgression;
    Device::Input const& touch = playerInput();
    VuVec2 p = toScreen(VuVec2(float(touch.touchPos[0][0]), float(touch.touchPos[0][1])));
    float w = pageWidth();
    int n = progress.getVisibleWorldCount();

    if (dragging)
    {
        dragFrames += 1.0f;
        float target = p.x - dragOffset;
        dragAmount += scroll - target;
        scrollSpeed = 0.8f * scrollSpeed + 0.2f * (target - scroll);
        scroll += scrollSpeed;
        // Rubber bands beyond the first and the last visible page.
        float limit = float(1 - n) * w;
        if (scroll < limit)
            scroll = limit + (scroll - limit) / (fabsf(scroll - limit) + 1.0f);
        if (scroll > 0.0f)
            scroll = scroll / (scroll + 1.0f);
        if (fabsf(dragAmount) > 0.1f)
            worldBoxes[progress.world].current = -1;
    }

    if (touch.touchCount > 0 && touch.touchPressed[0] && gState == STATE_MENU)
    {
        dragOffset = p.x - scroll;
        dragging = true;
        dragAmount = 0.0f;
        dragFrames = 0.0f;
        scrollSpeed = 0.0f;
        return;
    }
    if (touch.touchActive[0] && !touch.touchReleased[0])
        return;

    dragging = false;
    if (touch.touchReleased[0] && dragFrames > 3.0f)
    {
        int i = std::min(std::max(int((-20.0f * scrollSpeed - scroll) / w + 0.5f), 0), 3);
        i = std::min(std::max(i, progress.world - 1), progress.world + 1);
        progress.world = std::min(std::max(i, 0), n - 1);
    }
    float target = -float(progress.world) * w;
    if (fabsf(scroll - target) > 4.0f && scrollSpeed == 0.0f)
        scroll = target;
    else
        scroll += std::min(std::max(0.2f * (target - scroll), -0.1f), 0.1f);
}

void Hud::renderWorldPages(VuRenderer* renderer, float m)
{
    if (!gProgression)
        return;
    Progression& progress = *gProgression;
    setTextured(renderer, nullptr, m, BLEND_ALPHA);
    gViewport->push();
    gViewport->translate(VuVec3(scroll, 0.0f, 0.0f));
    bool firstLocked = true;
    for (int i = 0; i < WORLD_COUNT; i++)
    {
        GuiBox& page = worldBoxes[i];
        renderer->setViewport(*gViewport);
        page.alpha = m;
        page.input = gState == STATE_MENU;
        page.render(renderer, true);

        for (int j = 0; j < gLevelsInWorld[i] && j < page.selections.getCount(); j++)
        {
            GuiBox::Selection& region = *page.selections[j];
            // The back entry only keeps its place: nothing to open or draw.
            if (isBack(region.command))
            {
                region.enabled = false;
                continue;
            }
            VuVec2 min, max;
            page.getSelectBounds(j, min, max);
            float cx = (min.x + max.x) * 0.5f;
            float top = (min.y + max.y) * 0.5f + 0.12f;

            bool open = progress.isLevelAvailable(i, j);
            region.enabled = open;
            // A locked level shows its padlock and the score it asks for,
            // even when it holds drops from a game started by its path: the
            // padlock over them would leave only their tips showing.
            int s = progress.getLevelScore(i, j);
            if (open && s > 0)
            {
                setTextured(renderer, &dropTexture, m, BLEND_ALPHA);
                renderer->drawRect(VuVec2(cx - 0.0255f * s, top - 0.03f), VuVec2(cx + 0.0255f * s, top + 0.03f),
                                   VuVec2(0.0f, 0.0f), VuVec2(float(s), 1.0f));
            }
            if (open)
                continue;
            setTextured(renderer, &lockedTexture, m, BLEND_ALPHA);
            renderer->drawRect(min - VuVec2(0.005f, 0.005f), max + VuVec2(0.005f, 0.005f), VuVec2(0.001f, 0.001f),
                               VuVec2(0.999f, 0.999f));
            if (firstLocked && progress.getPendingPoints(i, j) > 0 && i == progress.world)
            {
                bool available = progress.isWorldAvailable(i);
                if (available && pulse > 0.0f)
                {
                    VuVec2 c;
                    float half;
                    lockGlow(min, max, c, half);
                    setTextured(renderer, &alertTexture, fabsf(sinf(pulse)) / 2.0f, BLEND_ADD);
                    renderer->drawRect(c - VuVec2(half, half), c + VuVec2(half, half));
                }
                if (available && pulse < -7.0f)
                    pulse = VU_TWO_PI;
                if (!available)
                    pulse = 0.0f;
                firstLocked = false;
            }
            drawScore(renderer, VuVec2(cx, top - 0.08f), progress.getUnlockScore(i, j), 0.6f, 0.6f);
        }
        commitScore(renderer, 0.6f);
        gViewport->translate(VuVec3(pageWidth(), 0.0f, 0.0f));
    }
    gViewport->pop();
    renderer->setViewport(*gViewport);

    if (pulse > 0.0f)
    {
        VuVec2 c;
        float half;
        worldScoreGlow(c, half);
        setTextured(renderer, &alertTexture, fabsf(sinf(pulse)) / 2.0f, BLEND_ADD);
        renderer->drawRect(c - VuVec2(half, half), c + VuVec2(half, half));
    }
    drawScore(renderer, gScorePos, progress.getWorldScore(progress.world), 1.0f, 1.0f);
    commitScore(renderer, 1.0f);
}
