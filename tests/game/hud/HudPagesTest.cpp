#include "game/hud/HudTestSupport.h"

#include "game/Progression.h"

#include <cmath>
#include <string>

using gfxtest::Rgba;
using hudtest::HudTest;

namespace
{
float pageWidth()
{
    return gWorldMaxX - gWorldMinX;
}

bool dark(Rgba p)
{
    return p.r + p.g + p.b < 60;
}

bool bright(Rgba p)
{
    return p.r + p.g + p.b > 500;
}

std::string text(Rgba p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// A page's picture under a world point matches its own image (drawn over
// black): some colour, not the black of an empty screen.
::testing::AssertionResult drawn(Rgba p)
{
    if (!dark(p))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.r << ", " << p.g << ", " << p.b << ") is black";
}
} // namespace

// Each page once, by the player's own touches, written out for a look by
// eye when DRIBBO_HUD_FRAMES names a folder.
TEST_F(HudTest, EveryPageIsDrawnInsideTheScreen)
{
    initMenu();
    frames(10);
    std::vector<unsigned char> screen = readScreen();
    savePng(screen, "main_menu");
    // The sky of the menu at the top, the level buttons, the world score.
    EXPECT_TRUE(drawn(pixelAt(screen, VuVec2(0.0f, 0.85f))));
    VuVec2 min, max;
    mHud->worldBoxes[0].getSelectBounds(0, min, max);
    EXPECT_TRUE(drawn(pixelAt(screen, (min + max) * 0.5f)));
    // Level 12 is locked: the padlock's dark plate at its lower corner.
    mHud->worldBoxes[0].getSelectBounds(11, min, max);
    Rgba lock = pixelAt(screen, VuVec2(min.x + 0.04f, min.y + 0.03f));
    EXPECT_LT(lock.r + lock.g + lock.b, 400);

    // Every world page, dragged to one by one.
    for (int w = 1; w < 4; w++)
    {
        mProgression->worldAvailable[w] = true;
        frame(hudtest::PRESS, VuVec2(1.0f, -0.8f));
        for (int i = 0; i < 5; i++)
            frame(hudtest::HOLD, VuVec2(1.0f - 0.4f * (i + 1), -0.8f));
        frame(hudtest::RELEASE, VuVec2(-1.0f, -0.8f));
        frames(60);
        ASSERT_EQ(mProgression->world, w);
        EXPECT_NEAR(mHud->scroll, -w * pageWidth(), 1e-3f);
        screen = readScreen();
        savePng(screen, (std::string("world_") + std::to_string(w + 1)).c_str());
        mHud->worldBoxes[w].getSelectBounds(0, min, max);
        EXPECT_TRUE(drawn(pixelAt(screen, (min + max) * 0.5f + VuVec2(-w * pageWidth(), 0.0f)))) << w;
    }
    mProgression->world = 0;
    frames(80);

    tap(centreOf(mHud->mainBox, "options"));
    frames(20);
    screen = readScreen();
    savePng(screen, "options");
    EXPECT_TRUE(bright(pixelAt(screen, VuVec2(0.45f, -0.3f)))); // the page's white panel
    frame(hudtest::PRESS, VuVec2(1.2f, 0.0f));
    frame(hudtest::RELEASE, VuVec2(1.2f, 0.0f));
    frames(20);

    tap(mHud->moreIcon.center);
    frames(20);
    screen = readScreen();
    savePng(screen, "more");
    EXPECT_TRUE(bright(pixelAt(screen, VuVec2(0.0f, -0.6f))));
    EXPECT_TRUE(dark(pixelAt(screen, VuVec2(-1.25f, 0.0f))) || pixelAt(screen, VuVec2(-1.25f, 0.0f)).b < 140);
    frame(hudtest::PRESS, VuVec2(-1.25f, 0.0f));
    frame(hudtest::RELEASE, VuVec2(-1.25f, 0.0f));
    frames(20);

    // Into the first level, the play overlay over an empty scene.
    mHud->worldBoxes[0].getSelectBounds(0, min, max);
    tap((min + max) * 0.5f);
    ASSERT_EQ(gState, STATE_PLAY);
    gFluid->totalEmitted = gWorld->properties.getString("amountloose").toInt() - 500; // low water
    frames(20);
    screen = readScreen();
    savePng(screen, "play_overlay");
    EXPECT_TRUE(drawn(pixelAt(screen, mHud->gaugePos)));       // spray button
    EXPECT_TRUE(drawn(pixelAt(screen, mHud->pauseBox.center))); // pause button
    EXPECT_TRUE(dark(pixelAt(screen, VuVec2(0.0f, 0.0f))));     // the level shows through

    tap(mHud->pauseBox.center);
    frames(20);
    screen = readScreen();
    savePng(screen, "pause");
    EXPECT_TRUE(drawn(pixelAt(screen, centreOf(mHud->pauseMenu, "resume"))));
    tap(centreOf(mHud->pauseMenu, "resume"));
    frames(20);

    gState = STATE_FAILED;
    frames(80);
    screen = readScreen();
    savePng(screen, "failed");
    EXPECT_TRUE(drawn(pixelAt(screen, centreOf(mHud->failedBox, "restart"))));
    tap(centreOf(mHud->failedBox, "restart"));
    ASSERT_EQ(gState, STATE_PLAY);
    frames(20);

    gFluid->totalEmitted = gWorld->properties.getString("amountwin").toInt();
    gState = STATE_CLEARED;
    gWallClock = 1.0f;
    // The shown water holds, then drains from fill + 0.3 at 0.0075 a frame:
    // at most 174 frames for a full gauge.
    frames(180);
    ASSERT_EQ(mHud->dropsShown, SCORE_DROPS);
    // Before the first flower burst (0.12 s after the fifth drop), which
    // would cover the first drop.
    gWallClock = 1.1f;
    frames(2);
    screen = readScreen();
    savePng(screen, "cleared");
    // The five drops lined up in the middle: blue over the page's tray.
    for (int i = 0; i < 5; i++)
    {
        Rgba p = pixelAt(screen, VuVec2(-0.25f + 0.1f * i + 0.0425f, -0.12f + 0.04f));
        EXPECT_GT(p.b, p.r + 40) << i;
    }
    EXPECT_TRUE(drawn(pixelAt(screen, centreOf(mHud->clearedBox, "next"))));
}

TEST_F(HudTest, OnAPhoneTheGaugeMovesLeftAndEverythingStaysInTheCrop)
{
    mDevice.phone = true;
    gCropY = 0.8889f;
    mHud->init();
    gWorld->properties.add("amountloose", "5000");
    gFluid->totalEmitted = 4800;
    gState = STATE_PLAY;
    frames(3);
    EXPECT_FLOAT_EQ(mHud->gaugePos.y, 0.18f - gCropY);
    EXPECT_FLOAT_EQ(mHud->pauseBox.center.y, gCropY - 0.18f);
    std::vector<unsigned char> screen = readScreen();
    savePng(screen, "phone_gauge_low_water");
    // The gauge frame, 0.15 further left than on a tablet: its solid top
    // edge, and the screen clear where it would hang without the shift.
    EXPECT_TRUE(drawn(pixelAt(screen, VuVec2(mHud->gaugePos.x - 0.3832f - 0.15f, mHud->gaugePos.y + 0.07f))));
    EXPECT_TRUE(dark(pixelAt(screen, VuVec2(mHud->gaugePos.x - 0.1332f - 0.05f, mHud->gaugePos.y + 0.09f))));
    // Every menu region of every box lies inside the 3:2 crop.
    GuiBox* boxes[] = { &mHud->mainBox, &mHud->worldBoxes[0], &mHud->worldBoxes[3] };
    for (GuiBox* box : boxes)
    {
        for (int i = 0; i < box->selections.getCount(); i++)
        {
            VuVec2 min, max;
            box->getSelectBounds(i, min, max);
            EXPECT_GE(min.y, -gCropY) << i;
            EXPECT_LE(max.y, gCropY) << i;
        }
    }
}

// The gauge shows the water left down to the last particle, with the
// low-water alert in view in its frame's far end, never over the level; the
// empty gauge is empty, not the level's own colour through the frame's
// window. The level behind is grass.
TEST_F(HudTest, TheGaugeShowsTheLastWaterWithTheAlertInView)
{
    mHud->init();
    gWorld->properties.add("amountloose", "2000");
    gState = STATE_PLAY;
    mBehind = Rgba{ 70, 160, 60, 255 };
    auto water = [](Rgba p) { return p.b > 200 && p.g > 150 && p.r < 200; };
    auto empty = [](Rgba p) { return p.r + p.g + p.b < 250 && p.g < p.b; };
    auto alertRed = [](Rgba p) { return p.r > 180 && p.r > p.g + 80 && p.r > p.b + 80; };
    struct Case
    {
        int left;          // particles still in the truck
        float waterFrom;   // share of the bar, from its right end, that must be water
        float emptyFrom;   // from there on to the left end it must be the empty tube
        bool alert;
    } const cases[] = {
        { 2000, 1.0f, 1.0f, false },
        { 100, 0.05f, 0.08f, true }, // the last 5%
        { 1, 0.0f, 0.05f, true },    // the last particle
        { 0, 0.0f, 0.0f, true },
    };
    for (Case const& c : cases)
    {
        gFluid->totalEmitted = 2000 - c.left;
        frames(3);
        gTime = 0.0f; // the alert at its middle size
        frame();
        std::vector<unsigned char> screen = readScreen();
        savePng(screen, (std::string("gauge_") + std::to_string(c.left)).c_str());
        // Along the middle of the frame's window, from the bar's right end.
        VuVec2 end(mHud->gaugePos.x - 0.1632f, mHud->gaugePos.y);
        float const length = Hud::GAUGE_BAR_LENGTH;
        // The alert, when it shows, covers the tube's far end.
        float const alertRight = mHud->alertCentre(0.0f).x + Hud::alertHalfSize(gTime);
        for (float share = 0.01f; share < 0.99f; share += 0.01f)
        {
            Rgba p = pixelAt(screen, end - VuVec2(share * length, 0.0f));
            if (share < c.waterFrom)
            {
                EXPECT_TRUE(water(p)) << c.left << " left, " << share << ": " << text(p);
            }
            else if (share > c.emptyFrom && !(c.alert && end.x - share * length < alertRight))
            {
                EXPECT_TRUE(empty(p)) << c.left << " left, " << share << ": " << text(p);
            }
        }
        if (c.left == 1)
        {
            Rgba p = pixelAt(screen, end - VuVec2(0.5f * Hud::GAUGE_BAR_MIN_WIDTH, 0.0f));
            EXPECT_TRUE(water(p)) << "the last particle: " << text(p);
        }
        // The alert's red drop within the gauge's frame, and none of it over
        // the level above the frame, where huts and fires stand.
        float const frameTop = mHud->gaugePos.y + 0.1008f;
        int red = 0;
        int redOverLevel = 0;
        for (float y = -0.15f; y < 0.5f; y += 0.005f)
            for (float x = -0.6f; x < 0.2f; x += 0.005f)
            {
                bool r = alertRed(pixelAt(screen, end + VuVec2(x, y)));
                red += r;
                redOverLevel += r && end.y + y > frameTop;
            }
        if (c.alert)
            EXPECT_GT(red, 50) << c.left << " left";
        else
            EXPECT_EQ(red, 0) << c.left << " left";
        EXPECT_EQ(redOverLevel, 0) << c.left << " left";
    }
}

namespace
{
class HudScreenTest : public HudTest
{
protected:
    // The bounds of the button of world 1's first level still locked, with
    // points still to earn before it opens.
    void firstLockedLevel(VuVec2& min, VuVec2& max)
    {
        int locked = 0;
        while (locked < 12 && mProgression->isLevelAvailable(0, locked))
            locked++;
        EXPECT_LT(locked, 12);
        EXPECT_GT(mProgression->getPendingPoints(0, locked), 0);
        mHud->worldBoxes[0].getSelectBounds(locked, min, max);
    }

    // The summed brightness of the screen over a world rectangle, a sample
    // every 0.005 world units (close to two pixels).
    long brightnessOver(std::vector<unsigned char> const& screen, VuVec2 min, VuVec2 max)
    {
        long sum = 0;
        for (float y = min.y; y < max.y; y += 0.005f)
        {
            for (float x = min.x; x < max.x; x += 0.005f)
            {
                Rgba p = pixelAt(screen, VuVec2(x, y));
                sum += p.r + p.g + p.b;
            }
        }
        return sum;
    }

    // Binds and clears the test's screen for drawing by hand.
    void clearScreen()
    {
        mScreen->bind();
        glViewport(0, 0, hudtest::SCREEN_W, hudtest::SCREEN_H);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        mRenderer.resetState();
        mRenderer.setViewport(mViewport);
        mRenderer.clear(true, true);
    }
};
} // namespace

// Twelve two-digit numbers are more glyphs than the queue holds: the first
// ones must reach the screen, not be dropped to make room.
TEST_F(HudScreenTest, APageOfTwoDigitRequirementsShowsEveryNumber)
{
    mHud->init();
    mHud->mainBox.alpha = 1.0f;
    clearScreen();
    for (int i = 0; i < 12; i++)
        mHud->drawScore(&mRenderer, VuVec2(-1.0f + 0.18f * i, 0.0f), 10 + i, 0.6f, 0.6f);
    mHud->commitScore(&mRenderer, 0.6f);
    std::vector<unsigned char> screen = readScreen();
    savePng(screen, "digit_page");
    for (int i = 0; i < 12; i++)
    {
        float x = -1.0f + 0.18f * i;
        EXPECT_GT(brightnessOver(screen, VuVec2(x - 0.05f, 0.0f), VuVec2(x + 0.05f, 0.1f)), 60 * 20) << 10 + i;
    }
}

// The first locked level of the page shown, with points still to earn,
// glows while the pulse runs, and the pulse starts again once it has died.
TEST_F(HudScreenTest, TheFirstLockedLevelGlowsAndTheGlowComesBack)
{
    initMenu();
    VuVec2 min, max;
    firstLockedLevel(min, max);
    ASSERT_FALSE(HasFailure());
    VuVec2 c;
    float half;
    Hud::lockGlow(min, max, c, half);
    ASSERT_GT(half, 0.04f);
    VuVec2 glowMin(c.x - half, c.y - half), glowMax(c.x + half, c.y + half);

    mHud->pulse = -1.0f; // between two pulses: no glow
    frame();
    long dim = brightnessOver(readScreen(), glowMin, glowMax);
    mHud->pulse = 1.5707963f; // the glow at its brightest
    frame();
    std::vector<unsigned char> screen = readScreen();
    savePng(screen, "locked_glow");
    long lit = brightnessOver(screen, glowMin, glowMax);
    EXPECT_GT(lit, dim + dim / 10) << dim;

    // Past its end the pulse starts again from a full turn.
    mHud->pulse = -7.5f;
    frame();
    EXPECT_GT(mHud->pulse, 6.0f);
}

// The unlock glow, a drop with a "!", blinks clear of the numbers it is
// about: at its brightest it changes no pixel of the required score over
// the first locked level's padlock (where it read "!3") nor of the world
// score's plaque, while it lights the padlock and the place beside the
// plaque.
TEST_F(HudScreenTest, TheUnlockGlowCoversNeitherTheRequiredScoreNorTheWorldScore)
{
    initMenu();
    VuVec2 min, max;
    firstLockedLevel(min, max);
    ASSERT_FALSE(HasFailure());
    float cx = (min.x + max.x) * 0.5f;
    float top = (min.y + max.y) * 0.5f + 0.12f;
    // The required score's glyphs (size 0.6 from top - 0.08, at most two
    // digits and the drop), and the plaque of the menu's picture that the
    // world score stands on.
    struct Area
    {
        char const* what;
        VuVec2 min, max;
    };
    Area const numbers[] = {
        { "the required score", VuVec2(cx - 0.1f, top - 0.085f), VuVec2(cx + 0.1f, top + 0.025f) },
        { "the world score", VuVec2(-0.86f, -0.72f), VuVec2(-0.44f, -0.5f) },
    };

    mHud->pulse = -1.0f; // between two pulses: no glow
    frame();
    std::vector<unsigned char> dim = readScreen();
    mHud->pulse = 1.5707963f; // the glow at its brightest
    frame();
    std::vector<unsigned char> lit = readScreen();
    savePng(lit, "unlock_glow");
    auto apart = [](Rgba p, Rgba q) { return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b); };
    for (Area const& a : numbers)
    {
        int changed = 0;
        for (float y = a.min.y; y < a.max.y; y += 0.004f)
            for (float x = a.min.x; x < a.max.x; x += 0.004f)
                changed += apart(pixelAt(dim, VuVec2(x, y)), pixelAt(lit, VuVec2(x, y))) > 24;
        EXPECT_EQ(changed, 0) << "the glow lies over " << a.what;
    }

    // It still shows, on the padlock and beside the plaque.
    VuVec2 c;
    float half;
    Hud::lockGlow(min, max, c, half);
    VuVec2 lockMin(c.x - half, c.y - half), lockMax(c.x + half, c.y + half);
    EXPECT_GT(brightnessOver(lit, lockMin, lockMax), brightnessOver(dim, lockMin, lockMax) * 11 / 10);
    Hud::worldScoreGlow(c, half);
    VuVec2 besideMin(c.x - half, c.y - half), besideMax(c.x + half, c.y + half);
    EXPECT_GT(brightnessOver(lit, besideMin, besideMax), brightnessOver(dim, besideMin, besideMax) * 11 / 10);
}

// The menu water shows the main menu's picture refracted, which scrambles
// any text under it. Over a long run of the water, no button of the main
// menu lies where a particle or a drop of spray has been drawn, and the
// picture there holds no label: nothing as dark as a label's outline,
// nothing as red as the title or a button.
TEST_F(HudScreenTest, TheMenuWaterFlowsOverNoLabel)
{
    initMenu();
    float const cell = 0.02f;
    float const reach = 0.045f; // a drawn particle's half size and stretch
    int const cols = int(2.0f * gWorldMaxX / cell) + 1;
    int const rows = int(2.0f / cell) + 1;
    std::vector<char> wet(size_t(cols) * rows, 0);
    auto mark = [&](VuVec2 p) {
        for (float dy = -reach; dy <= reach; dy += cell)
            for (float dx = -reach; dx <= reach; dx += cell)
            {
                int cx = int((p.x + dx - gWorldMinX) / cell), cy = int((p.y + dy + 1.0f) / cell);
                if (cx >= 0 && cx < cols && cy >= 0 && cy < rows)
                    wet[size_t(cy) * cols + cx] = 1;
            }
    };
    auto cellCentre = [&](int cx, int cy) {
        return VuVec2(gWorldMinX + (cx + 0.5f) * cell, -1.0f + (cy + 0.5f) * cell);
    };
    Fluid const& water = *mHud->menuFluid;
    for (int f = 0; f < 500; f++)
    {
        frame();
        for (int i = 0; i < water.count; i++)
            if (water.particles[i].alive)
                mark(water.particles[i].pos);
        for (int i = 0; i < water.maxSpray; i++)
            if (water.sprays[i].life > 0.0f)
                mark(water.sprays[i].pos);
    }

    GuiBox const& menu = mHud->mainBox;
    for (int i = 0; i < menu.selections.getCount(); i++)
    {
        VuVec2 min, max;
        menu.getSelectBounds(i, min, max);
        for (int cy = 0; cy < rows; cy++)
            for (int cx = 0; cx < cols; cx++)
            {
                VuVec2 c = cellCentre(cx, cy);
                EXPECT_FALSE(wet[size_t(cy) * cols + cx] && c.x > min.x && c.x < max.x && c.y > min.y && c.y < max.y)
                    << hudtest::str(menu.getSelection(i)) << " is under the water at (" << c.x << ", " << c.y << ")";
            }
    }

    clearScreen();
    mHud->mainBox.alpha = 1.0f;
    mHud->mainBox.input = false;
    mHud->mainBox.render(&mRenderer, false);
    std::vector<unsigned char> picture = readScreen();
    savePng(picture, "menu_water_band");
    int labelled = 0;
    for (int cy = 0; cy < rows; cy++)
        for (int cx = 0; cx < cols; cx++)
        {
            if (!wet[size_t(cy) * cols + cx])
                continue;
            VuVec2 c = cellCentre(cx, cy);
            for (float dy = -0.008f; dy <= 0.008f; dy += 0.004f)
                for (float dx = -0.008f; dx <= 0.008f; dx += 0.004f)
                {
                    VuVec2 at = c + VuVec2(dx, dy);
                    if (at.x <= gWorldMinX || at.x >= gWorldMaxX || at.y <= -1.0f || at.y >= 1.0f)
                        continue;
                    Rgba p = pixelAt(picture, at);
                    bool outline = p.r + p.g + p.b < 280;
                    bool red = p.r > p.g + 60 && p.r > p.b + 60;
                    labelled += outline || red;
                }
        }
    EXPECT_EQ(labelled, 0) << "pixels of labels where the water flows";
}

// A padlock hides the level it locks: two locked levels look the same under
// their padlocks, whatever their numbers. Their buttons lie on the screen's
// pixels a little differently, so only the plain inside of each colour is
// compared, not its edges.
TEST_F(HudTest, APadlockHidesTheNumberOfTheLevelUnderIt)
{
    initMenu();
    int const upper = 4, lower = 10; // levels 5 and 11
    ASSERT_FALSE(mProgression->isLevelAvailable(0, upper));
    ASSERT_FALSE(mProgression->isLevelAvailable(0, lower));
    std::vector<unsigned char> screen = readScreen();
    savePng(screen, "padlocks");
    VuVec2 min, max;
    mHud->worldBoxes[0].getSelectBounds(upper, min, max);
    VuVec2 a = (min + max) * 0.5f;
    mHud->worldBoxes[0].getSelectBounds(lower, min, max);
    VuVec2 b = (min + max) * 0.5f;
    float const pixel = 2.0f / hudtest::SCREEN_H;
    auto apart = [](Rgba p, Rgba q) { return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b); };
    // The lower part of the button, where its number is, below the
    // required score drawn over the padlock's top.
    int compared = 0, differing = 0;
    for (float y = -0.11f; y <= 0.01f; y += 0.004f)
        for (float x = -0.1f; x <= 0.1f; x += 0.004f)
        {
            Rgba p = pixelAt(screen, a + VuVec2(x, y));
            bool plain = true;
            for (int j = -2; j <= 2 && plain; j++)
                for (int i = -2; i <= 2 && plain; i++)
                    plain = apart(p, pixelAt(screen, a + VuVec2(x + i * pixel, y + j * pixel))) <= 12;
            if (!plain)
                continue;
            compared++;
            differing += apart(p, pixelAt(screen, b + VuVec2(x, y))) > 12;
        }
    EXPECT_GT(compared, 500);
    EXPECT_EQ(differing, 0) << "levels 5 and 11 differ under their padlocks";
}

// A level holds a score in a world still locked when it was played by its
// path: its button shows the padlock and the score it asks for, and nothing
// of the drops the level holds peeks out round the padlock. An open level
// shows its drops. The page is drawn twice on one frame, the level holding
// no drops and then three.
TEST_F(HudTest, ALockedLevelShowsNoneOfItsDrops)
{
    struct Case
    {
        int world;
        bool open;
    } const cases[] = { { 0, true }, { 1, false } };
    for (Case const& c : cases)
    {
        initMenu();
        mProgression->worldAvailable[1] = false;
        mProgression->world = c.world;
        mHud->scroll = -float(c.world) * pageWidth();
        mProgression->setUnlockScore(c.world, 0, c.open ? 0 : 7);
        ASSERT_EQ(mProgression->isLevelAvailable(c.world, 0), c.open);
        frame();
        auto drawn = [&](int drops) {
            mProgression->score[c.world][0] = drops;
            redraw();
            return readScreen();
        };
        std::vector<unsigned char> none = drawn(0), three = drawn(3), noneAgain = drawn(0);
        savePng(three, c.open ? "drops_open" : "drops_locked");

        VuVec2 min, max;
        mHud->worldBoxes[c.world].getSelectBounds(0, min, max);
        VuVec2 centre = (min + max) * 0.5f;
        // The band the drops take over the button's top, and a margin.
        auto differing = [&](std::vector<unsigned char> const& a, std::vector<unsigned char> const& b) {
            int n = 0;
            for (float y = 0.05f; y <= 0.19f; y += 0.004f)
                for (float x = -0.12f; x <= 0.12f; x += 0.004f)
                {
                    Rgba p = pixelAt(a, centre + VuVec2(x, y)), q = pixelAt(b, centre + VuVec2(x, y));
                    n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
                }
            return n;
        };
        ASSERT_EQ(differing(none, noneAgain), 0) << "the band is drawn the same each time";
        if (c.open)
        {
            EXPECT_GT(differing(none, three), 40) << "an open level shows its drops";
        }
        else
        {
            EXPECT_EQ(differing(none, three), 0) << "a locked level shows nothing of its drops";
        }
    }
}
