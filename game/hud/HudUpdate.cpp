/*
 * Turns the buttons pressed on the pages into changes of gState, level loads, settings and outside
 * links. update() goes once through the steps in their fixed order, each acting only in its own
 * state. As gState is read afresh at every step, a change made early can be picked up by a later
 * step of the same update, while an earlier step has to wait for the next one. The last step,
 * reached from the menu state, opens worlds and moves the menu on to the next page after a short
 * delay.
 */
#include "game/hud/Hud.h"

#include "game/FixedStep.h"
#include "game/GameRules.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/Progression.h"

#include <cstring>

// The game's outside addresses. They are settings of the build: a release
// build defines them on the compiler's command line.
#ifndef DRIBBO_URL_FACEBOOK
#define DRIBBO_URL_FACEBOOK "https://dribbo.example/social/facebook"
#endif
#ifndef DRIBBO_URL_TWITTER
#define DRIBBO_URL_TWITTER "https://dribbo.example/social/twitter"
#endif
#ifndef DRIBBO_URL_MAIL
// Subject and body are percent-encoded, %20 being a space, and a definition from the command line
// has to be encoded the same way.
#define DRIBBO_URL_MAIL                                                                                            \
    "mailto:?subject=Have%20you%20played%20Dribbo%3F&body=Put%20out%20the%20fires%20with%20a%20fire%20truck%3A%20" \
    "https%3A%2F%2Fdribbo.example%2Fstore"
#endif
#ifndef DRIBBO_URL_GIFT
#define DRIBBO_URL_GIFT "https://dribbo.example/gift"
#endif
#ifndef DRIBBO_URL_RATE
#define DRIBBO_URL_RATE "https://dribbo.example/store/review"
#endif
#ifndef DRIBBO_URL_MOREGAMES
#define DRIBBO_URL_MOREGAMES "https://dribbo.example/games"
#endif

namespace
{
struct OutsideLink
{
    char const* command;
    char const* url;
};
// The commands have to match those the menu file gives to the regions of the "more" page.
const OutsideLink kOutsideLinks[] = {
    { "facebook", DRIBBO_URL_FACEBOOK }, { "twitter", DRIBBO_URL_TWITTER }, { "mail", DRIBBO_URL_MAIL },
    { "gift", DRIBBO_URL_GIFT },         { "rate", DRIBBO_URL_RATE },       { "moregames", DRIBBO_URL_MOREGAMES },
};

// An exact match, upper and lower case included; an empty selection matches none of the commands.
bool is(VuString const& selection, char const* command)
{
    return strcmp(selection.getCString(), command) == 0;
}

// The steps of an update, in the order they run, each named after the page
// or the change it handles. A step that changes the state may continue at a
// later step, skipping those between.
enum Step
{
    // The steps are compared by value, so a new one has to be added at its place in the running
    // order.
    STEP_PLAY,
    STEP_MAIN_MENU,
    STEP_CLEARED_PAGE,
    STEP_FAILED_PAGE,
    STEP_OPTIONS_PAGE,
    STEP_MORE_PAGE,
    STEP_PAUSE_MENU,
    STEP_WORLD_ADVANCE
};
} // namespace

void Hud::update()
{
    if (!gProgression)
        return;
    Progression& progress = *gProgression;
    // The first step still to run.
    Step next = STEP_PLAY;
    // A step runs unless next has moved beyond it: with next at STEP_PAUSE_MENU the pages from the
    // main menu to "more" are passed over, and the pause menu and the world advance still run.
    auto reached = [&next](Step step) { return next <= step; };

    if (reached(STEP_PLAY) && gState == STATE_PLAY && is(pauseBox.getSelection(), "pause"))
    {
        gState = STATE_PAUSE;
        next = STEP_PAUSE_MENU;
    }

    if (reached(STEP_MAIN_MENU) && gState == STATE_MENU)
    {
        VuString main = mainBox.getSelection();
        if (is(main, "movie"))
            startMovie();
        else if (is(main, "options"))
            gState = STATE_OPTIONS;
        else if (is(main, "about"))
            startAbout();

        for (int w = 0; w < WORLD_COUNT; w++)
        {
            // Negative for a page with nothing chosen and for "back", so only a real level goes
            // on.
            int i = findLevel(w, worldBoxes[w].getSelection());
            if (i < 0)
                continue;
            // A page that is not the active one (still settling, or reached
            // through the touch margin) files its level under its own world.
            if (progress.world != w)
            {
                // World and level change together, so they still name a real entry if loadLevel()
                // then can't open the file. loadLevel() itself sets only the level.
                progress.world = w;
                progress.level = i;
            }
            loadLevel(w, i);
        }

        if (is(moreIcon.getSelection(), "more"))
        {
            gState = STATE_MORE;
            next = STEP_MORE_PAGE;
        }
    }

    if (reached(STEP_CLEARED_PAGE) && gState == STATE_CLEARED)
    {
        int w = progress.world;
        int l = progress.level;
        VuString cleared = clearedBox.getSelection();
        GuiBox& page = worldBoxes[w];
        // Negative when no level follows on this page.
        int next = findLevel(w, page.getNext(gCurrentLevel));
        // After the level that ends the game, any button of the page leads to the ending, whatever
        // its command.
        if (GameRules::endsTheGame(w, l) && cleared.getLength() > 0)
        {
            startDone();
            return;
        }
        if (is(cleared, "mainmenu"))
        {
            gState = STATE_MENU;
            // That was the page's last level: starting the timer makes the menu move on to the
            // next world.
            if (next < 0)
                unlockTimer = 0.0f;
        }
        else if (is(cleared, "restart"))
        {
            resetLevel();
            gState = STATE_PLAY;
            next = STEP_PAUSE_MENU;
        }
        else if (is(cleared, "next"))
        {
            if (next < 0)
            {
                gState = STATE_MENU;
                unlockTimer = 0.0f;
            }
            else if (progress.isLevelAvailable(w, next))
                loadLevel(w, next);
            else
                gState = STATE_MENU;
        }
    }

    if (reached(STEP_FAILED_PAGE) && gState == STATE_FAILED)
    {
        VuString failed = failedBox.getSelection();
        if (is(failed, "mainmenu"))
            gState = STATE_MENU;
        else if (is(failed, "restart"))
        {
            resetLevel();
            gState = STATE_PLAY;
        }
        // Neither command leads to the options page: its step is skipped.
        next = STEP_MORE_PAGE;
    }

    if (reached(STEP_OPTIONS_PAGE) && gState == STATE_OPTIONS)
    {
        VuString option = optionsBox.getSelection();
        if (is(option, "musicon"))
        {
            progress.chooseMusic(true);
            gState = STATE_MENU;
        }
        if (is(option, "musicoff"))
        {
            progress.chooseMusic(false);
            gState = STATE_MENU;
            // The steps passed over would do nothing anyway, since gState is now STATE_MENU;
            // "musicon" reaches the same end without the jump.
            next = STEP_WORLD_ADVANCE;
        }
    }

    if (reached(STEP_MORE_PAGE) && gState == STATE_MORE)
    {
        VuString link = moreBox.getSelection();
        for (OutsideLink const& entry : kOutsideLinks)
        {
            // Opening a link leaves gState alone, so the page stays open behind it.
            if (is(link, entry.command) && gDevice)
                gDevice->visitUrl(entry.url);
        }
    }

    if (reached(STEP_PAUSE_MENU) && gState == STATE_PAUSE)
    {
        VuString pause = pauseMenu.getSelection();
        if (is(pause, "mainmenu"))
            gState = STATE_MENU;
        else if (is(pause, "restart"))
        {
            resetLevel();
            gState = STATE_PLAY;
        }
        else if (is(pause, "resume"))
            gState = STATE_PLAY;
    }

    // Being last, this step also runs in the update in which another page has just returned to the
    // menu. Outside the menu the timer stands still and keeps its value.
    if (reached(STEP_WORLD_ADVANCE) && gState == STATE_MENU)
    {
        int w = progress.world;
        if (GameRules::opensNextWorld(progress, w))
        {
            progress.makeWorldAvailable(w + 1);
            // Saved at once, so the opened world does not depend on a later save.
            progress.save();
            unlockTimer = 0.0f;
        }
        if (unlockTimer >= 0.0f)
        {
            unlockTimer += FIXED_STEP;
            if (unlockTimer > 0.7f)
            {
                // Stopped before the test, so in the last world, which has no next page, the timer
                // ends too.
                unlockTimer = -1.0f;
                if (w + 1 < WORLD_COUNT)
                {
                    progress.level = 0;
                    // Only the numbers change here; dragPages() then eases the scroll towards the
                    // new page.
                    progress.world = w + 1;
                }
            }
        }
    }
}
