// The game relies on its own Box2D build: big convex pieces and a fine slop.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

TEST(Box2DBuild, CompiledInSettings)
{
    EXPECT_EQ(b2_maxPolygonVertices, 32);
    EXPECT_FLOAT_EQ(b2_linearSlop, 0.001f);
    EXPECT_FLOAT_EQ(b2_aabbExtension, 0.01f);
    EXPECT_FLOAT_EQ(b2_maxTranslation, 1.0f);
    EXPECT_FLOAT_EQ(b2_lengthUnitsPerMeter, 1.0f);
}

TEST(Box2DBuild, ThirtyTwoVertexPolygonBecomesAFixture)
{
    // Neighbouring points lie about 0.098 apart (2 * 0.5 * sin(pi / 32)), far beyond the slop, so
    // Set has no near-duplicates to weld and should keep all 32.
    b2Vec2 points[32];
    for (int i = 0; i < 32; i++)
    {
        float a = 2.0f * b2_pi * float(i) / 32.0f;
        points[i].Set(0.5f * std::cos(a), 0.5f * std::sin(a));
    }
    b2PolygonShape shape;
    shape.Set(points, 32);
    EXPECT_EQ(shape.m_count, 32);

    b2World world(b2Vec2(0.0f, -4.0f));
    world.SetAllowSleeping(false);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2Fixture* fixture = body->CreateFixture(&shape, 1.0f);
    ASSERT_NE(fixture, nullptr);
    // CreateFixture clones the shape, so this checks the world's own copy, not the local one.
    EXPECT_EQ(static_cast<b2PolygonShape*>(fixture->GetShape())->m_count, 32);
    // Velocity is integrated before position: -4 * 0.024 = -0.096, then y = -0.096 * 0.024, about
    // -0.0023.
    world.Step(0.024f, 10, 3);
    EXPECT_LT(body->GetPosition().y, 0.0f);
}
