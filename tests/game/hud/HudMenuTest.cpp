/*
 * Drives a Hud frame by frame and checks what it does to gState, the progression, the page scroll,
 * the sounds and the save file. Many tests send touches through frame and tap. Others write a
 * command straight into a box's selection and call update, which leaves rendering and hit testing
 * out. The tests and the hud share their state through globals such as gState, gWorld, gFluid and
 * gWallClock, so a test sets these before the frame that should react to them. Pages fade over 20
 * frames, which is why runs of about that length stand between taps. Worlds and levels count from
 * 0 here but from 1 in the data paths.
 */
#include "game/hud/HudTestSupport.h"

#include <algorithm>
#include <cmath>

using gametest::LogCapture;
using hudtest::HOLD;
using hudtest::HudTest;
using hudtest::NONE;
using hudtest::PRESS;
using hudtest::RELEASE;
using hudtest::str;

namespace
{
// The distance between neighbouring world pages. World w is at rest when the scroll is -w times
// this, so world 2 settles at minus two widths.
float pageWidth()
{
    return gWorldMaxX - gWorldMinX;
}

// Where level l of world w is while world w's page is the one shown.
VuVec2 levelButton(Hud& hud, int w, int l)
{
    VuVec2 min, max;
    // An index outside the list yields zero bounds, so a wrong level would give the origin as its
    // button and not an error.
    hud.worldBoxes[w].getSelectBounds(l, min, max);
    return (min + max) * 0.5f;
}

// Writes the scores straight into the progression without playing a clear, so the hud finds the
// finished world on its next frame.
void perfectWorld(Progression& p, int w)
{
    for (int l = 0; l < LEVELS_PER_WORLD; l++)
        p.score[w][l] = SCORE_DROPS;
}
} // namespace

TEST_F(HudTest, TheMenuFadesInOverTwentyFramesAndOutAgain)
{
    mHud->init();
    gState = STATE_MENU;
    for (int i = 1; i <= 20; i++)
    {
        frame();
        // Compares two truth values, so the test fails both when the fade is late and when it is
        // full before frame 20.
        EXPECT_EQ(mHud->mainBox.alpha >= 1.0f, i == 20) << i;
    }
    // Changing the state is enough to start the fade-out. Alpha must still be above 0 after 19
    // frames and exactly 0 after the twentieth.
    gState = STATE_PLAY;
    frames(19);
    EXPECT_GT(mHud->mainBox.alpha, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(mHud->mainBox.alpha, 0.0f);
}

TEST_F(HudTest, AnOpenLevelStartsWithItsWorldsMusic)
{
    initMenu();
    VuVec2 at = levelButton(*mHud, 0, 1);
    tap(at);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_EQ(mProgression->level, 1);
    // Level index 1 of world index 0 is the file level02 in folder 1.
    EXPECT_EQ(str(gCurrentLevel), "data/worlds/1/level02.xml");
    EXPECT_EQ(gWorld->bodies.getCount(), 2);
    mSnd.update();
    EXPECT_EQ(str(mSnd.currentMusic), mDevice.root + "/data/worlds/1/music.ogg");
}

TEST_F(HudTest, ALockedLevelGivesNoClick)
{
    initMenu();
    ASSERT_FALSE(mProgression->isLevelAvailable(0, 11));
    EXPECT_FALSE(mHud->worldBoxes[0].selections[11]->enabled);
    VuVec2 at = levelButton(*mHud, 0, 11);
    frame(PRESS, at);
    frame(RELEASE, at);
    EXPECT_TRUE(playing(mResources->clickSound).empty());
    // The release records a command while the box renders, so one more frame gives the hud its
    // chance to act on it before the state is checked.
    frame();
    EXPECT_EQ(gState, STATE_MENU);
}

TEST_F(HudTest, PagesFollowADragAndAFlingMovesAtMostOnePage)
{
    initMenu();
    float w = pageWidth();
    // A fast fling to the left from the first page: one page on, not three.
    frame(PRESS, VuVec2(1.0f, -0.8f));
    // The finger goes from 1.0 to -1.0 in five steps of 0.4. The page may follow it, but the
    // release must settle on world 1.
    for (int i = 0; i < 5; i++)
        frame(HOLD, VuVec2(1.0f - 0.4f * (i + 1), -0.8f));
    frame(RELEASE, VuVec2(-1.0f, -0.8f));
    EXPECT_EQ(mProgression->world, 1);
    frames(60);
    EXPECT_NEAR(mHud->scroll, -w, 1e-3f);

    // A quick flick of three frames does not change the world.
    frame(PRESS, VuVec2(0.5f, -0.8f));
    frame(HOLD, VuVec2(0.0f, -0.8f));
    frame(HOLD, VuVec2(-0.5f, -0.8f));
    frame(RELEASE, VuVec2(-0.5f, -0.8f));
    EXPECT_EQ(mProgression->world, 1);

    // Dragging right beyond the first page resists and springs back.
    mProgression->world = 0;
    // The world was set by hand, so the pages need time to ease back to scroll 0 before the next
    // drag starts from there.
    frames(60);
    frame(PRESS, VuVec2(-1.0f, -0.8f));
    // The finger jumps 2.2 to the right and stays there. The scroll has to remain under 1.0, less
    // than half of that travel, even after 20 frames.
    for (int i = 0; i < 20; i++)
        frame(HOLD, VuVec2(1.2f, -0.8f));
    EXPECT_GT(mHud->scroll, 0.0f);
    EXPECT_LT(mHud->scroll, 1.0f);
    frame(RELEASE, VuVec2(1.2f, -0.8f));
    frames(60);
    EXPECT_NEAR(mHud->scroll, 0.0f, 1e-3f);
    EXPECT_EQ(mProgression->world, 0);
}

TEST_F(HudTest, ADragCancelsTheLevelItStartedOn)
{
    initMenu();
    VuVec2 at = levelButton(*mHud, 0, 0);
    frame(PRESS, at);
    EXPECT_EQ(mHud->worldBoxes[0].current, 0);
    // Moves left by 0.05 a frame, 0.2 in total, which is enough to turn the touch from a press
    // into a drag.
    for (int i = 1; i <= 4; i++)
        frame(HOLD, at - VuVec2(0.05f * i, 0.0f));
    EXPECT_EQ(mHud->worldBoxes[0].current, -1);
    // Lifts the finger back on the button where it went down. Had the drag not reset current, this
    // release would select the level.
    frame(RELEASE, at);
    frame();
    EXPECT_EQ(gState, STATE_MENU);
}

TEST_F(HudTest, OptionsAndMorePagesCloseOnATouchOutside)
{
    initMenu();
    tap(centreOf(mHud->mainBox, "options"));
    ASSERT_EQ(gState, STATE_OPTIONS);
    frames(20);
    // Within 0.4 of the centre: stays; the touch is hidden from the rest.
    frame(PRESS, VuVec2(0.3f, 0.2f));
    EXPECT_EQ(gState, STATE_OPTIONS);
    // The hud clears the touch in the device's own input, so whatever reads the input later in the
    // frame finds no finger.
    EXPECT_FALSE(mDevice.input.touchActive[0]);
    // Clicks from the earlier taps may still be playing, so the closing click is checked as an
    // increase over this count.
    size_t clicks = playing(mResources->clickSound).size();
    // The page closes on the press itself. The release that follows just lifts the finger before
    // the next tap.
    frame(PRESS, VuVec2(0.0f, 0.6f));
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_EQ(playing(mResources->clickSound).size(), clicks + 1);
    frame(RELEASE, VuVec2(0.0f, 0.6f));
    frames(30);

    // More icon, then a link, then a touch beside the page.
    tap(mHud->moreIcon.center);
    ASSERT_EQ(gState, STATE_MORE);
    frames(20);
    tap(centreOf(mHud->moreBox, "mail"));
    ASSERT_EQ(mDevice.visited.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(mDevice.visited[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(gState, STATE_MORE);
    frame(PRESS, VuVec2(-1.2f, 0.0f));
    EXPECT_EQ(gState, STATE_MENU);
}

TEST_F(HudTest, MusicOptionsSaveAtOnce)
{
    initMenu();
    tap(centreOf(mHud->mainBox, "options"));
    frames(20);
    tap(centreOf(mHud->optionsBox, "musicoff"));
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_FALSE(mSnd.musicEnabled);
    EXPECT_FALSE(mHome.read("dribbo-data.bin").empty());
}

// Each music option is saved as it is chosen: the saved file, read back,
// gives the choice just made.
TEST_F(HudTest, EachMusicOptionIsWhatTheSaveHolds)
{
    struct Case
    {
        char const* command;
        bool enabled;
    } cases[] = { { "musicon", true }, { "musicoff", false } };
    initMenu();
    for (auto const& k : cases)
    {
        // Puts the opposite setting in memory and in the file first, so the tap has to change both
        // to pass.
        mSnd.enableMusic(!k.enabled);
        mProgression->save();
        tap(centreOf(mHud->mainBox, "options"));
        frames(20);
        tap(centreOf(mHud->optionsBox, k.command));
        EXPECT_EQ(gState, STATE_MENU) << k.command;
        EXPECT_EQ(mSnd.musicEnabled, k.enabled) << k.command;
        // Spoils the value in memory without saving it, so the load is what brings the choice
        // back. For "musicon" memory goes false, true, false, and then true again from the file.
        mSnd.enableMusic(!k.enabled);
        mProgression->load();
        EXPECT_EQ(mSnd.musicEnabled, k.enabled) << k.command;
        frames(20);
    }
}

TEST_F(HudTest, PauseResumeRestartAndMainMenu)
{
    initMenu();
    tap(levelButton(*mHud, 0, 0));
    ASSERT_EQ(gState, STATE_PLAY);
    frames(20);
    struct Case
    {
        // The order matters: each round begins by tapping the pause button during play. "resume"
        // and "restart" return to play, while "mainmenu" leaves it and so must come last.
        char const* command;
        int state;
    } cases[] = { { "resume", STATE_PLAY }, { "restart", STATE_PLAY }, { "mainmenu", STATE_MENU } };
    for (auto const& k : cases)
    {
        tap(mHud->pauseBox.center);
        ASSERT_EQ(gState, STATE_PAUSE) << k.command;
        frames(20);
        tap(centreOf(mHud->pauseMenu, k.command));
        EXPECT_EQ(gState, k.state) << k.command;
        frames(20);
    }
}

TEST_F(HudTest, PausingExaminesThePauseMenuInTheSameUpdate)
{
    mHud->init();
    gState = STATE_PLAY;
    // Both commands are in place before one update. "pause" is taken first, then "resume" brings
    // the state back to play within the same call.
    mHud->pauseBox.selection = "pause";
    mHud->pauseMenu.selection = "resume";
    mHud->update();
    EXPECT_EQ(gState, STATE_PLAY);
}

TEST_F(HudTest, NextOpensTheFollowingLevelOrTheMenu)
{
    mHud->init();
    struct Case
    {
        int level;
        int worldScore;
        int state;
        // Whether the move to the next world page is under way. A negative unlockTimer means it is
        // not running; a locked next level returns to the menu without starting it.
        bool timer;
    } cases[] = {
        { 0, 0, STATE_PLAY, false },  // level 1 is open
        { 3, 0, STATE_MENU, false },  // level 4 needs 6 points
        { 11, 0, STATE_MENU, true },  // the last one: on to the next world page
    };
    for (auto const& k : cases)
    {
        mProgression->world = 0;
        mProgression->level = k.level;
        // The level played is known by its command, so this has to match the level index for the
        // following entry to be found.
        gCurrentLevel = mHud->worldBoxes[0].getSelection(k.level);
        gState = STATE_CLEARED;
        mHud->unlockTimer = -1.0f;
        mHud->clearedBox.selection = "next";
        mHud->update();
        EXPECT_EQ(gState, k.state) << k.level;
        EXPECT_EQ(mHud->unlockTimer >= 0.0f, k.timer) << k.level;
        // A picking render would clear the command, but only update runs here, so it is emptied by
        // hand.
        mHud->clearedBox.selection = "";
    }
}

TEST_F(HudTest, ABackEntryCountsAsNoNextLevel)
{
    mHud->init();
    // Turns the entry after the level played into "back". The hud must treat it like the end of
    // the list: go to the menu, start the timer and not take "back" as a level path.
    mHud->worldBoxes[0].selections[1]->command = "back";
    mProgression->world = 0;
    mProgression->level = 0;
    gCurrentLevel = mHud->worldBoxes[0].getSelection(0);
    gState = STATE_CLEARED;
    mHud->clearedBox.selection = "next";
    mHud->update();
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_NE(str(gCurrentLevel), "back");
    EXPECT_GE(mHud->unlockTimer, 0.0f);
}

TEST_F(HudTest, AnyCommandOnTheLastLevelStartsTheEnding)
{
    mHud->init();
    mProgression->world = 3;
    mProgression->level = 11;
    gState = STATE_CLEARED;
    mHud->clearedBox.selection = "restart";
    mHud->update();
    // Even "restart" hands over to the ending.
    EXPECT_EQ(gState, STATE_SCRIPTED);
}

TEST_F(HudTest, ALevelOfAnotherPageIsFiledUnderItsWorld)
{
    mHud->init();
    gState = STATE_MENU;
    mProgression->world = 0;
    // The command sits on the second page while the progression still names the first. The world
    // must come from the box that holds the command, or the score and music would belong to the
    // wrong world.
    mHud->worldBoxes[1].selection = mHud->worldBoxes[1].getSelection(2);
    mHud->update();
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_EQ(mProgression->world, 1);
    EXPECT_EQ(mProgression->level, 2);
    mSnd.update();
    EXPECT_EQ(str(mSnd.currentMusic), mDevice.root + "/data/worlds/2/music.ogg");
}

TEST_F(HudTest, AFadedPageForgetsItsSelection)
{
    initMenu();
    tap(levelButton(*mHud, 0, 0));
    frames(20);
    tap(mHud->pauseBox.center);
    frames(20);
    gState = STATE_PLAY; // left by other means while the menu shows
    // The release lands on a frame of the fade-out; once faded, nothing stays.
    VuVec2 at = centreOf(mHud->pauseMenu, "mainmenu");
    frame(PRESS, at);
    mHud->pauseMenu.selection = "mainmenu";
    // Runs past the 20 frames of the fade. A box at alpha 0 no longer renders and so does not
    // clear its own command or pressed region; the hud has to do it.
    frames(25);
    EXPECT_FLOAT_EQ(mHud->pauseMenu.alpha, 0.0f);
    EXPECT_EQ(str(mHud->pauseMenu.getSelection()), "");
    EXPECT_EQ(mHud->pauseMenu.current, -1);
    // Pausing again shows why the clearing matters: a leftover "mainmenu" would leave the pause
    // state at once.
    gState = STATE_PAUSE;
    mHud->update();
    EXPECT_EQ(gState, STATE_PAUSE);
}

TEST_F(HudTest, APerfectWorldOpensTheNextAndMovesThereAfterAMoment)
{
    initMenu();
    mProgression->score[0][0] = SCORE_DROPS;
    for (int l = 1; l < LEVELS_PER_WORLD - 1; l++)
        mProgression->score[0][l] = SCORE_DROPS;
    mProgression->score[0][LEVELS_PER_WORLD - 1] = 0; // one level short: not yet
    frame();
    EXPECT_FALSE(mProgression->isWorldAvailable(2));
    perfectWorld(*mProgression, 1);
    mProgression->world = 1;
    frame();
    EXPECT_TRUE(mProgression->isWorldAvailable(2));
    EXPECT_FALSE(mHome.read("dribbo-data.bin").empty());
    int n = 0;
    // The limit of 100 ends the loop if the world never changes.
    while (mProgression->world == 1 && n < 100)
    {
        frame();
        n++;
    }
    EXPECT_EQ(mProgression->world, 2);
    // Counting 0.016 for a frame, 44 frames make 0.704, within the allowed 0.02 of the 0.7 delay.
    EXPECT_NEAR(n * 0.016f, 0.7f, 0.02f);
    EXPECT_EQ(mProgression->level, 0);
    frames(80);
    EXPECT_NEAR(mHud->scroll, -2.0f * pageWidth(), 1e-3f);
}

TEST_F(HudTest, AClearCountsItsDropsOutAndRegistersTheScore)
{
    initMenu();
    tap(levelButton(*mHud, 0, 0));
    ASSERT_EQ(gState, STATE_PLAY);
    frames(20);
    int loose = gWorld->properties.getString("amountloose").toInt();
    int win = gWorld->properties.getString("amountwin").toInt();
    gFluid->totalEmitted = win; // a perfect clear
    gState = STATE_CLEARED;
    LogCapture log;
    frame();
    // The amount is turned into text through VuString from a float, so that the expected number
    // has the same form as in the log.
    EXPECT_NE(log.all().find(std::string("Cleared level using ") + str(VuString() + float(win)) + " particles\n"),
              std::string::npos)
        << log.all();
    EXPECT_EQ(mHud->lastScore, SCORE_DROPS);
    EXPECT_EQ(playing(mHud->flushSound).size(), 1u);

    // The file holds the score and the particles.
    Progression reread;
    // A separate progression loaded from the file proves the save, as it shares nothing with the
    // one in memory.
    reread.load();
    EXPECT_EQ(reread.getLevelScore(0, 0), SCORE_DROPS);
    EXPECT_EQ(reread.particles[0][0], win);

    // One drop at a time, each a little higher.
    std::vector<int> dropFrames;
    // Holds the clock at a known value, so the stamp taken when the last drop lands can be checked
    // against 10.
    gWallClock = 10.0f;
    for (int i = 0; i < 200 && mHud->dropsShown < SCORE_DROPS; i++)
    {
        int before = mHud->dropsShown;
        frame();
        if (mHud->dropsShown > before)
        {
            EXPECT_EQ(mHud->dropsShown, before + 1);
            std::vector<float> pitches = playing(mHud->dropletSound);
            // Sounds of earlier drops may still be playing, so the expected pitch is searched for
            // among them. With two drops already shown, the next one plays at 1.2.
            EXPECT_NE(std::find_if(pitches.begin(), pitches.end(),
                                   [&](float p) { return fabsf(p - (1.0f + 0.1f * before)) < 1e-5f; }),
                      pitches.end())
                << before;
            dropFrames.push_back(i);
        }
    }
    ASSERT_EQ(int(dropFrames.size()), SCORE_DROPS);
    EXPECT_GE(dropFrames[0], 38); // the shown water holds for about 40 frames
    EXPECT_EQ(playing(mHud->fiveDropsSound).size(), 1u);
    EXPECT_FLOAT_EQ(mHud->starStamp, 10.0f);

    // The bursts follow the wall clock, one per frame at most.
    gWallClock = 10.5f;
    // Half a second after the stamp at least two bursts are due, yet one frame emits one and the
    // second waits for the next frame.
    frame();
    EXPECT_EQ(mHud->starsEmitted, 1);
    frame();
    EXPECT_EQ(mHud->starsEmitted, 2);
    gWallClock = 12.0f;
    // Every burst is due by now and two are already out, so this many frames is more than enough.
    // The count must stop at SCORE_DROPS.
    frames(SCORE_DROPS);
    EXPECT_EQ(mHud->starsEmitted, SCORE_DROPS);
    EXPECT_GT(mHud->flowerRenderer.getCount(), 100);
    (void)loose;
}

TEST_F(HudTest, EveryDropOfAJumpGetsItsPlaceAndItsSound)
{
    mHud->init();
    gWorld->properties.add("amountwin", "1000");
    gWorld->properties.add("amountloose", "2000");
    gFluid->totalEmitted = 1000;
    gState = STATE_CLEARED;
    // The score is registered in this frame. The shown fill is overwritten only afterwards, so
    // that the next frame has every drop to count at once.
    frame();
    ASSERT_TRUE(mHud->scored);
    mHud->shownFill = 0.0075f; // the whole shown water gone in one frame
    frame();
    EXPECT_EQ(mHud->dropsShown, SCORE_DROPS);
    std::vector<float> pitches = playing(mHud->dropletSound);
    EXPECT_EQ(int(pitches.size()), SCORE_DROPS);
    for (int i = 0; i < SCORE_DROPS; i++)
        EXPECT_GT(mHud->dropPos[i].x, 0.0f) << i; // set off from the gauge, bottom right
}

TEST_F(HudTest, AClearWithNoWaterLeftRegistersOneDropAndCountsNone)
{
    mHud->init();
    gWorld->properties.add("amountwin", "1000");
    gWorld->properties.add("amountloose", "2000");
    // 500 more than the losing amount, so no water remains. The clear still scores 1, but there is
    // nothing for the drops to be counted from.
    gFluid->totalEmitted = 2500;
    gState = STATE_CLEARED;
    // Well past the hold of about 40 frames, so a drop wrongly counted would have shown by now.
    frames(100);
    EXPECT_EQ(mHud->lastScore, 1);
    EXPECT_EQ(mHud->dropsShown, 0);
    EXPECT_EQ(mProgression->getLevelScore(0, 0), 1);
}

TEST_F(HudTest, TheWaterAlertPlaysOncePerLowWaterEpisode)
{
    mHud->init();
    gWorld->properties.add("amountloose", "2000");
    gState = STATE_PLAY;
    // 1500 of 2000 used leaves a quarter of the water, which is low enough for the alert.
    gFluid->totalEmitted = 1500;
    frame();
    EXPECT_TRUE(mHud->alertPlayed);
    EXPECT_EQ(playing(mHud->alertSound).size(), 1u);
    gFluid->totalEmitted = 0; // a restart
    frame();
    // The flag blocks a repeat while the water stays low. It must drop once the water is back, or
    // the next low spell would be silent.
    EXPECT_FALSE(mHud->alertPlayed);
    gFluid->totalEmitted = 1500;
    frame();
    EXPECT_TRUE(mHud->alertPlayed);
}

TEST_F(HudTest, AScriptedSequenceEndsOnATouch)
{
    mHud->init();
    gState = STATE_SCRIPTED;
    frame();
    EXPECT_EQ(gState, STATE_SCRIPTED);
    // The press alone ends the sequence; no release is needed.
    frame(PRESS, VuVec2(0.0f, 0.0f));
    EXPECT_EQ(gState, STATE_MENU);
}

// A page more than 4 away (worlds 2 and 3 from the first) is jumped to at
// once when nothing moves the pages; a nearer one is eased to.
TEST_F(HudTest, AFarActivePageIsShownAtOnce)
{
    struct Case
    {
        int world;
        bool jumps; // else it moves the most one frame eases: 0.1
    } cases[] = { { 3, true }, { 2, true }, { 1, false } };
    initMenu();
    for (auto const& k : cases)
    {
        mProgression->world = 0;
        // Puts the pages back at the first world, so each case measures its distance from scroll
        // 0.
        mHud->scroll = 0.0f;
        frame();
        ASSERT_FLOAT_EQ(mHud->scroll, 0.0f) << k.world;
        mProgression->worldAvailable[k.world] = true;
        mProgression->world = k.world;
        frame();
        // World 2 must land two page widths to the left in a single frame, while world 1 has moved
        // just 0.1 of its way.
        float want = k.jumps ? -float(k.world) * pageWidth() : -0.1f;
        EXPECT_NEAR(mHud->scroll, want, 1e-4f) << k.world;
    }
}

// After a clear the page shrinks back into the button of the level played,
// on its own world's page, along the line from the middle.
TEST_F(HudTest, TheClearedPageShrinksIntoTheButtonOfTheLevelPlayed)
{
    initMenu();
    mProgression->worldAvailable[2] = true;
    mProgression->world = 2;
    mProgression->level = 7;
    VuVec2 button = levelButton(*mHud, 2, 7);
    // A button in the middle would let the position checks below pass without the page moving at
    // all.
    ASSERT_GT(fabsf(button.x) + fabsf(button.y), 0.1f);
    // Shows the cleared page in full while the state is already the menu, so the following frames
    // fade it out.
    mHud->clearedBox.alpha = 1.0f;
    frames(10); // half way: alpha 0.5
    // Goes from 0 at alpha 1, the middle of the screen, to 1 at alpha 0, the button. At alpha 0.5
    // it is about 0.32, so the page has covered a third of the way. Using the box's real alpha
    // keeps rounding in the fade out of the comparison.
    float k = (1.0f + cosf(3.1415927f * powf(mHud->clearedBox.alpha, 0.7f))) / 2.0f;
    EXPECT_NEAR(mHud->clearedBox.alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(mHud->clearedBox.center.x, button.x * k, 1e-4f);
    EXPECT_NEAR(mHud->clearedBox.center.y, button.y * k, 1e-4f);
    frames(10);
    EXPECT_NEAR(mHud->clearedBox.center.x, button.x, 1e-4f);
    EXPECT_NEAR(mHud->clearedBox.center.y, button.y, 1e-4f);
}
