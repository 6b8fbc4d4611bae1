#include "game/scripting/ScriptTestSupport.h"

#include "audio/VuAudioChannel.h"
#include "base/VuMemoryStream.h"
#include "game/fluid/Rock.h"
#include "game/scripting/ScriptBodySnapshot.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

using gametest::LogCapture;

namespace
{
// Two boxes side by side touching at x = 0, a static one above, and the
// host loaded with an empty frame so that the natives are registered.
class ScriptApiTest : public scripttest::Scene
{
protected:
    void SetUp() override
    {
        scripttest::Scene::SetUp();
        if (HasFatalFailure())
            return;
        left = makeBox(-0.2f, -0.1f, 0.0f, 0.1f, {{"name", "left"}, {"dynamic", "1"}});
        right = makeBox(0.0f, -0.1f, 0.2f, 0.1f, {{"name", "right"}, {"dynamic", "1"}});
        shelf = makeBox(-0.1f, -0.05f, 0.1f, 0.05f, {{"name", "shelf"}, {"pos", "0.5 0.6"}, {"layer", "3"}});
        run("function frame() end");
    }

    b2Body* phys(Body* b) { return b->physBody; }

    Body* left = nullptr;
    Body* right = nullptr;
    Body* shelf = nullptr;
};
} // namespace

TEST_F(ScriptApiTest, UnknownBodiesGiveNoResultsAndDistancesZero)
{
    // "ghost" has no physics body: it counts as no body at all.
    Body* ghost = gWorld->createBody();
    ghost->properties.add("name", "ghost");
    ghost->name = "ghost";
    struct Case
    {
        char const* call;
        int results;
    };
    Case const cases[] = {
        {"getPose(%s)", 0},
        {"getLinearVelocity(%s)", 0},
        {"getAngularVelocity(%s)", 0},
        {"moveBody(%s, 1, 1, 1)", 0},
        {"rotateBody(%s, 1)", 0},
        {"setPose(%s, 1, 1, 1)", 0},
        {"setLinearVelocity(%s, 1, 1)", 0},
        {"setAngularVelocity(%s, 1)", 0},
        {"setLayer(%s, 0)", 0},
        {"setDynamic(%s, false)", 0},
        {"getDistanceToPoint(%s, 1, 1)", 1},
        {"getDistanceBetweenBodies(%s, 'left')", 1},
        {"getDistanceBetweenBodies('left', %s)", 1},
    };
    for (char const* who : {"'nobody'", "'ghost'"})
    {
        for (Case const& c : cases)
        {
            char call[128];
            snprintf(call, sizeof(call), c.call, who);
            exec(std::string("n = select('#', ") + call + ") first = (" + call + ")");
            EXPECT_EQ(number("n"), c.results) << call;
            if (c.results == 1)
            {
                EXPECT_EQ(number("first"), 0.0) << call;
            }
        }
    }
    exec("x, y, a = getPose('nobody')");
    EXPECT_TRUE(isNil("x"));
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
    EXPECT_EQ(phys(left)->GetPosition().x, 0.0f);
}

TEST_F(ScriptApiTest, MoveAndRotateVelocities)
{
    struct Case
    {
        char const* call;
        float startAngle;
        float vx, vy, w;
    };
    Case const cases[] = {
        {"moveBody('left', 0.032, 0)", 0.0f, 1.0f, 0.0f, 0.0f},
        {"moveBody('left', 0, -0.064, 0, 0.5)", 0.0f, 0.0f, -1.0f, 0.0f},
        // The difference keeps its sign: the long way round.
        {"rotateBody('left', -3.0)", 3.0f, 0.0f, 0.0f, fmodf(-6.0f, 6.2831855f) * 31.249998f},
        {"rotateBody('left', 0, 2)", 0.5f, 0.0f, 0.0f, -0.5f * 31.249998f * 2.0f},
        {"moveBody('left', 0, 0, 1)", 0.0f, 0.0f, 0.0f, 31.249998f},
    };
    for (Case const& c : cases)
    {
        phys(left)->SetTransform(b2Vec2(0.0f, 0.0f), c.startAngle);
        phys(left)->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        phys(left)->SetAngularVelocity(0.0f);
        exec(c.call);
        EXPECT_NEAR(phys(left)->GetLinearVelocity().x, c.vx, 1e-5f) << c.call;
        EXPECT_NEAR(phys(left)->GetLinearVelocity().y, c.vy, 1e-5f) << c.call;
        EXPECT_NEAR(phys(left)->GetAngularVelocity(), c.w, 1e-3f) << c.call;
    }
    EXPECT_NEAR(cases[2].w, -187.49999f, 1e-3f);

    // A static body is not moved.
    exec("moveBody('shelf', 0, 0, 0) rotateBody('shelf', 2)");
    EXPECT_EQ(phys(shelf)->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(phys(shelf)->GetAngularVelocity(), 0.0f);
}

TEST_F(ScriptApiTest, NumbersThatAreNotFiniteChangeNothing)
{
    exec("nan = 0/0 inf = 1/0");
    char const* const calls[] = {
        "moveBody('left', nan, 0)", "moveBody('left', 0, 0, 0, inf)", "rotateBody('left', nan)",
        "setPose('left', inf, 0, 0)", "setLinearVelocity('left', nan, 0)", "setAngularVelocity('left', inf)",
        "spawnRock(nan, 0, 0, 0, 3, true)", "spawnFire(inf, 0)",
    };
    int points = gFire->pointCount;
    for (char const* call : calls)
    {
        exec(call);
        b2Vec2 p = phys(left)->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(phys(left)->GetAngle())) << call;
        EXPECT_EQ(phys(left)->GetLinearVelocity().x, 0.0f) << call;
        EXPECT_EQ(phys(left)->GetAngularVelocity(), 0.0f) << call;
    }
    EXPECT_EQ(gWorld->rocks.getCount(), 0);
    EXPECT_EQ(gFire->pointCount, points);
}

TEST_F(ScriptApiTest, SetPoseMovesTheBodyAndItsWaterPlanes)
{
    phys(left)->SetLinearVelocity(b2Vec2(1.0f, 2.0f));
    exec("setPose('left', 0.5, -0.25, 1.5707964)");
    EXPECT_EQ(phys(left)->GetPosition().x, 0.5f);
    EXPECT_EQ(phys(left)->GetPosition().y, -0.25f);
    EXPECT_EQ(phys(left)->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(left->pos.x, 0.5f);
    // The plane of the box's right edge (local x = 0) now faces up, at y = -0.25.
    Convex const& c = left->convexes[0];
    bool found = false;
    for (int i = 0; i < c.count; i++)
    {
        if (fabsf(c.worldNormals[i].y - 1.0f) < 1e-5f)
        {
            EXPECT_NEAR(c.worldOffsets[i], -0.25f, 1e-5f);
            found = true;
        }
    }
    EXPECT_TRUE(found);

    exec("x, y, a = getPose('left')");
    EXPECT_EQ(number("x"), 0.5);
    EXPECT_EQ(number("y"), -0.25);
    EXPECT_NEAR(number("a"), 1.5707964, 1e-6);
}

TEST_F(ScriptApiTest, GetPoseOfAStaticBodyRefreshesItsPlanes)
{
    // Moved behind the body's back, as a script's setDynamic and velocity would.
    phys(shelf)->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    shelf->pos = VuVec2(0.0f, 0.0f);
    float before = shelf->convexes[0].worldOffsets[0];
    exec("x, y = getPose('shelf')");
    EXPECT_EQ(number("x"), 0.0);
    EXPECT_NE(shelf->convexes[0].worldOffsets[0], before);
}

TEST_F(ScriptApiTest, SetDynamicAndSetLayerLeaveTheSettingsAlone)
{
    exec("setDynamic('left', false) setDynamic('shelf', true)");
    EXPECT_EQ(phys(left)->GetType(), b2_staticBody);
    EXPECT_EQ(phys(shelf)->GetType(), b2_dynamicBody);
    EXPECT_STREQ(left->properties.getString("dynamic").getCString(), "1");

    exec("setLayer('shelf', 4)");
    b2Filter f = phys(shelf)->GetFixtureList()->GetFilterData();
    EXPECT_EQ(f.categoryBits, 4);
    EXPECT_EQ(f.maskBits, 4);
    EXPECT_FALSE(shelf->fluidCollide);
    // Neither a restart nor a level save sees the script's layer.
    EXPECT_STREQ(shelf->properties.getString("layer").getCString(), "3");
    VuMemoryStream<4096> saved;
    gWorld->saveLevel(saved);
    std::string xml(reinterpret_cast<char const*>(saved.getData()), size_t(saved.getSize()));
    EXPECT_EQ(xml.find("layer=\"4\""), std::string::npos) << xml;
    shelf->loadFromProperties();
    EXPECT_EQ(phys(shelf)->GetFixtureList()->GetFilterData().categoryBits, 3);
}

TEST_F(ScriptApiTest, Distances)
{
    struct Case
    {
        char const* call;
        float distance;
    };
    Case const cases[] = {
        {"getDistanceBetweenBodies('left', 'right')", 0.0f},
        {"getDistanceBetweenBodies('left', 'left')", 0.0f},
        {"getDistanceBetweenBodies('right', 'shelf')", 0.4924429f}, // corner (0.2, 0.1) to corner (0.4, 0.55)
        {"getDistanceToPoint('right', 0.5, 0)", 0.3f},
        {"getDistanceToPoint('right', 0.1, 0)", 0.0f}, // inside
        {"getDistanceToPoint('shelf', 0.5, 0.75)", 0.1f},
    };
    for (Case const& c : cases)
    {
        exec(std::string("d = ") + c.call);
        EXPECT_NEAR(number("d"), c.distance, 2e-3) << c.call;
    }
}

TEST_F(ScriptApiTest, PixelCoordinatesTouchesAndTheTruck)
{
    struct Pixel
    {
        float x, y, px, py;
    };
    Pixel const pixels[] = {{0, 0, 512, 384}, {4.0f / 3.0f, 1, 1024, 0}, {-4.0f / 3.0f, -1, 0, 768}};
    for (Pixel const& p : pixels)
    {
        exec("px, py = getPixelCoord(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        EXPECT_NEAR(number("px"), p.px, 1e-3);
        EXPECT_NEAR(number("py"), p.py, 1e-3);
    }

    struct Touch
    {
        int index, slot;
    };
    Touch const touches[] = {{9, 7}, {-1, 0}, {3, 3}};
    for (Touch const& t : touches)
    {
        exec("touch(" + std::to_string(t.index) + ", 0.25, 0.5)");
        EXPECT_TRUE(mHost->touchDown[t.slot]) << t.index;
        EXPECT_EQ(mHost->touchPos[t.slot].y, 0.5f);
    }

    // Real touches: an index outside the device's slots has none.
    Device::Input saved = gOriginalDevice.input;
    gOriginalDevice.input.touchActive[31] = true;
    gOriginalDevice.input.touchPos[31][0] = gfxtest::FB_SIZE / 2;
    gOriginalDevice.input.touchPos[31][1] = gfxtest::FB_SIZE / 2;
    for (int i : {-1, 32, 1000000})
    {
        exec("a, x, y = getTouch(" + std::to_string(i) + ")");
        EXPECT_FALSE(boolean("a")) << i;
        EXPECT_EQ(number("x"), 0.0) << i;
        EXPECT_EQ(number("y"), 0.0) << i;
    }
    exec("a, x, y = getTouch(31)");
    EXPECT_TRUE(boolean("a"));
    EXPECT_NEAR(number("x"), 0.0, 0.05);
    gOriginalDevice.input = saved;

    exec("ex, ey = getEmitterPos() ea = getEmitterAngle() bx, by = getButtonPos()");
    EXPECT_EQ(number("ex"), mTruck->parts[Truck::NOZZLE].pos.x);
    EXPECT_EQ(number("ey"), mTruck->parts[Truck::NOZZLE].pos.y);
    EXPECT_EQ(number("ea"), mTruck->parts[Truck::NOZZLE].angle);
    EXPECT_EQ(number("bx"), mHud.gaugePos.x);
}

TEST_F(ScriptApiTest, FireWaterRocksCameraControlsAndTheMenu)
{
    exec("spawnFire(0.5, 0.66) lit = inFlames(0.5, 0.66, 0.05) far = inFlames(-1, -1, 0.05)");
    EXPECT_TRUE(boolean("lit"));
    EXPECT_FALSE(boolean("far"));
    mFluid->emitCount = 1.0f;
    mFluid->emit(VuVec2(0.3f, 0.3f), VuVec2(0.0f, 0.0f));
    exec("wet = inFluid(0.3, 0.3, 0.05) dry = inFluid(-0.3, 0.3, 0.05)");
    EXPECT_TRUE(boolean("wet"));
    EXPECT_FALSE(boolean("dry"));

    exec("spawnRock(-1, 1, 0, 0.5, 3, true)");
    ASSERT_EQ(gWorld->rocks.getCount(), 1);
    EXPECT_EQ(gWorld->rocks[0]->finalLayer, 3);

    float shake = gShakeTimer;
    exec("shakeCamera(0.1) zoomCamera(0.5, 0.25, 0.25)");
    EXPECT_NE(gShakeTimer, shake);
    EXPECT_EQ(gCamPoi.x, 0.25f);

    exec("enableControls(false)");
    EXPECT_FALSE(gControlsEnabled);
    exec("enableControls(true)");
    EXPECT_TRUE(gControlsEnabled);

    gState = STATE_SCRIPTED;
    exec("endMovie()");
    EXPECT_EQ(gState, STATE_MENU);

    // The click needs no loading; unknown sounds are silent.
    exec("playSound('click') playSound('nothing') playSound('click', 0.25)");
}

// The button is the spray button's centre, both of its coordinates.
TEST_F(ScriptApiTest, GetButtonPosGivesTheSprayButtonsCentre)
{
    mHud.gaugePos = VuVec2(0.75f, -0.625f);
    exec("bx, by = getButtonPos()");
    EXPECT_EQ(number("bx"), 0.75);
    EXPECT_EQ(number("by"), -0.625);
}

// The click plays at the volume asked for; a name that is neither the
// click nor a loaded sound plays nothing.
TEST_F(ScriptApiTest, PlaySoundPlaysTheClickAtItsVolume)
{
    ASSERT_NE(mResources->clickSound, nullptr);
    struct Case
    {
        char const* statement;
        float volume; // of the click started, 0 for none
    } cases[] = { { "playSound('click')", 1.0f }, { "playSound('click', 0.25)", 0.25f }, { "playSound('nothing')", 0.0f } };
    for (auto const& k : cases)
    {
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
            mSnd.audio.getPoolChannel(i)->stop();
        exec(k.statement);
        std::vector<float> volumes;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        {
            VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
            if (c->isPlaying())
                volumes.push_back(c->getBuffer() == mResources->clickSound ? c->getVolume() : -1.0f);
        }
        if (k.volume == 0.0f)
        {
            EXPECT_TRUE(volumes.empty()) << k.statement;
            continue;
        }
        ASSERT_EQ(volumes.size(), 1u) << k.statement;
        EXPECT_FLOAT_EQ(volumes[0], k.volume) << k.statement;
    }
}

// A frame of playSound floods played at 8 frames a second. A frame starts
// a few sounds for a script, with one line for the first refused; the next
// frame starts as many again.
TEST_F(ScriptApiTest, AFrameStartsAFewSoundsForAScript)
{
    LogCapture log;
    run("function frame() for i = 1, 1000 do playSound('click', 0.5) end end");
    for (int frame = 0; frame < 3; frame++)
    {
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
            mSnd.audio.getPoolChannel(i)->stop();
        mHost->tick();
        int playing = 0;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
            playing += mSnd.audio.getPoolChannel(i)->isPlaying() ? 1 : 0;
        EXPECT_EQ(playing, int(ScriptQuota::MAX_PLAYS)) << frame;
    }
    EXPECT_EQ(log.all(), "Script sound start past its quota refused, in scratch/test.lua\n");
}

// Moves and static-body reads by the thousand, queued for the step's end
// and applied there outside the fence, played at 14 frames a second. What
// waits for a step is bounded, with one line for the first refused, and
// each step has its bound afresh; and a change is paid for as it is asked,
// by the pieces it will work through.
TEST_F(ScriptApiTest, BodyChangesWaitingForTheStepAreBoundedAndPaidFor)
{
    LogCapture log;
    holdPhysicsChanges();
    exec("for i = 1, 2000 do moveBody('left', 0.1, 0, 0) getPose('shelf') end");
    EXPECT_EQ(getPendingPhysicsChanges(), int(MAX_SCRIPT_PHYSICS_CHANGES));
    applyPhysicsChanges();
    holdPhysicsChanges();
    exec("moveBody('left', 0.2, 0, 0)");
    EXPECT_EQ(getPendingPhysicsChanges(), 1);
    applyPhysicsChanges();
    EXPECT_EQ(log.all(), "Script body change past its quota refused, in scratch/test.lua\n");

    int pieces = 0;
    for (b2Fixture* f = phys(left)->GetFixtureList(); f; f = f->GetNext())
        pieces++;
    ASSERT_GT(pieces, 0);
    // As many arguments as the pose's, so that both loops run as many
    // instructions: the velocity ignores the last.
    exec("for i = 1, 1000 do setLinearVelocity('left', 0, 0, 0) end");
    long velocities = mHost->getInstructionsUsed();
    exec("for i = 1, 1000 do setPose('left', 0, 0, 0) end");
    long poses = mHost->getInstructionsUsed();
    // A pose pays 20 units a piece on top of the call. The instructions
    // are counted a thousand or so at a time, so the two loops' counts
    // differ by the pieces' cost within that.
    EXPECT_NEAR(double(poses - velocities), 1000.0 * 20 * pieces, 1000.0);
}

TEST_F(ScriptApiTest, MovieSpecialActsOnlyInASequenceWithARenderer)
{
    run("function draw() movieSpecial(t) end function frame() movieSpecial(0) end");
    gState = STATE_PLAY;
    float height = mTruck->targetHeight;
    int points = gFire->pointCount;
    exec("t = 0");
    mHost->draw(&mRenderer);
    EXPECT_EQ(mTruck->targetHeight, height);
    EXPECT_EQ(gFire->pointCount, points);

    gState = STATE_SCRIPTED;
    mHost->tick(); // no renderer: nothing
    EXPECT_EQ(gFire->pointCount, points);

    mHost->draw(&mRenderer);
    EXPECT_EQ(gFire->pointCount, 5);
    EXPECT_EQ(mTruck->targetHeight, 0.0f);
    exec("t = 3.0");
    mHost->draw(&mRenderer);
    EXPECT_FLOAT_EQ(mTruck->targetHeight, sinf(1.28f) * 1.15f);
}

TEST_F(ScriptApiTest, BodyChangesWaitForTheStepAndReadsSeeItsStart)
{
    phys(left)->SetLinearVelocity(b2Vec2(0.5f, 0.0f));
    snapshotBodyVelocities();
    holdPhysicsChanges();
    // What the simulation thread does meanwhile.
    phys(left)->SetLinearVelocity(b2Vec2(9.0f, 9.0f));
    exec("vx, vy = getLinearVelocity('left')");
    EXPECT_EQ(number("vx"), 0.5);

    exec("setPose('left', 0.7, 0, 0) setLinearVelocity('right', 1, 2) setDynamic('shelf', true) "
         "setPose('right', 0.3, 0.3, 0)");
    EXPECT_EQ(getPendingPhysicsChanges(), 4);
    EXPECT_EQ(phys(left)->GetPosition().x, 0.0f);
    exec("x = getPose('left')");
    EXPECT_EQ(number("x"), 0.0);

    // A body destroyed meanwhile loses its changes.
    gWorld->destroyBody(right);
    applyPhysicsChanges();
    EXPECT_EQ(phys(left)->GetPosition().x, 0.7f);
    EXPECT_EQ(phys(shelf)->GetType(), b2_dynamicBody);
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
}

// At the state's memory cap, natives given a number where a name goes, on
// the main thread and in a coroutine. Lua's own number-to-string conversion
// needs memory there and fails with a longjmp past the native's C++ objects;
// the natives read names without it, so nothing the game allocated is lost,
// and the script runs on once it has room again.
TEST_F(ScriptApiTest, NativesAtTheMemoryCapLoseNothingOfTheirOwn)
{
    struct Case
    {
        char const* where;
        char const* entry;
    } const cases[] = {{"main thread", "flood"}, {"coroutine", "floodInCoroutine"}};
    for (Case const& c : cases)
    {
        ASSERT_TRUE(mHost->load(VuString("")));
        int before = VuGetAllocationCount();
        // A name long enough to live on the heap, within the names' limit,
        // then a path that is a new number each call.
        run("name = string.rep('n', 200)\n"
            "function flood()\n"
            "  collectgarbage('stop')\n"
            "  for k = 1, 1500 do\n"
            "    pcall(loadTexture, name, k + 0.5, false)\n"
            "    pcall(loadSound, name, k + 0.25)\n"
            "    pcall(playSound, k + 0.125)\n"
            "    pcall(drawTexture, k + 0.0625, 1, 0, 0, 0)\n"
            "    pcall(moveBody, k + 0.5, 0, 0, 0)\n"
            "  end\n"
            "end\n"
            "co = coroutine.create(flood)\n"
            "function floodInCoroutine() coroutine.resume(co) end\n"
            "alive = 0\n");
        // The cap a few kilobytes above what the state holds now: the
        // conversions' strings, kept while the collector is stopped, soon
        // fill that and the natives' reserve above it.
        lua_State* L = mHost->getState();
        lua_gc(L, LUA_GCCOLLECT, 0);
        unsigned long held = (unsigned long)lua_gc(L, LUA_GCCOUNT, 0) * 1024ul + (unsigned long)lua_gc(L, LUA_GCCOUNTB, 0);
        mHost->setMemoryCap(held + 8192);
        mHost->call(VuString(c.entry));
        mHost->setMemoryCap(VuScript::MEMORY_BUDGET);
        EXPECT_EQ(mHost->resources.getCount(), 0) << c.where;

        // The game goes on: the same state runs the next entry.
        exec("alive = 1");
        EXPECT_EQ(number("alive"), 1.0) << c.where;
        EXPECT_TRUE(mHost->loaded) << c.where;

        // A fresh empty state again: whatever is still allocated beyond
        // what there was before was lost by an unwound native.
        ASSERT_TRUE(mHost->load(VuString("")));
        EXPECT_EQ(VuGetAllocationCount() - before, 0) << c.where;
    }
}
