/*
 * Spot-checks the alpha and colour of texels in the 16 by 16 dot texture that the water is drawn
 * with.
 */
#include "tests/game/fluid/FluidTestUtil.h"

#include "game/fluid/FluidLook.h"

namespace
{

using FluidLookTest = DrawnFluidTest;

TEST_F(FluidLookTest, DotTextureAlpha)
{
    const unsigned char* px = fluid->look->dotTexture.getData();
    ASSERT_NE(px, nullptr);
    // With d the distance from (8, 8) divided by 8, alpha is (1 - d) * 2, clamped to 0..1.
    auto alpha = [px](int c, int r) { return int(px[(r * 16 + c) * 4 + 3]); };
    EXPECT_EQ(alpha(8, 8), 255);
    EXPECT_EQ(alpha(12, 8), 255);                      // d = 0.5
    EXPECT_EQ(alpha(13, 8), int((1.0f - 0.625f) * 2.0f * 255.0f)); // 191
    EXPECT_EQ(alpha(0, 8), 0);                         // d = 1
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(int(px[0]), 255);
    EXPECT_EQ(int(px[(3 * 16 + 5) * 4 + 1]), 255);
}

} // namespace
