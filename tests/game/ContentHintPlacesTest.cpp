// The hints of every world stand clear of the play on every frame of the
// levels' recorded runs: whatever a script draws shows only in play (never
// under the pause, cleared or failed page), lies whole on the screen, and
// covers neither the truck, the fire (its flames, its glow and the body it
// burns on), the water in flight, the handles a finger grabs nor what the
// hint points at (the spray button, the nozzle, whose drag moves the boom).
// A hint that names a body points at it wherever it is: drawn close beside
// it, never over it.
// The script's draw calls are caught as it makes them and measured in
// script pixels, against the scene as it is drawn in that frame.

#include "game/ContentFiles.h"
#include "game/LevelSolution.h"
#include "game/SceneRenderer.h"
#include "game/fluid/Truck.h"
#include "game/scripting/ScriptResource.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace levelsolution;

// Frames a run goes on after its last touch: the clear and its page.
const int AFTER_LAST_TOUCH = 600;
// Half the size of a drawn water particle, world units.
const float DROP_REACH = 0.03f;
// The spray button as the overlay draws it, half its size.
const float BUTTON_HALF = 0.12f;
// Where a drag grabs the boom rather than aiming (TouchControl).
const float BOOM_GRAB = 0.25f;
// A handle's marker as Handle draws it, half its size.
const float HANDLE_HALF = 0.08f;
// How far from the body it names a hint that points at it may stand, script
// pixels: its edge just short of the body; a tip level with the body (over
// it or beside it), clear of what burns on it, and no further off.
const float POINT_REACH = 40.0f;
const float TIP_SIDE = 20.0f;
const float TIP_OFF = 120.0f;
// A flame as Fire draws it: every fourth one large and soft behind the
// others, swelling to 1.3 times its size (the others to their size) while
// it fades; one still seen (about a seventh of its full alpha or more) is
// fire a hint must not cover.
const float BIG_FLAME_SWELL = 1.3f;
const float BIG_FLAME_FADE = 1.5f;
const float BIG_FLAME_ALPHA = 0.3f;
const float SEEN_ALPHA = 0.15f;

bool flameSeen(int i, FlameParticle const& f, float& radius)
{
    if (f.life <= 0.0f)
        return false;
    bool big = i % 4 == 0;
    float l = std::max(f.life, 0.03f);
    radius = l < 1.0f ? (big ? BIG_FLAME_SWELL : 1.0f) * f.size * (1.0f - l) : 0.0f;
    float alpha = big ? BIG_FLAME_ALPHA * std::min(1.0f, BIG_FLAME_FADE * l) : std::min(1.0f, l);
    return alpha >= SEEN_ALPHA;
}

// A rectangle in script pixels: 1024 by 768 from the top left, y down.
struct Box
{
    float x0, y0, x1, y1;

    bool overlaps(Box const& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // The gap between the two, 0 where they overlap.
    float gap(Box const& o) const
    {
        float dx = std::max(0.0f, std::max(o.x0 - x1, x0 - o.x1));
        float dy = std::max(0.0f, std::max(o.y0 - y1, y0 - o.y1));
        return sqrtf(dx * dx + dy * dy);
    }
    std::string text() const
    {
        std::ostringstream out;
        out << "(" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << ")";
        return out.str();
    }
};

Box pixels(VuVec2 min, VuVec2 max)
{
    return Box{ 512.0f + 384.0f * min.x, 384.0f - 384.0f * max.y, 512.0f + 384.0f * max.x, 384.0f - 384.0f * min.y };
}

Box around(VuVec2 c, float half)
{
    return pixels(c - VuVec2(half, half), c + VuVec2(half, half));
}

// Something a hint must leave uncovered, with what it is.
struct Keep
{
    Box box;
    std::string what;
};

// The box round every piece of a body as it stands now.
Box bodyBox(Body const* body)
{
    Box out{ 1e9f, 1e9f, -1e9f, -1e9f };
    if (!body || !body->physBody)
        return out;
    for (b2Fixture const* f = body->physBody->GetFixtureList(); f; f = f->GetNext())
    {
        b2AABB a;
        f->GetShape()->ComputeAABB(&a, body->physBody->GetTransform(), 0);
        Box b = pixels(VuVec2(a.lowerBound.x, a.lowerBound.y), VuVec2(a.upperBound.x, a.upperBound.y));
        out = Box{ std::min(out.x0, b.x0), std::min(out.y0, b.y0), std::max(out.x1, b.x1), std::max(out.y1, b.y1) };
    }
    return out;
}

// What the frame being drawn shows that no hint may cover.
std::vector<Keep> sceneToKeepClear()
{
    std::vector<Keep> out;
    for (int i = 0; i < gWorld->handles.getCount(); i++)
        out.push_back(Keep{ around(gWorld->handles[i]->getWorldPos(), HANDLE_HALF), "a handle to grab" });
    for (int i = 0; i < Truck::PART_COUNT; i++)
    {
        Truck::Part const& part = gTruck->parts[i];
        float c = cosf(part.angle), s = sinf(part.angle);
        VuVec2 const corners[4] = { part.quadMin, VuVec2(part.quadMax.x, part.quadMin.y), part.quadMax,
                                    VuVec2(part.quadMin.x, part.quadMax.y) };
        VuVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        for (VuVec2 const& k : corners)
        {
            VuVec2 p(part.pos.x + c * k.x - s * k.y, part.pos.y + s * k.x + c * k.y);
            lo = VuVec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = VuVec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        out.push_back(Keep{ pixels(lo, hi), "the truck's part " + std::to_string(i) });
    }
    Truck::Part const& nozzle = gTruck->parts[Truck::NOZZLE];
    out.push_back(Keep{ around(nozzle.pos, BOOM_GRAB), "the nozzle, where a drag moves the boom" });
    out.push_back(Keep{ around(gHud->gaugePos, BUTTON_HALF), "the spray button" });

    Fire const& fire = *gFire;
    for (int i = 0; i < fire.pointCount; i++)
    {
        FirePoint const& p = fire.points[i];
        if (!p.burning())
            continue;
        out.push_back(Keep{ around(Fire::getWorldPos(p), std::max(0.12f * p.intensity, 0.05f)), "a fire" });
        // What it burns on, piece by piece, unless that is the land, which
        // lies under everything.
        if (!p.body || !p.body->physBody || strcmp(p.body->properties.getString("name").getCString(), "ground") == 0)
            continue;
        for (b2Fixture* f = p.body->physBody->GetFixtureList(); f; f = f->GetNext())
        {
            b2AABB a;
            f->GetShape()->ComputeAABB(&a, p.body->physBody->GetTransform(), 0);
            out.push_back(Keep{ pixels(VuVec2(a.lowerBound.x, a.lowerBound.y), VuVec2(a.upperBound.x, a.upperBound.y)),
                                "the body a fire burns on" });
        }
    }
    for (int i = 0; i < Fire::FLAME_COUNT; i++)
    {
        float radius = 0.0f;
        if (flameSeen(i, fire.flames[i], radius))
            out.push_back(Keep{ around(fire.flames[i].pos, radius), "a flame" });
    }
    for (int i = 0; i < gFluid->count; i++)
    {
        FluidParticle const& p = gFluid->particles[i];
        if (p.alive)
            out.push_back(Keep{ around(p.pos, DROP_REACH), "the water" });
    }
    return out;
}

// Where a hint's picture points: its edge comes close to the body, or it
// ends in a point (a finger, an arrow's head) at its bottom middle or its
// left middle, turned with it, that points down at the body from above or
// left at it from its right.
enum Tip
{
    EDGE,
    DOWN,
    LEFT,
};

// A texture of a level's hint and the body it points at; for a curved
// arrow, also the way a drag moves the body's handle (world units).
struct PointsAt
{
    char const* level;
    char const* texture;
    char const* body;
    Tip tip;
    VuVec2 way;
};

// A curved arrow's picture as drawn unturned: the arc runs from one angle
// round its middle to the other, where its head is (degrees, anticlockwise
// from the right, y up).
struct CurvedArrow
{
    char const* path;
    float from, to;
};

CurvedArrow const kCurvedArrows[] = {
    { "data/gfx/worlds/2/hint_arrow.png", 160.0f, 30.0f },
    { "data/gfx/worlds/2/hint_arrow_over.png", 20.0f, 150.0f },
};

// Whether a drawn curved arrow sweeps the way (within 45 degrees of it),
// from the start of its arc to its head.
bool sweepsAlong(std::string const& path, float angle, VuVec2 way, float& cosine)
{
    for (CurvedArrow const& a : kCurvedArrows)
    {
        if (path != a.path)
            continue;
        float const rad = float(M_PI) / 180.0f;
        float cx = cosf(a.to * rad) - cosf(a.from * rad), cy = sinf(a.to * rad) - sinf(a.from * rad);
        float x = cx * cosf(angle) - cy * sinf(angle), y = cx * sinf(angle) + cy * cosf(angle);
        cosine = (x * way.x + y * way.y) / (sqrtf(x * x + y * y) * sqrtf(way.x * way.x + way.y * way.y));
        return cosine > 0.7071f;
    }
    cosine = 0.0f;
    return false;
}

// The hints that name a body: the texture, whenever it is drawn, stands
// beside the body as it is now, never over it.
std::vector<PointsAt> const& pointers()
{
    static std::vector<PointsAt> const table = {
        // The door swings out, its handle going left and up; the hatch is
        // lifted up and over to the left.
        { "data/worlds/2/level01.xml", "arrow", "door", EDGE, VuVec2(-0.31f, 0.37f) },
        { "data/worlds/2/level02.xml", "arrow", "hatch", EDGE, VuVec2(-0.8f, 0.425f) },
        { "data/worlds/3/level01.xml", "hint", "hollow", LEFT, VuVec2() },
        { "data/worlds/3/level02.xml", "hint", "deck", DOWN, VuVec2() },
        { "data/worlds/3/level03.xml", "hint", "lift", LEFT, VuVec2() },
        { "data/worlds/3/level04.xml", "hint", "ice block", DOWN, VuVec2() },
        { "data/worlds/3/level05.xml", "hint", "gate", DOWN, VuVec2() },
        { "data/worlds/3/level09.xml", "hint", "ice block", DOWN, VuVec2() },
        { "data/worlds/4/level01.xml", "arrow", "lid", DOWN, VuVec2() },
    };
    return table;
}

// One texture a script drew (alpha above 0), where drawTexture put it.
struct Drawn
{
    std::string name;
    std::string path; // the picture's file
    float angle;
    Box box;
    float downX, downY; // the bottom middle of its picture, turned with it
    float leftX, leftY; // its left middle
};

// The watch over one run: the script's drawTexture noted in a Lua list,
// each draw entry point of the script host wrapped so that the scene is
// taken as it is drawn and every texture drawn there is judged.
struct Watch
{
    SceneHooks game{};
    std::string level;
    int frames = 0;     // frames drawn
    int hintFrames = 0; // of them, frames a hint was drawn in
    int lastFrame = -1;
    int lastHintFrame = -1;
    int pausedAt = -1; // frame P was tapped before, -1 never
    int faults = 0;
    std::vector<std::string> firstFaults;
    std::map<std::string, int> kinds; // faults of each kind

    void fault(std::string const& kind, std::string const& text)
    {
        kinds[kind]++;
        if (++faults <= 12)
            firstFaults.push_back(text);
    }
};

Watch* sWatch = nullptr;

const char* const kNoteDrawing = "if not hintWatch then\n"
                                 "    hintWatch = true\n"
                                 "    local draw = drawTexture\n"
                                 "    drawTexture = function(name, alpha, x, y, angle, scale)\n"
                                 "        if alpha and alpha > 0 then\n"
                                 "            drawnHints[#drawnHints + 1] = { name, x or 0, y or 0, angle or 0,\n"
                                 "                                            scale or 1 }\n"
                                 "        end\n"
                                 "        return draw(name, alpha, x, y, angle, scale)\n"
                                 "    end\n"
                                 "end\n"
                                 "drawnHints = {}\n";

float field(lua_State* L, int i)
{
    lua_rawgeti(L, -1, i);
    float v = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

// What the script drew since the list was emptied, each as the box it
// covers in script pixels: its texture's size times the scale (three
// quarters of the height when squashed), turned by its angle.
std::vector<Drawn> drawnSinceEmptied()
{
    std::vector<Drawn> out;
    lua_State* L = gScripting->getState();
    lua_getglobal(L, "drawnHints");
    for (int i = 1; lua_istable(L, -1) && i <= int(lua_objlen(L, -1)); i++)
    {
        lua_rawgeti(L, -1, i);
        lua_rawgeti(L, -1, 1);
        std::string name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        float x = field(L, 2), y = field(L, 3), angle = field(L, 4), scale = field(L, 5);
        lua_pop(L, 1);
        Scripting::Resource* r = gScripting->findResource(VuString(name.c_str()), 0);
        if (!r)
            continue;
        Scripting::Texture* t = static_cast<Scripting::Texture*>(r);
        float w = 0.5f * scale * float(t->rect.texture.getWidth());
        float h = 0.5f * scale * float(t->rect.texture.getHeight()) * (t->squash ? 0.75f : 1.0f);
        float c = fabsf(cosf(angle)), s = fabsf(sinf(angle));
        float hw = c * w + s * h, hh = s * w + c * h;
        // Turned anticlockwise on the screen, whose y runs down.
        out.push_back(Drawn{ name, r->path.getCString(), angle, Box{ x - hw, y - hh, x + hw, y + hh }, x + h * sinf(angle), y + h * cosf(angle),
                             x - w * cosf(angle), y + w * sinf(angle) });
    }
    lua_pop(L, 1);
    return out;
}

// One draw entry point of the script, watched.
void watched(void (*entry)(VuRenderer*), VuRenderer* r)
{
    Watch& w = *sWatch;
    if (!entry)
        return;
    if (!gScripting->loaded || !gScripting->execute(VuString(kNoteDrawing)))
    {
        entry(r);
        return;
    }
    std::vector<Keep> keep = sceneToKeepClear();
    entry(r);
    std::vector<Drawn> drawn = drawnSinceEmptied();
    if (gFrame != w.lastFrame)
        w.frames++;
    w.lastFrame = gFrame;
    if (drawn.empty())
        return;
    if (gFrame != w.lastHintFrame)
        w.hintFrames++;
    w.lastHintFrame = gFrame;
    std::string at = w.level + " frame " + std::to_string(gFrame) + ", " + gameStateName(gState) + ": ";
    if (gState != STATE_PLAY)
        w.fault("drawn outside play", at + "'" + drawn[0].name + "' is drawn outside play");
    Box screen{ 0.0f, 384.0f - 384.0f * gCropY, 1024.0f, 384.0f + 384.0f * gCropY };
    for (Drawn const& d : drawn)
    {
        if (d.box.x0 < screen.x0 || d.box.y0 < screen.y0 || d.box.x1 > screen.x1 || d.box.y1 > screen.y1)
            w.fault("cut off", at + "'" + d.name + "' " + d.box.text() + " is cut off by the screen's edge");
        for (Keep const& k : keep)
            if (d.box.overlaps(k.box))
            {
                w.fault("covers " + k.what,
                        at + "'" + d.name + "' " + d.box.text() + " covers " + k.what + " " + k.box.text());
                break;
            }
        for (PointsAt const& p : pointers())
        {
            if (w.level != p.level || d.name != p.texture)
                continue;
            Box body = bodyBox(gWorld->findBody(VuString(p.body)));
            std::string what = "'" + d.name + "' " + d.box.text() + " and the " + p.body + " " + body.text();
            bool down = p.tip == DOWN;
            float tipX = down ? d.downX : d.leftX, tipY = down ? d.downY : d.leftY;
            // How far the tip stands off, and whether it is level with the body.
            float off = down ? body.y0 - tipY : tipX - body.x1;
            bool level = down ? tipX > body.x0 - TIP_SIDE && tipX < body.x1 + TIP_SIDE
                              : tipY > body.y0 - TIP_SIDE && tipY < body.y1 + TIP_SIDE;
            if (d.box.overlaps(body))
                w.fault("covers what it points at", at + what + ": covers it");
            else if (p.tip != EDGE && (!level || off < 0.0f || off > TIP_OFF))
                w.fault("points away from its body", at + what + ": its tip at (" + std::to_string(int(tipX)) +
                                                          ", " + std::to_string(int(tipY)) + ")");
            else if (p.tip == EDGE && d.box.gap(body) > POINT_REACH)
                w.fault("points away from its body",
                        at + what + ": " + std::to_string(int(d.box.gap(body))) + " pixels apart");
            float cosine = 0.0f;
            if ((p.way.x != 0.0f || p.way.y != 0.0f) && !sweepsAlong(d.path, d.angle, p.way, cosine))
                w.fault("shows a move the body does not make",
                        at + "'" + d.name + "' " + d.path + " turned " + std::to_string(d.angle) +
                            " sweeps at a cosine of " + std::to_string(cosine) + " to the " + p.body + "'s way");
        }
    }
}

void watchedFirst(VuRenderer* r)
{
    watched(sWatch->game.scriptDrawFirst, r);
}

void watchedDraw(VuRenderer* r)
{
    watched(sWatch->game.scriptDraw, r);
}

void watchedOnTop(VuRenderer* r)
{
    watched(sWatch->game.scriptDrawOnTop, r);
}

// Every level whose script draws and that has a recorded run.
std::vector<Solved> hintRuns()
{
    static std::regex const scriptAttribute("script=\"([^\"]+)\"");
    std::vector<Solved> out;
    for (Solved const& s : solvedLevels())
    {
        std::string xml = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + s.level);
        std::smatch script;
        if (!std::regex_search(xml, script, scriptAttribute))
            continue;
        std::string lua = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + script[1].str());
        if (lua.find("drawTexture") != std::string::npos)
            out.push_back(s);
    }
    return out;
}

class ContentHintPlaces : public ::testing::TestWithParam<Solved>
{
protected:
    void SetUp() override { GFX_REQUIRE_GL(); }
};

const int KEY_P = 112; // 'p'

// The level played with the steps for frames, every draw of its script
// watched; with pauseAfter above 0, P is tapped once a hint has shown for
// that many frames.
Outcome playWatched(Watch& watch, std::string const& level, std::vector<Step> const& steps, int frames,
                    int pauseAfter = 0)
{
    watch.level = level;
    sWatch = &watch;
    bool paused = false;
    auto hook = [&](gameloop::GameLoopHarness& game, int f) {
        if (f == 0)
        {
            watch.game = gSceneHooks;
            gSceneHooks.scriptDrawFirst = watchedFirst;
            gSceneHooks.scriptDraw = watchedDraw;
            gSceneHooks.scriptDrawOnTop = watchedOnTop;
        }
        if (pauseAfter > 0 && !paused && watch.hintFrames >= pauseAfter)
        {
            paused = true;
            watch.pausedAt = f;
            game.tapKey(KEY_P);
        }
    };
    // Without a worker, the water and the fire stand still while the frame
    // is drawn.
    Outcome o = play(level, steps, frames, 1, 0, hook);
    gSceneHooks = watch.game;
    sWatch = nullptr;
    return o;
}

std::string faultsOf(Watch const& watch)
{
    std::string out;
    for (auto const& k : watch.kinds)
        out += "\n  " + std::to_string(k.second) + " times " + k.first;
    for (std::string const& f : watch.firstFaults)
        out += "\n  " + f;
    return out;
}

TEST_P(ContentHintPlaces, StandClearOfThePlayOnEveryFrameOfTheRecordedRun)
{
    Solved const& s = GetParam();
    std::string error;
    std::vector<Step> steps = parse(testfiles::readWholeFile(s.solution), error);
    ASSERT_TRUE(error.empty()) << s.solution << " " << error;

    Watch watch;
    Outcome o = playWatched(watch, s.level, steps, lastFrame(steps) + AFTER_LAST_TOUCH);
    EXPECT_GE(o.clearedFrame, 0) << s.level << " was not cleared";
    // The run went on under the cleared page and the script drew its hints.
    EXPECT_GT(watch.frames, o.clearedFrame + 100) << s.level;
    // A hint the run soon does away with shows for a few frames only (the
    // pause below watches one for longer).
    EXPECT_GT(watch.hintFrames, 5) << s.level << ": no hint to judge";
    EXPECT_EQ(watch.faults, 0) << "hints in the way:" << faultsOf(watch);
}

// The pause page, opened while the hint shows, has none under it.
TEST_P(ContentHintPlaces, LeaveThePausePageAlone)
{
    Solved const& s = GetParam();
    int const shown = 30;
    int const frames = 500;
    Watch watch;
    Outcome o = playWatched(watch, s.level, {}, frames, shown);
    ASSERT_GE(watch.pausedAt, 0) << s.level << ": no hint before the pause";
    ASSERT_EQ(o.endState, STATE_PAUSE) << s.level << ": the pause page did not open";
    EXPECT_GT(watch.frames, watch.pausedAt + 60) << s.level;
    EXPECT_EQ(watch.faults, 0) << "hints in the way:" << faultsOf(watch);
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentHintPlaces, ::testing::ValuesIn(hintRuns()),
                         [](::testing::TestParamInfo<Solved> const& info) { return testName(info.param); });
} // namespace
