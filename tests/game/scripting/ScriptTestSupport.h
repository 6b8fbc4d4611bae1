#pragma once

// A script host over a small level for the scripting tests: the actor scene
// (physics, gWorld, gFire, a sound manager on a loopback device, the shared
// render resources), a truck, a fluid and a renderer on the orthographic
// square from -1 to 1. Scripts the test writes live in a scratch folder
// under "scratch/"; every other data name resolves into the checkout.

#include "base/VuMemory.h"
#include "game/GameTestSupport.h"
#include "game/WallClock.h"
#include "game/fluid/ActorTestSupport.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/scripting/ScriptApi.h"
#include "game/scripting/ScriptResource.h"
#include "game/scripting/Scripting.h"
#include "game/threads/PhysicsQueue.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/TestDevice.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <string>

namespace scripttest
{
// The seconds of the clock a script's share of the frame is timed with.
inline double& worked()
{
    static double sWorked = 0.0;
    return sWorked;
}

inline double workClock()
{
    return worked();
}

// The count a test script keeps of how often each entry ran, in its
// global table "calls".
inline int calls(Scripting* host, char const* entry)
{
    lua_State* L = host->getState();
    lua_getglobal(L, "calls");
    lua_getfield(L, -1, entry);
    int n = int(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return n;
}

class Scene : public actortest::Scene
{
protected:
    void SetUp() override
    {
        actortest::Scene::SetUp();
        if (HasFatalFailure())
            return;
        mDevice.scratch = mDir.path();
        gDevice = &mDevice;
        gWorldMaxX = 4.0f / 3.0f;
        gWorldMaxY = 1.0f;
        gWallClock = 0.0f;

        mFluid = new (VU_MEM_DEFAULT) Fluid(false);
        mFluid->init(VuVec2(0.0f, 0.0f));
        gFluid = mFluid;
        mTruck = new (VU_MEM_DEFAULT) Truck;
        mTruck->init();
        gTruck = mTruck;
        gHud = &mHud;

        support::orthoView(mViewport);
        gViewport = &mViewport;
        support::startRenderer(mRenderer, mViewport);

        // The script's share of the frame is timed by a clock only the
        // test moves, so that no test depends on the machine's speed.
        worked() = 0.0;
        gWallClockSeam.monotonic = workClock;

        mHost = new (VU_MEM_DEFAULT) Scripting(registerScriptApi);
        gScripting = mHost;
    }

    void TearDown() override
    {
        applyPhysicsChanges();
        VU_DELETE(mHost);
        gWorld->clear();
        VU_DELETE(mTruck);
        VU_DELETE(mFluid);
        // What the scene deleted or owns is no longer the game's; the
        // body scene's guard puts every global back afterwards.
        gTruck = nullptr;
        gFluid = nullptr;
        gHud = nullptr;
        gScripting = nullptr;
        gViewport = nullptr;
        actortest::Scene::TearDown();
    }

    // Writes a script into the scratch folder; returns its data name.
    VuString script(std::string const& name, std::string const& text)
    {
        mDir.write(name, text);
        return VuString(("scratch/" + name).c_str());
    }

    // Loads text as the running script (the natives are then registered).
    void run(std::string const& text)
    {
        ASSERT_TRUE(mHost->load(script("test.lua", text)));
        ASSERT_TRUE(mHost->loaded);
    }

    // Runs statements in the loaded script's state.
    void exec(std::string const& text) { ASSERT_TRUE(mHost->execute(VuString(text.c_str()))) << text; }

    // Reads a global of the running script's state.
    template <class Read>
    auto global(char const* name, Read read)
    {
        lua_State* L = mHost->getState();
        lua_getglobal(L, name);
        auto value = read(L);
        lua_pop(L, 1);
        return value;
    }
    double number(char const* name)
    {
        return global(name, [](lua_State* L) { return double(lua_tonumber(L, -1)); });
    }
    bool isNil(char const* name)
    {
        return global(name, [](lua_State* L) { return bool(lua_isnil(L, -1)); });
    }
    bool boolean(char const* name)
    {
        return global(name, [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
    }

    gametest::ScratchDir mDir;
    // Names under "scratch/" from the test's folder, the rest from the checkout.
    support::TestDevice mDevice;
    Fluid* mFluid = nullptr;
    Truck* mTruck = nullptr;
    Hud mHud;
    VuViewport mViewport;
    VuRenderer mRenderer;
    Scripting* mHost = nullptr;
};
} // namespace scripttest
