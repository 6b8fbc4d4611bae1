// The hints the level scripts show (a hand on the spray button, an arrow
// over a handle, a label) go once the player has done what they ask for,
// however it was done: with the first finger (the mouse), with a second
// finger while another rests on the screen (the right mouse button held
// while the left one aims), or with the Space key, which sprays without any
// touch. A hint that only tells something goes at the player's first touch
// or spray. The whole game plays the shipped level; the textures the script
// draws in a frame tell which hints it shows.

#include "game/ContentFiles.h"
#include "game/GameLoopHarness.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
using gameloop::GameLoopHarness;

const int KEY_SPACE = 32;
// Frames of play before the player first acts: the truck has driven in and
// the hint has been on the screen for a while.
const int FIRST_ACT_FRAME = 110;
// Frames a hint may take to show.
const int SHOW_FRAMES = 300;
// Frames the player sprays, or drags and then holds, before the hint must be
// gone (its fade-out included).
const int ACT_FRAMES = 45;
// Where a resting finger lies: the empty sky, away from the HUD's buttons.
const VuVec2 REST(-0.3f, 0.85f);

// What a step of a hint asks for: water from the nozzle, or a drag from
// one point to another (a handle, a body, the aim) the way the hint's
// arrow or finger shows; a drag of a named body moves it that way.
struct Ask
{
    bool spray;
    VuVec2 from, to;
    std::set<std::string> hints; // the textures that show until it is done
    char const* body;
};

Ask spray(std::set<std::string> hints)
{
    return Ask{ true, VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f), hints, nullptr };
}

Ask drag(VuVec2 from, VuVec2 to, std::set<std::string> hints, char const* body = nullptr)
{
    return Ask{ false, from, to, hints, body };
}

// Where the named body's first handle is now (its middle without one).
bool grabPoint(char const* name, VuVec2& out)
{
    Body* body = gWorld->findBody(VuString(name));
    if (!body)
        return false;
    for (int i = 0; i < gWorld->handles.getCount(); i++)
        if (gWorld->handles[i]->body == body)
        {
            out = gWorld->handles[i]->getWorldPos();
            return true;
        }
    b2Vec2 c = body->physBody ? body->physBody->GetWorldCenter() : b2Vec2(0.0f, 0.0f);
    out = VuVec2(c.x, c.y);
    return body->physBody != nullptr;
}

struct HintLevel
{
    char const* level;
    std::vector<Ask> asks; // in the order the hints ask
};

// Every shipped level whose script shows a hint that asks for something.
std::vector<HintLevel> const& hintLevels()
{
    static std::vector<HintLevel> const levels = {
        { "data/worlds/1/level01.xml", { spray({ "hand", "spray" }) } },
        { "data/worlds/1/level02.xml",
          { drag(VuVec2(-0.18f, 0.5f), VuVec2(-0.27f, 0.12f), { "hand", "aim", "arc" }) } },
        { "data/worlds/1/level03.xml", { spray({ "every" }) } },
        { "data/worlds/2/level01.xml",
          { drag(VuVec2(0.24f, -0.62f), VuVec2(-0.07f, -0.25f), { "pull", "arrow" }, "door"),
            spray({ "hand", "spray" }) } },
        // Up and over to the left, as its arrow curls.
        { "data/worlds/2/level02.xml",
          { drag(VuVec2(0.8f, -0.175f), VuVec2(0.0f, 0.25f), { "pull", "arrow" }, "hatch"),
            spray({ "hand", "spray" }) } },
        { "data/worlds/3/level01.xml", { spray({ "hint" }) } },
        { "data/worlds/3/level02.xml", { spray({ "hint" }) } },
        { "data/worlds/3/level03.xml", { spray({ "hint" }) } },
        { "data/worlds/3/level04.xml", { spray({ "hint" }) } },
        { "data/worlds/3/level05.xml", { spray({ "hint" }) } },
        { "data/worlds/3/level09.xml", { drag(VuVec2(0.27f, -0.58f), VuVec2(-0.3f, -0.55f), { "hint" }, "ice block") } },
        { "data/worlds/4/level01.xml",
          { drag(VuVec2(0.35f, -0.415f), VuVec2(0.75f, 0.35f), { "arrow" }, "lid") } },
    };
    return levels;
}

// The shipped levels whose scripts draw only what asks nothing of the
// player: a warning before a rock falls, an arrow while the view returns.
std::set<std::string> const& timedHintLevels()
{
    static std::set<std::string> const levels = {
        "data/worlds/4/level03.xml", "data/worlds/4/level08.xml", "data/worlds/4/level10.xml",
        "data/worlds/4/level11.xml", "data/worlds/4/level12.xml",
    };
    return levels;
}

// How the player does what a hint asks.
enum Way
{
    FIRST_FINGER,  // the first touch: a finger or the mouse
    SECOND_FINGER, // the next slot, a finger resting in the first
    SPACE_KEY,     // sprays with the key, drags with the first finger
};

char const* const kWayNames[] = { "FirstFinger", "SecondFinger", "SpaceKey" };

struct HintCase
{
    HintLevel level;
    Way way;
};

void PrintTo(HintCase const& c, std::ostream* os)
{
    *os << c.level.level << " " << kWayNames[c.way];
}

std::vector<HintCase> hintCases()
{
    std::vector<HintCase> out;
    for (HintLevel const& level : hintLevels())
    {
        bool sprays = false;
        for (Ask const& ask : level.asks)
            sprays = sprays || ask.spray;
        for (Way way : { FIRST_FINGER, SECOND_FINGER, SPACE_KEY })
            if (way != SPACE_KEY || sprays)
                out.push_back(HintCase{ level, way });
    }
    return out;
}

class ContentHints : public ::testing::TestWithParam<HintCase>
{
protected:
    void SetUp() override { GFX_REQUIRE_GL(); }

    // The level script's drawTexture, wrapped so that it notes the names of
    // the textures it draws at all (alpha above 0) in the global "drawn".
    static void watchDrawing()
    {
        ASSERT_TRUE(gScripting->execute(VuString("local draw = drawTexture\n"
                                                 "drawn = {}\n"
                                                 "drawTexture = function(name, alpha, ...)\n"
                                                 "    if alpha and alpha > 0 then drawn[name] = true end\n"
                                                 "    return draw(name, alpha, ...)\n"
                                                 "end\n")));
    }

    // One frame of the game; the textures its script drew.
    static std::set<std::string> frame(GameLoopHarness& game)
    {
        EXPECT_TRUE(gScripting->execute(VuString("drawn = {}")));
        game.frame();
        std::set<std::string> out;
        lua_State* L = gScripting->getState();
        lua_getglobal(L, "drawn");
        if (lua_istable(L, -1))
        {
            lua_pushnil(L);
            while (lua_next(L, -2))
            {
                lua_pop(L, 1);
                if (lua_type(L, -1) == LUA_TSTRING)
                    out.insert(lua_tostring(L, -1));
            }
        }
        lua_pop(L, 1);
        return out;
    }

    static bool showsAny(std::set<std::string> const& drawn, std::set<std::string> const& hints)
    {
        for (std::string const& h : hints)
            if (drawn.count(h))
                return true;
        return false;
    }

    static std::string names(std::set<std::string> const& drawn)
    {
        std::string out;
        for (std::string const& d : drawn)
            out += (out.empty() ? "" : " ") + d;
        return out;
    }
};

TEST_P(ContentHints, GoOnceDoneHoweverThePlayerDidIt)
{
    HintLevel const& level = GetParam().level;
    Way way = GetParam().way;
    GameLoopHarness game(1, true);
    game.boot();
    game.playLevel(testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + level.level), level.level);
    ASSERT_TRUE(gScripting->loaded) << level.level;
    watchDrawing();
    game.frames(FIRST_ACT_FRAME);

    int slot = 0;
    for (Ask const& ask : level.asks)
    {
        std::set<std::string> drawn = frame(game);
        for (int f = 0; f < SHOW_FRAMES && !showsAny(drawn, ask.hints); f++)
            drawn = frame(game);
        ASSERT_TRUE(showsAny(drawn, ask.hints)) << level.level << ": no hint to see";
        // The second finger comes while the first rests (a hint that only
        // tells something may go at that first touch already).
        if (way == SECOND_FINGER && slot == 0)
        {
            game.press(0, REST);
            drawn = frame(game);
            ASSERT_EQ(gGrabConvex[0], nullptr) << level.level << ": the resting finger took a body";
            slot = 1;
        }

        if (ask.spray && way == SPACE_KEY)
        {
            game.key(KEY_SPACE, true);
            for (int f = 0; f < ACT_FRAMES; f++)
                drawn = frame(game);
        }
        else if (ask.spray)
        {
            game.press(slot, gHud->gaugePos);
            for (int f = 0; f < ACT_FRAMES; f++)
                drawn = frame(game);
        }
        else
        {
            VuVec2 before(0.0f, 0.0f), after(0.0f, 0.0f);
            ASSERT_TRUE(!ask.body || grabPoint(ask.body, before)) << level.level << ": no " << ask.body;
            game.press(slot, ask.from);
            for (int f = 1; f <= ACT_FRAMES; f++)
            {
                float t = float(f) / float(ACT_FRAMES);
                game.moveTo(slot, ask.from + t * (ask.to - ask.from));
                drawn = frame(game);
            }
            for (int f = 0; f < ACT_FRAMES; f++)
                drawn = frame(game);
            // The body went the way the hint shows, most of the drag's length.
            if (ask.body && grabPoint(ask.body, after))
            {
                VuVec2 way = ask.to - ask.from;
                VuVec2 went = after - before;
                float along = (went.x * way.x + went.y * way.y) / sqrtf(way.x * way.x + way.y * way.y);
                EXPECT_GT(along, 0.5f * sqrtf(way.x * way.x + way.y * way.y))
                    << level.level << ": the " << ask.body << " went (" << went.x << ", " << went.y << ")";
            }
        }
        // Still held: a hint that came back once the water stopped would
        // show here.
        EXPECT_FALSE(showsAny(drawn, ask.hints))
            << level.level << " done " << kWayNames[way] << ", the script still draws: " << names(drawn);
        if (ask.spray && way == SPACE_KEY)
            game.key(KEY_SPACE, false);
        else
            game.release(slot);
        game.frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentHints, ::testing::ValuesIn(hintCases()),
                         [](::testing::TestParamInfo<HintCase> const& info) {
                             return contentfiles::levelTestName(
                                        ::testing::TestParamInfo<std::string>(info.param.level.level, info.index)) +
                                    "_" + kWayNames[info.param.way];
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentHints);

// A level whose script draws is in one of the two lists above, so that a new
// hint is tried as well.
TEST(ContentHintLevels, EveryLevelThatDrawsIsTried)
{
    std::set<std::string> tried(timedHintLevels());
    for (HintLevel const& level : hintLevels())
        tried.insert(level.level);
    for (std::string const& name : contentfiles::levelFiles())
    {
        std::string xml = testfiles::readWholeFile(contentfiles::fs::path(contentfiles::dataRoot()) / name);
        std::smatch script;
        if (!std::regex_search(xml, script, std::regex("script=\"([^\"]+)\"")) ||
            !contentfiles::dataFileExists(script[1].str()))
            continue;
        std::string lua = testfiles::readWholeFile(contentfiles::fs::path(contentfiles::dataRoot()) / script[1].str());
        bool draws = lua.find("drawTexture") != std::string::npos;
        EXPECT_TRUE(!draws || tried.count(name)) << name << " shows a hint no test tries";
    }
}
} // namespace
