#include "platform/linux/SdlInputMapper.h"
#include "platform/linux/UiTouchSet.h"
#include "platform/linux/UiView.h"

#include "game/GameLoopHarness.h"
#include "game/KeyCommands.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

using gameloop::GameLoopHarness;

namespace
{
// The shell's view as far as touches go: the window's input feeds the touch
// pass, which writes the game's device.
class PassView : public UiView
{
public:
    PassView(TouchPass& pass, Device& device) : mPass(pass), mDevice(device) {}
    void touchesBegan(UiTouchSet const& t) override { mPass.touchesBegan(t, mDevice, 1.0f); }
    void touchesMoved(UiTouchSet const& t) override { mPass.touchesMoved(t, mDevice, 1.0f); }
    void touchesEnded(UiTouchSet const& t) override { mPass.touchesEnded(t, mDevice, 1.0f); }
    void touchesCancelled(UiTouchSet const& t) override { mPass.touchesCancelled(t, mDevice, 1.0f); }

private:
    TouchPass& mPass;
    Device& mDevice;
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

VuVec2 centreOf(GuiBox const& box, int region)
{
    VuVec2 min, max;
    box.getSelectBounds(region, min, max);
    return (min + max) * 0.5f;
}

VuVec2 centreOf(GuiBox const& box, char const* command)
{
    return centreOf(box, box.getIndex(VuString(command)));
}

enum
{
    WINDOW_WIDTH = 1024,
    WINDOW_HEIGHT = 768
};

// The whole game in the headless program's tablet screen, its touches coming
// from mouse events through the window's input mapper and the shell's touch
// pass, as in the window: a 1024 by 768 window over the portrait 768 by 1024
// framebuffer.
class TouchPassGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        mapper.setGeometry(WINDOW_WIDTH, WINDOW_HEIGHT, levelsolution::TABLET_WIDTH, levelsolution::TABLET_HEIGHT,
                           1.0f);
    }

    void frames(int n)
    {
        for (int i = 0; i < n; i++)
            game.frameThrough(pass);
    }

    // Down and up of one button between two frames, at the window pixel over
    // a world point, as a touchpad's tap or a fast click gives them.
    void click(VuVec2 at, Uint8 button = SDL_BUTTON_LEFT)
    {
        int px = 0, py = 0;
        levelsolution::pixelOf(at.x, at.y, px, py);
        // The mapper turns the window back to the portrait picture: the
        // window's x runs down the picture, its y from the picture's right
        // edge to its left (one window pixel a point on this screen).
        int x = py * WINDOW_WIDTH / levelsolution::TABLET_HEIGHT;
        int y = WINDOW_HEIGHT - px * WINDOW_HEIGHT / levelsolution::TABLET_WIDTH;
        mapper.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, x, y, button), view, input);
        mapper.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, x, y, button), view, input);
    }

    gametest::GlobalsGuard mGuard;
    GameLoopHarness game{ 1, true };
    TouchPass pass;
    PassView view{ pass, game.mDevice };
    SdlInputMapper mapper;
    VuInput input;
};
} // namespace

// A click whose press and release reach the game before one frame is a tap:
// on every page's buttons, the world page's level buttons, the pause button
// and the spray button, by either mouse button that holds it.
TEST_F(TouchPassGameTest, AClickWithinOneFrameIsATapOnEveryPageAndControl)
{
    game.boot();
    struct Case
    {
        char const* name;
        std::function<void()> bringUp;   // puts the game where the button shows
        std::function<VuVec2()> button;  // where to click, once it has settled
        Uint8 mouseButton;
        std::function<bool()> acted;
    };
    auto toMenu = []() { gState = STATE_MENU; };
    auto toLevel = []() { gHud->loadLevel(0, 0); };
    Hud& hud = *gHud;
    int emitted = 0;
    Case const cases[] = {
        { "menu options", toMenu, [&]() { return centreOf(hud.mainBox, "options"); }, SDL_BUTTON_LEFT,
          []() { return gState == STATE_OPTIONS; } },
        { "options music", []() { gState = STATE_OPTIONS; }, [&]() { return centreOf(hud.optionsBox, "musicoff"); },
          SDL_BUTTON_LEFT, []() { return !gSnd->musicEnabled && gState == STATE_MENU; } },
        { "more icon", toMenu, [&]() { return centreOf(hud.moreIcon, "more"); }, SDL_BUTTON_LEFT,
          []() { return gState == STATE_MORE; } },
        { "more page link", []() { gState = STATE_MORE; }, [&]() { return centreOf(hud.moreBox, "facebook"); },
          SDL_BUTTON_LEFT, [&]() { return game.mDevice.visited.size() == 1; } },
        { "level button", toMenu, [&]() { return centreOf(hud.worldBoxes[0], 0); },
          SDL_BUTTON_LEFT, []() { return gState == STATE_PLAY; } },
        { "pause button", toLevel, [&]() { return hud.pauseBox.center; }, SDL_BUTTON_LEFT,
          []() { return gState == STATE_PAUSE; } },
        { "pause page", []() { gState = STATE_PAUSE; }, [&]() { return centreOf(hud.pauseMenu, "resume"); },
          SDL_BUTTON_LEFT, []() { return gState == STATE_PLAY; } },
        { "spray button", [&]() { gState = STATE_PLAY; emitted = gFluid->totalEmitted; },
          [&]() { return hud.gaugePos; }, SDL_BUTTON_LEFT, [&]() { return gFluid->totalEmitted > emitted; } },
        { "spray by the right button", [&]() { emitted = gFluid->totalEmitted; }, []() { return VuVec2(0.0f, 0.5f); },
          SDL_BUTTON_RIGHT, [&]() { return gFluid->totalEmitted > emitted; } },
        { "cleared page", []() { gState = STATE_CLEARED; }, [&]() { return centreOf(hud.clearedBox, "restart"); },
          SDL_BUTTON_LEFT, []() { return gState == STATE_PLAY; } },
        { "failed page", []() { gState = STATE_FAILED; }, [&]() { return centreOf(hud.failedBox, "mainmenu"); },
          SDL_BUTTON_LEFT, []() { return gState == STATE_MENU; } },
        { "menu intro", toMenu, [&]() { return centreOf(hud.mainBox, "movie"); }, SDL_BUTTON_LEFT,
          []() { return gState == STATE_SCRIPTED; } },
    };
    for (Case const& c : cases)
    {
        c.bringUp();
        // The page eases in (the failed one after a moment) and the truck
        // drives in before their buttons take touches.
        frames(90);
        ASSERT_FALSE(c.acted()) << c.name << ": acted before the click";
        click(c.button(), c.mouseButton);
        frames(4);
        EXPECT_TRUE(c.acted()) << c.name << " (state " << gState << ")";
    }
}
