/*
 * Draws small shapes with VuRenderer on a headless GL context and judges them by the pixels read
 * back, or by the number of GL calls the renderer counts. The fixture loads a textured and a flat
 * shader and sets up an orthographic view from -1 to 1, so a drawn rectangle can be matched to
 * pixel columns and rows. A test hands over a VuRenderState with setState and then draws. The
 * renderer sends GL just what changed since the last state, so tests call resetState to start from
 * a known one, and reset the call counter right before the calls they measure.
 */
#include "GfxTestSupport.h"

#include "base/VuQuat.h"
#include "base/VuVec3.h"
#include "gfx/VuGlExtensions.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"
#include "gfx/VuViewport.h"
#include "support/OffscreenTarget.h"
#include "support/RenderScene.h"

#include <cmath>
#include <cstring>

using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

namespace
{
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        ASSERT_TRUE(mTexShader.load(gfxtest::shaderPath("2dtex.glsl").c_str()));
        ASSERT_TRUE(mFlatShader.load(gfxtest::shaderPath("2d.glsl").c_str()));
        support::orthoView(mViewport);
        mRenderer.resetState();
        mRenderer.setViewport(mViewport);
        // Alpha 0 in the cleared screen lets a test tell a pixel nobody drew from one drawn black.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        mRenderer.clear(true, true);
        // glGetError gives one pending error a call, so it is asked until none is left. Otherwise
        // an error from an earlier test could fail a check made here.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Fields not set here keep the defaults of VuRenderState. The state points at the fixture's
    // own shader, so it mustn't outlive the test.
    VuRenderState flatState(float r, float g, float b, float a, int blend)
    {
        VuRenderState state;
        state.setColor(r, g, b, a);
        state.blendMode = blend;
        state.shader = &mFlatShader;
        return state;
    }

    // Members are destroyed in reverse order, so the renderer goes before the shaders its states
    // point to.
    VuShader mTexShader;
    VuShader mFlatShader;
    VuViewport mViewport;
    VuRenderer mRenderer;
};

// A 2 by 2 image, rows top to bottom: red, green / blue, white.
void makeQuadrantTexture(VuTexture& texture)
{
    // The order matters: init makes room for 2 * 2 * 4 = 16 bytes, the pixels are copied in, and
    // upload then sends them to GL.
    texture.init(2, 2, GL_RGBA);
    unsigned char const pixels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
    memcpy(texture.getData(), pixels, sizeof(pixels));
    texture.upload();
}
}

// Checks all four corners, so an image that is upside down, mirrored or turned fails.
TEST_F(RendererTest, TexturedRectangleAppearsUpright)
{
    VuTexture texture;
    makeQuadrantTexture(texture);
    mRenderer.resetState();
    VuRenderState state;
    state.shader = &mTexShader;
    state.textures[0] = &texture;
    mRenderer.setState(state);
    mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));

    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // Row 0 of the framebuffer is the bottom of the screen, so hi as a row is near the top, where
    // the image's first row belongs.
    int const lo = 4;
    int const hi = gfxtest::FB_SIZE - 5;
    EXPECT_TRUE(near(pixelAt(fb, lo, hi), Rgba{ 255, 0, 0, 255 })) << "top left";
    EXPECT_TRUE(near(pixelAt(fb, hi, hi), Rgba{ 0, 255, 0, 255 })) << "top right";
    EXPECT_TRUE(near(pixelAt(fb, lo, lo), Rgba{ 0, 0, 255, 255 })) << "bottom left";
    EXPECT_TRUE(near(pixelAt(fb, hi, lo), Rgba{ 255, 255, 255, 255 })) << "bottom right";
}

// The lower edge gets v = 0.75, the middle of the image's upper row of texels. So even row 4, near
// the bottom of the screen, has to be clear red and green; with the whole image drawn it would
// show blue and white.
TEST_F(RendererTest, TextureCornersSelectPartOfTheImage)
{
    VuTexture texture;
    makeQuadrantTexture(texture);
    mRenderer.resetState();
    VuRenderState state;
    state.shader = &mTexShader;
    state.textures[0] = &texture;
    mRenderer.setState(state);
    // v from 0.5 to 1 is the top half of the image: red and green.
    mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f), VuVec2(0.0f, 0.75f), VuVec2(1.0f, 1.0f));
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(near(pixelAt(fb, 4, 4), Rgba{ 255, 0, 0, 255 }, 4));
    EXPECT_TRUE(near(pixelAt(fb, gfxtest::FB_SIZE - 5, 4), Rgba{ 0, 255, 0, 255 }, 4));
}

// Alpha goes through the same blend as the colour. BLEND_ALPHA gives 0.5 * 0.5 + 1 * 0.5 = 0.75,
// or 191, and half red with half blue. BLEND_ADD adds the source times its alpha to what is there,
// so blue stays 255 and alpha is capped at 255.
TEST_F(RendererTest, BlendModes)
{
    struct Case
    {
        int blend;
        Rgba expected;
    };
    // Source (255, 0, 0) at alpha 0.5 over opaque blue.
    Case const cases[] = {
        { BLEND_NONE, Rgba{ 255, 0, 0, 128 } },
        { BLEND_ALPHA, Rgba{ 128, 0, 128, 191 } },
        { BLEND_ADD, Rgba{ 128, 0, 255, 255 } },
    };
    for (Case const& c : cases)
    {
        mRenderer.resetState();
        // The background must be opaque blue here, not the fixture's clear black, for the blends
        // to have something to work on.
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        mRenderer.clear(true, true);
        VuRenderState state = flatState(1.0f, 0.0f, 0.0f, 0.5f, c.blend);
        mRenderer.setState(state);
        mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
        std::vector<unsigned char> fb = gfxtest::readFramebuffer();
        EXPECT_TRUE(near(pixelAt(fb, 32, 32), c.expected)) << "blend mode " << c.blend;
    }
}

// A shape drawn a second time over itself passes the depth test only when
// asked to: the first draw left exactly its depth.
TEST_F(RendererTest, DepthEqualPassesRedrawsOverTheSameDepth)
{
    struct Case
    {
        bool depthEqualPasses;
        Rgba expected;
    };
    Case const cases[] = {
        { false, Rgba{ 255, 0, 0, 255 } },
        { true, Rgba{ 0, 255, 0, 255 } },
    };
    support::OffscreenTarget target(64, 64);
    for (Case const& c : cases)
    {
        mRenderer.resetState();
        mRenderer.setViewport(mViewport);
        mRenderer.clear(true, true);
        VuRenderState state = flatState(1.0f, 0.0f, 0.0f, 1.0f, BLEND_NONE);
        state.depthTest = true;
        mRenderer.setState(state);
        mRenderer.drawRect(VuVec2(-0.5f, -0.5f), VuVec2(0.5f, 0.5f));
        // The corners are the same as before, so each pixel comes with the depth already stored. A
        // strict test turns the green away and red stays; with equal depth let through, green
        // covers it.
        VuRenderState again = flatState(0.0f, 1.0f, 0.0f, 1.0f, BLEND_NONE);
        again.depthTest = true;
        // The second draw tests depth but doesn't write it.
        again.depthMask = false;
        again.depthEqualPasses = c.depthEqualPasses;
        mRenderer.setState(again);
        mRenderer.drawRect(VuVec2(-0.5f, -0.5f), VuVec2(0.5f, 0.5f));
        std::vector<unsigned char> fb = target.read();
        EXPECT_TRUE(near(pixelAt(fb, 32, 32), c.expected)) << "depthEqualPasses " << c.depthEqualPasses;
        // Once reset, the next draw tests strictly again.
        mRenderer.resetState();
    }
}

// Sets the same state twice and counts the GL calls of the second time. Calls saved this way are
// the point of keeping the last state, so a new state field that is sent without comparing would
// fail here.
TEST_F(RendererTest, UnchangedStateMakesNoGlCall)
{
    VuTexture texture;
    makeQuadrantTexture(texture);
    mRenderer.resetState();
    VuRenderState state = flatState(1.0f, 1.0f, 1.0f, 1.0f, BLEND_ALPHA);
    state.shader = &mTexShader;
    state.textures[0] = &texture;
    state.depthTest = true;
    state.depthMask = false;
    state.cullFace = true;
    mRenderer.setState(state);
    // Asks GL itself, so the first setState is known to have switched these on before the saving
    // is measured.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);

    mRenderer.resetGlCallCount();
    mRenderer.setState(state);
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);

    // Only the colour changed: still nothing for GL, the colour goes with the draw.
    state.color[1] = 0.5f;
    mRenderer.setState(state);
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);

    // One switch changed: one call.
    state.depthTest = false;
    mRenderer.setState(state);
    EXPECT_EQ(mRenderer.getGlCallCount(), 1);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
}

// The buffers have room for 4 vertices and 6 indices but hold none. A count of 0 and a count of
// -1, which takes all the indices held, must both end before any GL call.
TEST_F(RendererTest, EmptyDrawsMakeNoGlCall)
{
    VuVertexFormat format;
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    VuVertexBuffer vb;
    vb.init(format, 4);
    VuIndexBuffer ib;
    ib.init(6);
    VuRenderState state = flatState(1.0f, 1.0f, 1.0f, 1.0f, BLEND_NONE);
    mRenderer.setState(state);

    mRenderer.resetGlCallCount();
    mRenderer.drawTriangles(&vb, &ib, 0, 0);
    mRenderer.drawTriangles(&vb, &ib, -1, 0); // ib holds no index
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);
}

// Covers a state with no shader and one whose shader pointer is set but failed to compile. The
// counter is reset after setState, so it is the draw alone that must make no call.
TEST_F(RendererTest, DrawWithoutShaderDoesNothing)
{
    mRenderer.resetState();
    VuRenderState state; // no shader
    mRenderer.setState(state);
    mRenderer.resetGlCallCount();
    mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);

    // A shader that failed to load draws nothing either.
    gfxtest::CapturePrint capture;
    VuShader broken;
    EXPECT_FALSE(broken.loadString("not glsl", "not glsl"));
    state.shader = &broken;
    mRenderer.setState(state);
    mRenderer.resetGlCallCount();
    mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);
    // Alpha is still the 0 of the fixture's clear, so neither draw reached the screen.
    EXPECT_EQ(pixelAt(gfxtest::readFramebuffer(), 32, 32).a, 0);
}

// Binds one texture to units 0 to 3 directly through GL, then changes unit 2 through the renderer.
// The others must still have the first texture at the end, so neither resetState nor a state that
// leaves a texture unset may unbind what is there.
TEST_F(RendererTest, ChangingOneTextureUnitTouchesOnlyThatUnit)
{
    VuTexture a;
    VuTexture b;
    makeQuadrantTexture(a);
    makeQuadrantTexture(b);
    for (int unit = 0; unit < 4; unit++)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, a.getName());
    }
    mRenderer.resetState();
    VuRenderState state = flatState(1.0f, 1.0f, 1.0f, 1.0f, BLEND_NONE);
    mRenderer.setState(state);
    state.textures[2] = &b;
    mRenderer.setState(state);

    // Read before the loop below, which changes the active unit itself.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE2);
    for (int unit = 0; unit < 4; unit++)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), unit == 2 ? b.getName() : a.getName()) << "unit " << unit;
    }
}

TEST_F(RendererTest, DrawRectRotPlacesCornersOnTheCircle)
{
    // A quarter-size diamond check: at angle 0 the first corner sits at
    // centre + radius * (0.7071, -0.7071), so a radius-0.5 square drawn at
    // angle 0 is axis-aligned with half-size 0.3536.
    mRenderer.resetState();
    VuRenderState state = flatState(1.0f, 1.0f, 1.0f, 1.0f, BLEND_NONE);
    mRenderer.setState(state);
    mRenderer.drawRectRot(VuVec2(0.0f, 0.0f), 0.5f, 0.0f, VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f));
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // Half-size 0.3536 in normalised units is 11.3 pixels around the centre.
    EXPECT_EQ(pixelAt(fb, 32 + 10, 32 + 10).r, 255);
    // The square reaches from 20.7 to 43.3 in pixels, so 21 and 42 are lit while 19 and 45 are
    // not.
    EXPECT_EQ(pixelAt(fb, 32 - 11, 32 - 11).r, 255);
    EXPECT_EQ(pixelAt(fb, 32 + 13, 32).r, 0);
    EXPECT_EQ(pixelAt(fb, 32, 32 - 13).r, 0);

    // At 45 degrees it stands as a diamond: the corner reaches 16 pixels out
    // along the axes, and the square's old corner region is empty.
    mRenderer.clear(true, true);
    mRenderer.drawRectRot(VuVec2(0.0f, 0.0f), 0.5f, 0.7853982f, VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f));
    fb = gfxtest::readFramebuffer();
    // Inside the diamond, the distances from the centre along x and y add up to at most 16. Pixel
    // (46, 32) has 14.5 + 0.5 = 15 and is lit; (42, 42) has 10.5 + 10.5 = 21 and is not.
    EXPECT_EQ(pixelAt(fb, 32 + 14, 32).r, 255);
    EXPECT_EQ(pixelAt(fb, 32 + 10, 32 + 10).r, 0);
}

TEST_F(RendererTest, AttributesTheShaderLacksAreSkipped)
{
    // 2d.glsl reads only aPosition; the other fields must not disturb it.
    VuVertexFormat format;
    // The extra fields still take up room in each vertex, 12 bytes beside the 8 of the position,
    // so the renderer has to step over them even though it binds just the position.
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    format.addField("aTexCoord", VuVertexFormat::FLOAT, 2);
    format.addField("aSomethingElse", VuVertexFormat::UBYTE, 4);
    VuVertexBuffer vb;
    vb.init(format, 4);
    float const corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    for (auto const& c : corners)
    {
        // addVertex starts at the first field and nextField moves to the next, so the writes have
        // to follow the order of the addField calls.
        vb.addVertex();
        vb.write(c[0], c[1]);
        vb.nextField();
        vb.write(0.0f, 0.0f);
        vb.nextField();
        vb.write(1.0f, 1.0f, 1.0f, 1.0f);
    }
    VuIndexBuffer ib;
    ib.init(6);
    // One quad makes two triangles, which is why the index buffer has room for 6.
    ib.quad(0, 1, 2, 3);
    VuRenderState state = flatState(0.0f, 1.0f, 0.0f, 1.0f, BLEND_NONE);
    mRenderer.setState(state);
    mRenderer.drawTriangles(&vb, &ib, -1, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(near(pixelAt(gfxtest::readFramebuffer(), 32, 32), Rgba{ 0, 255, 0, 255 }));
}

// Draws from buffer objects, then writes new vertices into the same buffer and draws again. The
// write pass runs clear, unlock, write, lock, and the draw comes after lock, since GL can't draw
// from a buffer that is still mapped.
TEST_F(RendererTest, BufferObjectsAndWritePasses)
{
    VuVertexFormat format;
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    VuVertexBuffer vb;
    vb.init(format, 4);
    // Writes a strip of full height from x0 to x1 as four corners. It serves both for the first
    // filling and inside the write pass, as the calls are the same whether or not the buffer is
    // mapped.
    auto fill = [&vb](float x0, float x1) {
        float const corners[4][2] = { { x0, -1 }, { x1, -1 }, { x1, 1 }, { x0, 1 } };
        for (auto const& c : corners)
        {
            vb.addVertex();
            vb.write(c[0], c[1]);
        }
    };
    fill(-1.0f, 0.0f); // left half
    vb.makeVbo();
    VuIndexBuffer ib;
    ib.init(6);
    ib.quad(0, 1, 2, 3);
    ib.makeIbo();
    ASSERT_NE(vb.getVbo(), 0u);
    ASSERT_NE(ib.getIbo(), 0u);

    VuRenderState state = flatState(1.0f, 1.0f, 0.0f, 1.0f, BLEND_NONE);
    mRenderer.setState(state);
    mRenderer.drawTriangles(&vb, &ib, -1, 0);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(near(pixelAt(fb, 16, 32), Rgba{ 255, 255, 0, 255 }));
    // The strip from -1 to 0 covers columns 0 to 31, so column 48 has to be untouched.
    EXPECT_EQ(pixelAt(fb, 48, 32).a, 0);

    // A write pass refills the buffer object: the right half now.
    vb.clear();
    vb.unlock();
    EXPECT_TRUE(vb.isWritePassOpen());
    // Mapping is asked for just where the extension gives the function; elsewhere the write pass
    // has to work without it.
    if (VuGlExtensions::getMapBuffer())
    {
        EXPECT_TRUE(vb.isMapped());
    }
    fill(0.0f, 1.0f);
    vb.lock();
    EXPECT_FALSE(vb.isMapped());
    EXPECT_EQ(vb.getData(), vb.getStorage()); // back on the storage, never null
    // Wipes the first strip, so that column 16 shows what the second draw did and not what was
    // left over.
    mRenderer.clear(true, true);
    mRenderer.drawTriangles(&vb, &ib, -1, 0);
    fb = gfxtest::readFramebuffer();
    EXPECT_EQ(pixelAt(fb, 16, 32).a, 0);
    EXPECT_TRUE(near(pixelAt(fb, 48, 32), Rgba{ 255, 255, 0, 255 }));
}

// The matrix passed with a draw must be gone from the renderer afterwards, or it would move
// whatever is drawn next.
TEST_F(RendererTest, ObjectMatrixAppliesToOneDrawOnly)
{
    VuRenderState state = flatState(1.0f, 1.0f, 1.0f, 1.0f, BLEND_NONE);
    mRenderer.setState(state);
    VuVertexFormat format;
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    VuVertexBuffer vb;
    vb.init(format, 4);
    // Undisturbed, this square covers the upper right quarter, pixels 32 to 63 both ways. Moved by
    // -1 it covers 0 to 31, so (16, 16) is lit and (48, 48) is dark; a matrix that was ignored
    // would give the reverse.
    float const corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for (auto const& c : corners)
    {
        vb.addVertex();
        vb.write(c[0], c[1]);
    }
    VuIndexBuffer ib;
    ib.init(6);
    ib.quad(0, 1, 2, 3);
    VuMatrix4 object;
    object.m[12] = -1.0f; // move the unit square to the lower left quarter
    object.m[13] = -1.0f;
    mRenderer.drawTriangles(object, &vb, &ib, -1, 0);
    EXPECT_EQ(mRenderer.getObject().m[12], 0.0f);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_EQ(pixelAt(fb, 16, 16).r, 255);
    EXPECT_EQ(pixelAt(fb, 48, 48).r, 0);
}

// A clip keeps drawing, and clears, to the window pixels of a world
// rectangle under the view as it stands, a quarter turn among it, rounded
// outward; clearClip and resetState give the whole screen back.
TEST_F(RendererTest, AClipKeepsDrawingToTheWindowBoxOfAWorldRectangle)
{
    VuQuat turn;
    turn.setAxisAngle(VuVec3::Z, 1.5707963f);
    mViewport.rotate(turn);
    // The renderer has to get the turned viewport before setClip, which works out the pixel box
    // from the view in force at that moment.
    mRenderer.setViewport(mViewport);
    VuRenderState white = flatState(1.0f, 1.0f, 1.0f, 1.0f, BLEND_NONE);
    // World x from 0.1 to 0.5 and y from -0.5 to 0 turned a quarter: window
    // x from 0 to 0.5 of the screen and y from 0.1 to 0.5 (in ortho units
    // -1..1 across 64 pixels: columns 32 to 47, rows 35 to 47).
    mRenderer.setClip(VuVec2(0.1f, -0.5f), VuVec2(0.5f, 0.0f));
    mRenderer.setState(white);
    mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    int lit = 0;
    for (int y = 0; y < gfxtest::FB_SIZE; y++)
        for (int x = 0; x < gfxtest::FB_SIZE; x++)
        {
            // A quarter turn takes (x, y) to (-y, x). World x of 0.1 becomes window y 32 + 0.1 *
            // 32 = 35.2, rounded outward to row 35, and 0.5 ends exactly at 48.
            bool inside = x >= 32 && x < 48 && y >= 35 && y < 48;
            bool on = pixelAt(fb, x, y).r > 128;
            lit += on;
            if (on != inside)
            {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << (on ? "drawn" : "not drawn");
                // Stops at the first wrong pixel, as a misplaced clip would otherwise report
                // hundreds.
                return;
            }
        }
    EXPECT_EQ(lit, 16 * 13);

    // A rectangle far off the screen clips everything away, a clear too.
    mRenderer.setClip(VuVec2(40.0f, 40.0f), VuVec2(50.0f, 50.0f));
    // The pixel checked lies inside the box drawn before, so it stays white as long as the clip
    // holds the clear back. The same clear after clearClip turns it black.
    mRenderer.clear(true, false);
    EXPECT_EQ(pixelAt(gfxtest::readFramebuffer(), 40, 40).r, 255);

    mRenderer.clearClip();
    mRenderer.clear(true, false);
    EXPECT_EQ(pixelAt(gfxtest::readFramebuffer(), 40, 40).r, 0);
    // Sets a clip once more to see resetState lift it without clearClip; pixel (2, 2) lies well
    // outside that box.
    mRenderer.setClip(VuVec2(0.1f, -0.5f), VuVec2(0.5f, 0.0f));
    mRenderer.resetState();
    mRenderer.setState(white);
    mRenderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
    EXPECT_EQ(pixelAt(gfxtest::readFramebuffer(), 2, 2).r, 255) << "the reset lifts the clip";
}
