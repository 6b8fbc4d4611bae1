/*
 * Checks that a target takes its x and y from the text of its "pos" property, which init() reads
 * again after each change.
 */
#include "game/world/Target.h"

#include "game/world/BodyTestSupport.h"

namespace
{
class TargetTest : public bodytest::Scene
{
};
} // namespace

TEST_F(TargetTest, PositionComesFromPos)
{
    Target* t = gWorld->createTarget();
    ASSERT_EQ(t->properties.getCount(), 1);
    EXPECT_STREQ(t->properties.getString("pos").getCString(), "0.0 0.0");
    EXPECT_EQ(t->x, 0.0f);
    EXPECT_EQ(t->y, 0.0f);

    struct Case
    {
        char const* pos;
        float x;
        float y;
    };
    // Numbers absent from the text become 0, whatever the previous case left: "1.25" gives x 1.25
    // and y 0.
    Case const cases[] = { { "0.5 -0.25", 0.5f, -0.25f }, { "", 0.0f, 0.0f }, { "1.25", 1.25f, 0.0f } };
    for (Case const& c : cases)
    {
        t->properties.setString("pos", c.pos);
        t->init();
        EXPECT_FLOAT_EQ(t->x, c.x) << c.pos;
        EXPECT_FLOAT_EQ(t->y, c.y) << c.pos;
    }

    gWorld->destroyTarget(t);
    EXPECT_EQ(gWorld->targets.getCount(), 0);
}
