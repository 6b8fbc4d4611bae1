#pragma once

// A small physics scene for the body tests: a Box2D world with a ground
// body, gWorld with a few materials, and helpers that make bodies from
// outlines and settings. Every global it sets is put back afterwards.

#include "base/VuMemory.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"
#include "game/world/Body.h"
#include "game/world/Material.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/LevelPhysics.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SilentDevice.h"
#include "support/SoundScene.h"
#include "support/TestDevice.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace bodytest
{
using CheckoutDevice = support::TestDevice;

class Scene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::useSilentDevice(mDevice);

        support::startLevelPhysics(support::BODIES_NEVER_SLEEP);
        addMaterial("wood", 2.0f, 0.4f, 0.1f);
        addMaterial("Stone", 3.0f, 0.7f, 0.0f);
    }

    void TearDown() override { support::stopLevelPhysics(); }

    Material* addMaterial(char const* name, float density, float friction, float restitution)
    {
        Material* m = gWorld->createMaterial();
        m->name = name;
        m->density = density;
        m->friction = friction;
        m->restitution = restitution;
        return m;
    }

    // A body with the given outline and settings, built.
    Body* makeBody(std::initializer_list<VuVec2> outline,
                   std::initializer_list<std::pair<char const*, char const*>> settings = {})
    {
        Body* body = gWorld->createBody();
        for (VuVec2 const& v : outline)
            body->outline.add(v);
        for (auto const& s : settings)
            body->properties.add(s.first, s.second);
        body->loadFromProperties();
        return body;
    }

    // An axis-aligned box from (x0, y0) to (x1, y1) in body-local units.
    Body* makeBox(float x0, float y0, float x1, float y1,
                  std::initializer_list<std::pair<char const*, char const*>> settings = {})
    {
        return makeBody({ VuVec2(x0, y0), VuVec2(x1, y0), VuVec2(x1, y1), VuVec2(x0, y1) }, settings);
    }

    static int fixtureCount(Body const* body)
    {
        int n = 0;
        for (b2Fixture const* f = body->physBody->GetFixtureList(); f; f = f->GetNext())
            n++;
        return n;
    }

    gametest::GlobalsGuard mGuard;
    CheckoutDevice mDevice;
};

// The scene with a sound manager on a loopback device, the shared render
// resources and a renderer on the orthographic square from -1 to 1 in x and
// y. initShared runs the start-up of what the test draws.
class RenderScene : public Scene
{
protected:
    virtual void initShared() = 0;

    void SetUp() override
    {
        GFX_REQUIRE_GL();
        Scene::SetUp();
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();
        initShared();

        support::startOrthoScene(mViewport, mRenderer);
    }

    void TearDown() override
    {
        Scene::TearDown();
        mResources.stop();
    }

    Snd mSnd;
    support::SharedResources mResources;
    VuViewport mViewport;
    VuRenderer mRenderer;
};
} // namespace bodytest
