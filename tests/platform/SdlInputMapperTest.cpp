#include "RecordingView.h"

#include "platform/linux/SdlInputMapper.h"

#include "base/VuInput.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/hud/Hud.h"
#include "gfx/VuViewport.h"
#include "platform/ios/ScreenViewport.h"
#include "game/WholeFile.h"
#include "support/GlobalsGuard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace platformtest;

namespace
{
// Events go through SDL's own queue, with the dummy video driver.
class SdlInputMapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ready = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        ASSERT_TRUE(ready) << "SDL could not start: " << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        mapper.setGeometry(1024, 768, 768, 1024, 1.0f);
    }
    void TearDown() override
    {
        if (ready)
            SDL_Quit();
    }

    void push(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            mapper.handleEvent(event, view, input);
    }
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }

    bool ready = false;
    SdlInputMapper mapper;
    RecordingView view;
    VuInput input;
};
} // namespace

TEST_F(SdlInputMapperTest, WindowPositionsTurnBackToPortraitPoints)
{
    struct Case
    {
        float wx, wy, x, y;
    };
    // Landscape 1024 x 768 window over a 768 x 1024 portrait framebuffer:
    // the window's left edge is the portrait top, its top edge the portrait
    // right.
    Case const cases[] = {
        {0, 0, 768, 0},
        {1024, 768, 0, 1024},
        {0, 768, 0, 0},
        {1024, 0, 768, 1024},
        {512, 384, 384, 512},
    };
    for (Case const& c : cases)
    {
        float x, y;
        mapper.toViewPoint(c.wx, c.wy, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_FLOAT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
    // A half-size window of a 2x phone: positions scale up to the
    // framebuffer, then down to points.
    mapper.setGeometry(480, 320, 640, 960, 2.0f);
    float x, y;
    mapper.toViewPoint(240, 80, x, y);
    EXPECT_FLOAT_EQ(x, 240.0f);
    EXPECT_FLOAT_EQ(y, 240.0f);
}

TEST_F(SdlInputMapperTest, LeftMouseButtonIsOneTouch)
{
    push(mouseMotion(10, 10)); // not down: nothing
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 768));
    push(mouseMotion(100, 768));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
    push(mouseButton(SDL_MOUSEBUTTONUP, 200, 668));
    push(mouseMotion(300, 300));
    // Echoes of fingers are not the mouse.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    pump();
    std::vector<std::string> expected = {"began 1@(0,0)", "moved 1@(0,100)", "ended 1@(100,200)"};
    EXPECT_EQ(view.calls, expected);
}

TEST_F(SdlInputMapperTest, FingersAreTouchesOfTheirOwn)
{
    push(finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 22, 0.0f, 1.0f));
    push(finger(SDL_FINGERMOTION, 11, 0.25f, 0.5f));
    push(finger(SDL_FINGERUP, 22, 0.0f, 1.0f));
    push(finger(SDL_FINGERMOTION, 22, 0.1f, 0.1f)); // already up: nothing
    push(finger(SDL_FINGERUP, 33, 0.1f, 0.1f));     // never down: nothing
    pump();
    std::vector<std::string> expected = {"began 1@(384,512)", "began 2@(0,0)", "moved 1@(384,256)",
                                         "ended 2@(0,0)"};
    EXPECT_EQ(view.calls, expected);

    view.calls.clear();
    mapper.cancelAll(view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"cancelled 1@(384,256)"}));
}

TEST_F(SdlInputMapperTest, KeysFillTheKeyTableWithTheGamesCodes)
{
    struct Case
    {
        SDL_Keycode sym;
        int code;
    };
    Case const cases[] = {
        {SDLK_a, 'a'},         {SDLK_p, 'p'},       {SDLK_z, 'z'},       {SDLK_SPACE, 32},
        {SDLK_ESCAPE, 256},    {SDLK_RIGHT, 262},   {SDLK_LEFT, 263},    {SDLK_DOWN, 264},
        {SDLK_UP, 265},        {SDLK_RETURN, 0},    {SDLK_F1, 0},        {SDLK_1, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(SdlInputMapper::keyCode(c.sym), c.code) << c.sym;

    push(key(SDL_KEYDOWN, SDLK_p));
    push(key(SDL_KEYDOWN, SDLK_LEFT));
    pump();
    EXPECT_TRUE(input.isKeyDown('p'));
    EXPECT_TRUE(input.wasKeyPressed('p'));
    EXPECT_TRUE(input.isKeyDown(263));
    input.clearKeyEvents();
    push(key(SDL_KEYUP, SDLK_p));
    pump();
    EXPECT_FALSE(input.isKeyDown('p'));
    EXPECT_TRUE(input.wasKeyReleased('p'));
    EXPECT_TRUE(input.isKeyDown(263));
}

// The game's screen as the renderer shapes it for a portrait framebuffer,
// put back as it was afterwards.
class GameScreen
{
public:
    GameScreen(int width, int height)
    {
        gWorldMaxX = 4.0f / 3.0f;
        gCropY = shapeScreenViewport(mScreen, width, height);
        gViewport = &mScreen;
    }
private:
    support::GlobalsGuard mGuard;
    VuViewport mScreen;
};

TEST_F(SdlInputMapperTest, RightButtonHoldsTheSprayButtonWhileTheLeftAims)
{
    support::GlobalsGuard guard;
    gState = STATE_PLAY;
    // Before the game has a screen there is no spray button to hold.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 300, SDL_BUTTON_RIGHT));
    push(mouseButton(SDL_MOUSEBUTTONUP, 500, 300, SDL_BUTTON_RIGHT));
    pump();
    EXPECT_TRUE(view.calls.empty());

    struct Case
    {
        int windowWidth, windowHeight, framebufferWidth, framebufferHeight;
        float scale;
    };
    Case const cases[] = { { 1024, 768, 768, 1024, 1.0f }, { 480, 320, 640, 960, 2.0f } };
    for (Case const& c : cases)
    {
        GameScreen screen(c.framebufferWidth, c.framebufferHeight);
        mapper.setGeometry(c.windowWidth, c.windowHeight, c.framebufferWidth, c.framebufferHeight, c.scale);
        view = RecordingView();

        // Where a left click on the drawn spray button would land.
        VuVec2 button = Hud::sprayButtonPos();
        float wx = (button.x / gWorldMaxX + 1.0f) * 0.5f * c.windowWidth;
        float wy = (1.0f - button.y / gCropY) * 0.5f * c.windowHeight;
        float bx, by;
        mapper.toViewPoint(wx, wy, bx, by);
        float sx, sy;
        ASSERT_TRUE(mapper.sprayButtonPoint(sx, sy));
        EXPECT_NEAR(sx, bx, 1.0f) << c.windowWidth;
        EXPECT_NEAR(sy, by, 1.0f) << c.windowWidth;
        std::ostringstream spray;
        spray << "2@(" << sx << "," << sy << ")";

        push(mouseButton(SDL_MOUSEBUTTONDOWN, c.windowWidth / 2, 0));
        push(mouseButton(SDL_MOUSEBUTTONDOWN, c.windowWidth / 2, 0, SDL_BUTTON_RIGHT));
        push(mouseButton(SDL_MOUSEBUTTONDOWN, c.windowWidth / 2, 0, SDL_BUTTON_RIGHT)); // already down
        push(mouseMotion(c.windowWidth / 4, 0));
        push(mouseButton(SDL_MOUSEBUTTONUP, c.windowWidth / 4, 0, SDL_BUTTON_RIGHT));
        push(mouseButton(SDL_MOUSEBUTTONDOWN, c.windowWidth / 4, 0, SDL_BUTTON_RIGHT));
        pump();
        ASSERT_EQ(view.calls.size(), 5u) << c.windowWidth;
        EXPECT_EQ(view.calls[0].substr(0, 9), "began 1@(");
        EXPECT_EQ(view.calls[1], "began " + spray.str());
        EXPECT_EQ(view.calls[2].substr(0, 9), "moved 1@(");
        EXPECT_EQ(view.calls[3], "ended " + spray.str());
        EXPECT_EQ(view.calls[4], "began " + spray.str());

        // Losing the focus lets go of both.
        view.calls.clear();
        mapper.cancelAll(view);
        ASSERT_EQ(view.calls.size(), 1u);
        EXPECT_NE(view.calls[0].find(" " + spray.str()), std::string::npos) << view.calls[0];
        EXPECT_EQ(view.calls[0].substr(0, 13), "cancelled 1@(");
    }
}

// The spray button is the play overlay's: on every other page its point is
// something else (the main menu's "more" icon), so there the right button
// touches nothing. A press held while the level ends is still let go of.
TEST_F(SdlInputMapperTest, TheRightButtonTouchesOnlyALevelInPlay)
{
    support::GlobalsGuard guard;
    GameScreen screen(768, 1024);
    int const others[] = { 0, STATE_MENU, STATE_OPTIONS, STATE_MORE, STATE_PAUSE, STATE_CLEARED, STATE_FAILED,
                           STATE_SCRIPTED };
    for (int state : others)
    {
        gState = state;
        push(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 300, SDL_BUTTON_RIGHT));
        push(mouseButton(SDL_MOUSEBUTTONUP, 500, 300, SDL_BUTTON_RIGHT));
        pump();
        EXPECT_TRUE(view.calls.empty()) << "state " << state;
        view = RecordingView();
    }

    gState = STATE_PLAY;
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 300, SDL_BUTTON_RIGHT));
    pump();
    gState = STATE_CLEARED;
    push(mouseButton(SDL_MOUSEBUTTONUP, 500, 300, SDL_BUTTON_RIGHT));
    pump();
    ASSERT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(view.calls[0].substr(0, 9), "began 1@(");
    EXPECT_EQ(view.calls[1].substr(0, 9), "ended 1@(");
}

namespace
{
// The bullet of the README's "How to play" that starts with the key's name.
std::string readmeBullet(std::string const& key)
{
    std::istringstream in(testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/README.md"));
    std::string line, bullet;
    bool inBullet = false;
    while (std::getline(in, line))
    {
        if (line.rfind("- ", 0) == 0)
            inBullet = line.rfind("- " + key + ":", 0) == 0 || line.rfind("- " + key + " ", 0) == 0;
        else if (line.rfind("  ", 0) != 0)
            inBullet = false;
        if (inBullet)
            bullet += line;
    }
    return bullet;
}
} // namespace

// The README tells a player what each key moves: the arrows fold and unfold
// the whole boom (the game's codes 263 to 265), and the right button acts
// only in a level.
TEST_F(SdlInputMapperTest, TheReadmeSaysWhatTheArrowsAndTheRightButtonMove)
{
    EXPECT_EQ(SdlInputMapper::keyCode(SDLK_LEFT), 263);
    EXPECT_EQ(SdlInputMapper::keyCode(SDLK_UP), 265);
    EXPECT_EQ(SdlInputMapper::keyCode(SDLK_DOWN), 264);
    std::string up = readmeBullet("Left or Up arrow");
    std::string down = readmeBullet("Down arrow");
    EXPECT_NE(up.find("unfold the truck's boom"), std::string::npos) << up;
    EXPECT_NE(down.find("fold the whole boom down"), std::string::npos) << down;
    EXPECT_EQ(down.find("cannon"), std::string::npos) << down;
    std::string right = readmeBullet("Mouse, right button");
    EXPECT_NE(right.find("in a level"), std::string::npos) << right;
}
