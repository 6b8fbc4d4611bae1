// Every level file the game ships: it loads without a word in the log, every
// file it names is there, its outlines run counter-clockwise, its huts,
// dudes and fires find the ground they stand on, and its loose bodies come
// to rest inside the view instead of falling out of it.

#include "game/ContentFiles.h"

#include "game/fluid/Dude.h"
#include "game/fluid/Hut.h"
#include "game/world/ClosestPoint.h"
#include "game/world/Target.h"
#include "game/world/BodyTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

using gametest::LogCapture;

namespace
{
using contentfiles::dataFileExists;
using contentfiles::levelFiles;

const float kPhysicsStep = 0.024f;
const int kFrames = 300;
// The play area in landscape: what the view shows.
const float kViewX = 4.0f / 3.0f;
const float kViewY = 1.0f;

float signedArea(VuArray<VuVec2> const& outline)
{
    float area = 0.0f;
    int n = outline.getCount();
    for (int i = 0; i < n; i++)
    {
        VuVec2 a = outline[i];
        VuVec2 b = outline[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5f * area;
}

class ContentCheck : public bodytest::Scene, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        Scene::SetUp();
        mStage.enter();
        mReady = true;
    }

    void TearDown() override
    {
        if (!mReady)
            return;
        mStage.leave();
        Scene::TearDown();
    }

    contentfiles::LevelStage mStage;
    bool mReady = false;
};

TEST_P(ContentCheck, LoadsNamesOnlyFilesThatExistAndSettles)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(dataFileExists(name)) << name << " is named but missing";

    LogCapture log;
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    World& w = *gWorld;

    for (char const* key : { "background", "foreground", "script" })
    {
        std::string value = w.properties.getString(key).getCString();
        if (!value.empty())
        {
            EXPECT_TRUE(dataFileExists(value)) << name << ": " << key << " " << value;
        }
    }
    ASSERT_GT(w.materials.getCount(), 0) << name;
    for (int i = 0; i < w.materials.getCount(); i++)
        EXPECT_TRUE(dataFileExists(w.materials[i]->texturePath.getCString()))
            << name << ": material " << w.materials[i]->name.getCString();

    // A level with no fire would be cleared the moment it starts.
    EXPECT_GT(w.targets.getCount(), 0) << name;
    for (int i = 0; i < w.bodies.getCount(); i++)
    {
        Body* body = w.bodies[i];
        EXPECT_GT(signedArea(body->outline), 0.0f) << name << ": body " << body->name.getCString();
        EXPECT_GT(body->convexes.getCount(), 0) << name << ": body " << body->name.getCString() << " has no pieces";
    }
    for (int i = 0; i < w.targets.getCount(); i++)
    {
        Target* t = w.targets[i];
        EXPECT_TRUE(std::fabs(t->x) < kViewX && std::fabs(t->y) < kViewY)
            << name << ": fire " << i << " outside the view";
        ClosestPoint nearest;
        nearest.point = VuVec2(t->x, t->y);
        b2AABB box;
        box.lowerBound = b2Vec2(t->x - 0.1f, t->y - 0.1f);
        box.upperBound = b2Vec2(t->x + 0.1f, t->y + 0.1f);
        gPhysWorld->QueryAABB(&nearest, box);
        EXPECT_NE(nearest.body, nullptr) << name << ": fire " << i << " burns on nothing";
    }
    for (int i = 0; i < w.huts.getCount(); i++)
        EXPECT_NE(w.huts[i]->body, nullptr) << name << ": hut " << i << " stands on nothing";
    for (int i = 0; i < w.dudes.getCount(); i++)
    {
        w.dudes[i]->setInitialPos(w.dudes[i]->initialPos);
        EXPECT_NE(w.dudes[i]->body, nullptr) << name << ": dude " << i << " has no ground below";
    }

    for (int frame = 0; frame < kFrames; frame++)
    {
        gPhysWorld->Step(kPhysicsStep, 10, 3);
        for (int i = 0; i < w.bodies.getCount(); i++)
            w.bodies[i]->tick();
    }
    for (int i = 0; i < w.bodies.getCount(); i++)
    {
        Body* body = w.bodies[i];
        if (body->dynamic == 0)
            continue;
        VuVec2 p = body->pos;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name << ": body " << body->name.getCString();
        EXPECT_TRUE(std::fabs(p.x) < kViewX && std::fabs(p.y) < kViewY)
            << name << ": body " << body->name.getCString() << " left the view at " << p.x << " " << p.y;
        b2Vec2 v = body->physBody->GetLinearVelocity();
        EXPECT_LT(v.Length(), 0.05f) << name << ": body " << body->name.getCString() << " does not come to rest";
    }
    EXPECT_EQ(log.all(), "") << name;
}

std::string testName(::testing::TestParamInfo<std::string> const& info)
{
    std::string s = info.param;
    s = s.substr(std::string("data/worlds/").size());
    std::replace_if(s.begin(), s.end(), [](char c) { return !std::isalnum((unsigned char)c); }, '_');
    return s;
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentCheck, ::testing::ValuesIn(levelFiles()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentCheck);
} // namespace
