/*
 * Draws one quad with shaders of the game and compares pixels read back from the 64 by 64
 * framebuffer with values worked out by hand. The fixture first makes the GL context current and
 * starts the renderer, which has to come before a test uploads its textures. A test then fills
 * textures and a render state, draw loads the shader and submits the quad, and readFramebuffer
 * fetches the result.
 */
#include "GfxTestSupport.h"

#include "gfx/VuRenderer.h"
#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"

#include <cstring>

using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

namespace
{
// The sprite layout of the particle batches: float position, byte texture
// corners, one alpha byte.
struct SpriteQuad
{
    VuVertexFormat format;
    VuVertexBuffer vb;
    VuIndexBuffer ib;

    // The corners run counter-clockwise from the bottom left, with texture byte 0 at the left and
    // bottom edges and 255 at the right and top. All four get the same alpha.
    explicit SpriteQuad(unsigned char alpha)
    {
        format.addField("aPosition", VuVertexFormat::FLOAT, 2);
        format.addField("aTexCoord", VuVertexFormat::UBYTE, 2);
        format.addField("aAlpha", VuVertexFormat::UBYTE, 1);
        vb.init(format, 4);
        float const corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
        unsigned char const tc[8] = { 0, 0, 255, 0, 255, 255, 0, 255 };
        for (int k = 0; k < 4; k++)
        {
            vb.addVertex();
            vb.write(corners[k][0], corners[k][1]);
            // The values have to follow the order in which the fields were added: position,
            // texture corner, alpha.
            vb.nextField();
            vb.writeByte(tc[2 * k]);
            vb.writeByte(tc[2 * k + 1]);
            vb.nextField();
            vb.writeByte(alpha);
        }
        ib.init(6);
        ib.quad(0, 1, 2, 3);
    }
};

// All texels are alike, so filtering and texture corners cannot change the result. The pixel must
// hold as many bytes as the format takes.
void solidTexture(VuTexture& texture, int format, unsigned char const* pixel, int width, int height)
{
    texture.init(width, height, format);
    int bpp = VuTexture::getBytesPerPixel(format);
    for (int i = 0; i < width * height; i++)
        memcpy(texture.getData() + i * bpp, pixel, size_t(bpp));
    texture.upload();
}

class GameShaderPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a context this fails and returns from SetUp, and GoogleTest then skips the test
        // body.
        GFX_REQUIRE_GL();
        mViewport.init(0, 0, gfxtest::FB_SIZE, gfxtest::FB_SIZE);
        support::startRenderer(mRenderer, mViewport);
    }

    void draw(char const* shaderName, VuRenderState& state, SpriteQuad& quad)
    {
        // The shader lives only for this call, so the draw and the reset both happen before it
        // goes. The state still points at it afterwards and may be drawn again only through here,
        // which sets a new one.
        VuShader shader;
        ASSERT_TRUE(shader.load(gfxtest::shaderPath(shaderName).c_str()));
        state.shader = &shader;
        mRenderer.setState(state);
        mRenderer.drawTriangles(&quad.vb, &quad.ib, -1, 0);
        mRenderer.resetState();
    }

    VuViewport mViewport;
    VuRenderer mRenderer;
};
}

TEST_F(GameShaderPixelTest, SpriteAlphaFadesTheImage)
{
    unsigned char const white[4] = { 255, 255, 255, 255 };
    VuTexture texture;
    solidTexture(texture, GL_RGBA, white, 2, 2);
    VuRenderState state;
    state.textures[0] = &texture;
    // Red becomes 255 * 0.5, about 128. The quad's alpha of 128 shows in the alpha channel alone
    // and does not darken the colours.
    state.color[0] = 0.5f;
    SpriteQuad quad(128);
    draw("2dtexalpha.glsl", state, quad);
    EXPECT_TRUE(near(pixelAt(gfxtest::readFramebuffer(), 32, 32), Rgba{ 128, 255, 255, 128 }));
}

TEST_F(GameShaderPixelTest, SmokeTakesItsShapeFromAnAlphaTexture)
{
    unsigned char const half = 128;
    VuTexture blob;
    solidTexture(blob, GL_ALPHA, &half, 2, 2);
    VuRenderState state;
    state.textures[0] = &blob;
    // The alphas multiply: about 0.5 from the texture, 0.5 from the colour and 1 from the quad
    // make 0.25, or 64.
    state.setColor(0.5f, 1.0f, 0.0f, 0.5f);
    SpriteQuad quad(255);
    draw("smoke.glsl", state, quad);
    EXPECT_TRUE(near(pixelAt(gfxtest::readFramebuffer(), 32, 32), Rgba{ 128, 255, 0, 64 }));
}

TEST_F(GameShaderPixelTest, WaterShowsTheBackgroundUprightAndBrightened)
{
    unsigned char const dot[4] = { 255, 255, 255, 255 };
    VuTexture dotTexture;
    solidTexture(dotTexture, GL_RGBA, dot, 4, 4);
    // Background, rows top to bottom: red above, blue below.
    VuTexture background;
    background.init(1, 2, GL_RGBA);
    unsigned char const rows[8] = { 200, 0, 0, 255, 0, 0, 200, 255 };
    memcpy(background.getData(), rows, sizeof(rows));
    background.upload();

    VuRenderState state;
    state.textures[0] = &dotTexture;
    state.textures[1] = &background;
    // Red should come to 200 * 1.25 = 250 and blue to 200 * 1.1 = 220. Factors clamped to 1 would
    // leave both at 200.
    state.setColor(1.25f, 1.0f, 1.1f, 1.0f); // brightens beyond 1, as the water's colours do
    SpriteQuad quad(255);
    draw("fluid.glsl", state, quad);
    // The rows read are close to the top and bottom edges, away from the middle where the two
    // background rows could mix.
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // The play area's top (y = 1) shows the image's top row.
    EXPECT_TRUE(near(pixelAt(fb, 32, 60), Rgba{ 250, 0, 0, 255 }, 4));
    EXPECT_TRUE(near(pixelAt(fb, 32, 3), Rgba{ 0, 0, 220, 255 }, 4));
}
