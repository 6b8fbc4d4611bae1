// The ropes of every level hang clear of what lies below them: settled, and
// through the first seconds of play, no point of a rope (nor the end of its
// strip a little below its last point) lies inside a body, so a rope never
// runs into the floor or into the bodies it hangs over.

#include "game/LevelScene.h"

#include "game/fluid/Liana.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <string>

namespace
{
using contentfiles::levelFiles;

// Frames of play looked at after the level's own settling.
const int kRopeFrames = 120;
// How far below its last point a rope's strip still shows.
const float kStripEnd = 0.01f;

// The body whose fixture holds a point, or none.
class BodyAtPoint : public b2QueryCallback
{
public:
    explicit BodyAtPoint(b2Vec2 p) : mPoint(p) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!fixture->TestPoint(mPoint))
            return true;
        body = fixture->GetBody();
        return false;
    }

    b2Body* body = nullptr;

private:
    b2Vec2 mPoint;
};

b2Body* bodyAt(VuVec2 p)
{
    BodyAtPoint query(b2Vec2(p.x, p.y));
    b2AABB box;
    box.lowerBound = b2Vec2(p.x - 1e-4f, p.y - 1e-4f);
    box.upperBound = b2Vec2(p.x + 1e-4f, p.y + 1e-4f);
    gPhysWorld->QueryAABB(&query, box);
    return query.body;
}

std::string nameOf(b2Body* body)
{
    World& w = *gWorld;
    for (int i = 0; i < w.bodies.getCount(); i++)
        if (w.bodies[i]->physBody == body)
            return w.bodies[i]->name.getCString();
    return "a body";
}

class ContentRopes : public contentfiles::LevelScene
{
};

TEST_P(ContentRopes, HangClearOfTheBodiesBelowThem)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    World& w = *gWorld;

    for (int frame = 0; frame <= kRopeFrames; frame++)
    {
        gFrame = frame;
        if (frame > 0)
            for (int i = 0; i < w.lianas.getCount(); i++)
                w.lianas[i]->update();
        for (int i = 0; i < w.lianas.getCount(); i++)
        {
            Liana const& rope = *w.lianas[i];
            // The top point sits on the anchor, which may be a ledge's edge.
            for (int k = 1; k < rope.count; k++)
            {
                VuVec2 p = rope.points[k];
                b2Body* hit = bodyAt(p);
                if (!hit && k == rope.count - 1)
                    hit = bodyAt(p - VuVec2(0.0f, kStripEnd));
                ASSERT_EQ(hit, nullptr) << name << ": rope " << i << " point " << k << " at (" << p.x << " "
                                        << p.y << ") lies in " << nameOf(hit) << " in frame " << frame;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentRopes, ::testing::ValuesIn(levelFiles()), contentfiles::levelTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentRopes);
} // namespace
