/*
 * Checks where handles, points fixed to a body, lie in the world and how they are drawn. halves()
 * paints a known pattern into the shared image, handleAt() creates handles through gWorld,
 * Handle::render() draws them, and the tests read the framebuffer back through at(). The image and
 * the vertex and index arrays are static members of Handle, so they outlast a single call: the
 * pattern has to be in place before render() runs.
 */
#include "game/world/Handle.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/world/BodyTestSupport.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuViewport.h"
#include "support/TestDevice.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

namespace
{
class HandleTest : public bodytest::RenderScene
{
protected:
    void initShared() override { Handle::sInit(); }

    // An image whose upper half is white on the left and black on the
    // right, and whose lower half is black: the idle look is white, the
    // held look black.
    void halves()
    {
        VuTexture& t = Handle::sTexture;
        t.init(8, 8, GL_RGBA);
        unsigned char* p = t.getData();
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
            {
                unsigned char v = (y < 4 && x < 4) ? 255 : 0;
                // Four bytes a pixel, eight pixels a row: x = 1, y = 2 starts at byte (2 * 8 + 1)
                // * 4 = 68.
                unsigned char* q = p + (y * 8 + x) * 4;
                q[0] = q[1] = q[2] = v;
                q[3] = 255;
            }
        t.upload();
        mRenderer.resetState();
    }

    Handle* handleAt(Body* body, float x, float y)
    {
        Handle* h = gWorld->createHandle();
        h->body = body;
        h->x = x;
        h->y = y;
        return h;
    }

    // Pixel of a world point of the -1 to 1 view.
    static gfxtest::Rgba at(std::vector<unsigned char> const& fb, float x, float y)
    {
        // Maps -1..1 onto 0..FB_SIZE, so 0 lands in the middle. A coordinate of exactly 1 would
        // give FB_SIZE, one past the last pixel, so callers stay below it.
        return gfxtest::pixelAt(fb, int((x + 1.0f) * 0.5f * gfxtest::FB_SIZE),
                                int((y + 1.0f) * 0.5f * gfxtest::FB_SIZE));
    }

};
} // namespace

TEST_F(HandleTest, WorldPositionTurnsWithTheBody)
{
    Body* body = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "pos", "1.0 1.0" }, { "rot", "1.5707964" } });
    Handle* h = handleAt(body, 0.1f, 0.0f);
    // A quarter turn takes the local (0.1, 0) to (0, 0.1); adding the body's (1, 1) gives (1,
    // 1.1).
    VuVec2 w = h->getWorldPos();
    EXPECT_NEAR(w.x, 1.0f, 1e-6f);
    EXPECT_NEAR(w.y, 1.1f, 1e-6f);
    EXPECT_FALSE(h->grabbed);
}

TEST_F(HandleTest, IdleAndGrabbedMarkersShowTheTwoHalvesOfTheImage)
{
    halves();
    Body* body = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "pos", "0.0 0.0" } });
    handleAt(body, -0.5f, 0.0f);
    Handle* held = handleAt(body, 0.5f, 0.0f);
    held->grabbed = true;
    Handle::render(&mRenderer);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();

    // Tinted by (0.8, 0.6, 0.4).
    EXPECT_TRUE(gfxtest::near(at(fb, -0.5f, 0.0f), { 204, 153, 102, 255 }, 3));
    // Black stays black under the tint; the alpha of 255 tells the held marker from the
    // background, which reads 0 in all four channels.
    EXPECT_TRUE(gfxtest::near(at(fb, 0.5f, 0.0f), { 0, 0, 0, 255 }, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, 0.0f, 0.5f), { 0, 0, 0, 0 }, 0));
    // A marker is 0.16 across.
    EXPECT_TRUE(gfxtest::near(at(fb, -0.5f, 0.11f), { 0, 0, 0, 0 }, 0));
}

TEST_F(HandleTest, OnlyTheFirstSixteenHandlesAreDrawn)
{
    halves();
    Body* body = makeBox(-0.1f, -0.1f, 0.1f, 0.1f);
    // The first sixteen stand in a row from x = -0.8 to 0.7 at y = -0.5. The last wraps back to x
    // = -0.8 but at y = 0.5, where no other marker could hide its absence.
    for (int i = 0; i < 17; i++)
        handleAt(body, -0.8f + 0.1f * float(i % 16), i < 16 ? -0.5f : 0.5f);
    Handle::render(&mRenderer);
    // Sixteen quads of six indices and four vertices each.
    EXPECT_EQ(Handle::sIb.getCount(), 96);
    EXPECT_EQ(Handle::sVb.getCount(), 64);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_GT(at(fb, -0.8f, -0.5f).r, 150);
    EXPECT_GT(at(fb, 0.7f, -0.5f).r, 150);
    EXPECT_TRUE(gfxtest::near(at(fb, -0.8f, 0.5f), { 0, 0, 0, 0 }, 0)); // the 17th
}

TEST_F(HandleTest, NoHandlesDrawNothing)
{
    Handle::sVb.clear();
    mRenderer.resetGlCallCount();
    Handle::render(&mRenderer);
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);
}

TEST_F(HandleTest, AMissingImageGivesTheCheckerboard)
{
    gametest::LogCapture log;
    support::TestDevice nowhere("/nonexistent");
    // gDevice points at a local object from here on, so it must be set back before the test
    // returns. The check in between is an EXPECT, which does not leave the function early.
    gDevice = &nowhere;
    Handle::sInit();
    EXPECT_EQ(Handle::sTexture.getWidth(), 32);
    gDevice = &mDevice;
}
