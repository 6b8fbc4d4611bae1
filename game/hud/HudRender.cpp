/*
 * Draws one frame of the menu pages and the level overlay, blending between them as gState
 * changes. render() steps the pages' boxes through fadePage(), and the alpha that comes back sets
 * a page's size, its place and the tint behind it, so a page is still drawn while it fades after
 * its state has ended. Drawing order is layering: what comes later covers what came before. Some
 * touches are handled here too and change gState in mid-frame, so later pages can see another
 * state than earlier ones.
 */
#include "game/hud/Hud.h"

#include "audio/VuAudio.h"
#include "base/VuMath.h"
#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "gfx/VuRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// A whole fade takes about twenty frames, 1 / 0.05.
const float kFadeStep = 0.05f;

// Steps a page's fade by one frame toward shown or hidden. A page that has
// faded out forgets what it recorded and what was pressed, so a release on
// its last visible frame cannot fire later without a touch.
float fadePage(GuiBox& box, bool grow)
{
    box.alpha = std::min(std::max(box.alpha + (grow ? kFadeStep : -kFadeStep), 0.0f), 1.0f);
    if (box.alpha <= 0.0f)
    {
        box.selection = "";
        box.current = -1;
    }
    return box.alpha;
}

void playClick()
{
    if (gSnd && gResourceManager)
        gSnd->audio.play(gResourceManager->clickSound, 1.0f, 1.0f);
}

VuVec2 firstTouch()
{
    Device::Input const& touch = Hud::playerInput();
    return toScreen(VuVec2(float(touch.touchPos[0][0]), float(touch.touchPos[0][1])));
}
} // namespace

// Pages take their touches from gOriginalDevice, not from gDevice, whose input renderOptionsPage()
// clears.
Device::Input const& Hud::playerInput()
{
    return gOriginalDevice.input;
}

void Hud::render(VuRenderer* renderer)
{
    // The page methods below use gDevice and gViewport without asking again.
    if (!renderer || !gDevice || !gViewport)
        return;
    Figures f = updateFigures();
    // Still last frame's fade: the overlay lies beneath the main box, so it is drawn before this
    // frame's step is taken.
    float m = mainBox.alpha;
    if (isLevelState(gState) && m < 1.0f)
        renderOverlay(renderer, f, 1.0f - m);

    bool menuShown = isMenuPage(gState);
    m = fadePage(mainBox, menuShown);
    // The main box is drawn even when faded to nothing, so that it picks
    // nothing there; at alpha 0 it returns at once.
    mainBox.input = gState == STATE_MENU;
    mainBox.render(renderer, true);

    if (m > 0.0f)
    {
        if (gState != STATE_PLAY && gState != STATE_SCRIPTED)
            renderMenuWater(renderer);
        if (gState == STATE_MENU || gState == STATE_OPTIONS)
            dragPages();
        renderWorldPages(renderer, m);
    }

    if (gState != STATE_MENU)
        pulse = 0.0f;
    // One number times both glow and dark. It glows while above zero, and renderWorldPages() lifts
    // it to two pi once it is below -7: at 0.032 a frame, about 196 frames of glow and 219 of
    // dark.
    pulse -= 0.032f;

    if (m > 0.0f)
        foreground.render(renderer, VuVec2(gWorldMinX, gWorldMinY), VuVec2(gWorldMaxX, gWorldMaxY), m);

    renderClearedPage(renderer);
    // Counted before renderFailedPage() reads it; any other state sets it back to zero.
    failTimer = gState == STATE_FAILED ? failTimer + FIXED_STEP : 0.0f;
    renderFailedPage(renderer);

    if (isLevelState(gState) && m < 1.0f)
        renderDropRow(renderer, f, 1.0f - m);
    if (scored && dropsShown == SCORE_DROPS)
        renderFlowerBursts(renderer);
    if (m > 0.0f)
        renderMoreIconAndDots(renderer, m);

    renderOptionsPage(renderer);
    renderMorePage(renderer);
    renderPauseMenu(renderer);

    // Tested last, so the frame that ends STATE_SCRIPTED is still drawn wholly as one.
    if (gState == STATE_SCRIPTED && playerInput().touchActive[0])
        gState = STATE_MENU;
}

void Hud::renderClearedPage(VuRenderer* renderer)
{
    bool grow = gState == STATE_CLEARED;
    float t = fadePage(clearedBox, grow);
    // Falls from 1 to 0 as t rises, and the power lets the page arrive ahead of its growth: at t =
    // 0.5 k is about 0.32, a height of 0.39, while the scale is 0.5.
    float k = (1.0f + cosf(VU_PI * powf(t, 0.7f))) / 2.0f;
    if (grow)
        clearedBox.center = VuVec2(0.0f, 1.2f * k);
    else
    {
        // Shrinking back into the button of the level just played.
        VuVec2 min, max;
        int w = gProgression ? gProgression->world : 0;
        int l = gProgression ? gProgression->level : 0;
        worldBoxes[w].getSelectBounds(l, min, max);
        clearedBox.center = (min + max) * 0.5f * k;
    }
    clearedBox.scale = (1.0f - cosf(VU_PI * t)) / 2.0f;
    if (t > 0.0f)
        drawOverlay(renderer, 1.0f, 1.0f, 1.0f, t / 2.0f);
    clearedBox.render(renderer, true);
}

void Hud::renderFailedPage(VuRenderer* renderer)
{
    // Opens once failTimer has passed 0.8, but begins to close on the first frame outside
    // STATE_FAILED.
    float t = fadePage(failedBox, gState == STATE_FAILED && failTimer > 0.8f);
    if (t > 0.0f)
        drawOverlay(renderer, 0.0f, 0.0f, 0.0f, t / 2.0f);
    failedBox.render(renderer, true);
}

void Hud::renderMoreIconAndDots(VuRenderer* renderer, float a)
{
    moreIcon.input = gState == STATE_MENU;
    moreIcon.alpha = a;
    moreIcon.halfSize = VuVec2(0.125f, 0.125f);
    // At a = 1 the icon just fits inside the corner; at a = 0 it is centred on the corner itself.
    moreIcon.center = VuVec2(gWorldMaxX - 0.125f * a, 0.125f * a - gCropY);
    moreIcon.render(renderer, true);

    if (!gResourceManager)
        return;
    setTextured(renderer, &gResourceManager->worldDotsTexture, a / 2.0f, BLEND_ALPHA);
    int active = gProgression ? gProgression->world : 0;
    // A dot 0.08 wide for each world, the row centred on the screen.
    float left = -0.04f * float(WORLD_COUNT);
    for (int k = 0; k < WORLD_COUNT; k++)
    {
        float u = k == active ? 0.5f : 0.0f;
        renderer->drawRect(VuVec2(left + 0.08f * k, 0.26f), VuVec2(left + 0.08f + 0.08f * k, 0.34f), VuVec2(u, 0.5f),
                           VuVec2(u + 0.5f, 1.0f));
    }
}

void Hud::renderOptionsPage(VuRenderer* renderer)
{
    bool grow = gState == STATE_OPTIONS;
    float t = fadePage(optionsBox, grow);
    float k = (1.0f - cosf(VU_PI * t)) / 2.0f;
    // The page enters from the left and leaves to the right; at full fade k is 1, so the change of
    // side does not show.
    float side = grow ? -1.5f : 1.5f;
    optionsBox.center = VuVec2((1.0f - k) * side, 0.0f);
    optionsBox.scale = k;
    optionsBox.render(renderer, true);

    if (gState != STATE_OPTIONS)
        return;
    if (playerInput().touchActive[0] && firstTouch().length() > 0.4f)
    {
        gState = STATE_MENU;
        playClick();
    }
    // Asked again because the touch above may have closed the page; only an open page clears the
    // input, after it has been read.
    if (gState == STATE_OPTIONS)
        gDevice->clearInput();
}

void Hud::renderMorePage(VuRenderer* renderer)
{
    Device::Input const& touch = playerInput();
    if (gState == STATE_MORE && touch.touchCount > 0 && touch.touchPressed[0])
    {
        VuVec2 p = firstTouch();
        VuVec2 d = p - moreBox.center;
        if (!(fabsf(d.x) < moreBox.halfSize.x && fabsf(d.y) < moreBox.halfSize.y))
        {
            gState = STATE_MENU;
            playClick();
        }
    }
    float t = fadePage(moreBox, gState == STATE_MORE);
    float k = (1.0f + cosf(VU_PI * t)) / 2.0f;
    // Travels from the corner where moreIcon sits to the middle of the screen.
    moreBox.center = VuVec2(gWorldMaxX * k, -gCropY * k);
    moreBox.scale = t;
    moreBox.input = gState == STATE_MORE;
    if (t > 0.0f)
        drawOverlay(renderer, 0.0f, 0.0f, 0.0f, t / 2.0f);
    moreBox.render(renderer, true);
}

void Hud::renderPauseMenu(VuRenderer* renderer)
{
    float t = fadePage(pauseMenu, gState == STATE_PAUSE);
    // The power brings most of the growth early: at t = 0.5 e is already about 0.86. The menu
    // grows out of the pause button's centre and shrinks back into it.
    float e = (1.0f - cosf(VU_PI * powf(t, 0.4f))) / 2.0f;
    pauseMenu.center = pauseBox.center * (1.0f - e);
    pauseMenu.scale = e;
    if (t > 0.0f)
        drawOverlay(renderer, 1.0f, 1.0f, 1.0f, t / 2.0f);
    pauseMenu.render(renderer, true);
}
