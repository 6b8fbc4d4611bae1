#include "game/scripting/ScriptStepWork.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <vector>

// The physics step's work that a script's changes cause is priced by the
// contacts the bodies it changed take part in: each once, a contact of two
// of them once too, for a second of steps after the last change.

namespace
{
b2Body* box(b2World& world, float x)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x, 0.0f);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(0.1f, 0.1f);
    body->CreateFixture(&shape, 1.0f);
    return body;
}
} // namespace

TEST(ScriptStepWork, ContactsOfChangedBodiesArePricedForASecondOfSteps)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    // Three overlapping boxes (three contacts) and a pair apart (one).
    b2Body* a = box(world, 0.0f);
    b2Body* b = box(world, 0.05f);
    box(world, 0.1f);
    b2Body* d = box(world, 5.0f);
    box(world, 5.05f);
    world.Step(1.0f / 60.0f, 8, 3);

    ScriptStepWork work;
    EXPECT_EQ(work.price(world), 0.0);
    EXPECT_EQ(work.contacts(), 0);

    struct Case
    {
        std::vector<b2Body*> marked;
        int contacts;
    } const cases[] = {
        {{a}, 2},       // a with b and c
        {{a, b}, 3},    // a-b once, a-c, b-c
        {{d}, 1},
        {{a, b, d}, 4},
    };
    for (Case const& c : cases)
    {
        work.reset();
        for (b2Body* body : c.marked)
            work.mark(body);
        EXPECT_DOUBLE_EQ(work.price(world), c.contacts * ScriptStepWork::CONTACT_SECONDS) << c.contacts;
        EXPECT_EQ(work.contacts(), c.contacts);
    }

    // A change is the script's for WINDOW steps, and marked again it is
    // its for WINDOW more.
    work.reset();
    work.mark(d);
    for (int step = 1; step < ScriptStepWork::WINDOW; step++)
        work.price(world);
    EXPECT_EQ(work.price(world), ScriptStepWork::CONTACT_SECONDS);
    EXPECT_EQ(work.price(world), 0.0);
    work.mark(d);
    EXPECT_EQ(work.price(world), ScriptStepWork::CONTACT_SECONDS);
}
