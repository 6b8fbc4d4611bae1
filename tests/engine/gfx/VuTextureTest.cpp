/*
 * Checks what VuTexture keeps in its own memory, what it adds to the texture statistics and what
 * it draws. init sets size and format and provides the pixel memory, the caller or a built-in
 * pattern fills it, and the upload counts its bytes. The global counters are compared as
 * differences, so textures counted earlier do not matter. Wrapping is proved by drawing a
 * rectangle and reading the framebuffer back.
 */
#include "GfxTestSupport.h"

#include "gfx/VuGlExtensions.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"
#include "gfx/VuViewport.h"
#include "support/BrokenFiles.h"
#include "support/RenderScene.h"

#include <cstdint>
#include <cstring>

using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

TEST(VuTexture, RgbUploadConvertsTo565)
{
    GFX_REQUIRE_GL();
    VuTexture texture;
    texture.init(2, 1, GL_RGB);
    // 565 keeps the top 5, 6 and 5 bits: 255 >> 3 is 31, 128 >> 2 is 32 and 64 >> 3 is 8. The
    // second pixel holds the smallest values that still give 1 in each part.
    unsigned char const pixels[6] = { 255, 128, 64, 8, 4, 8 };
    memcpy(texture.getData(), pixels, sizeof(pixels));
    texture.upload();
    uint16_t words[2];
    // upload leaves the converted words in the texture's own memory, two bytes a pixel, so the
    // data is read again only after it.
    memcpy(words, texture.getData(), sizeof(words));
    EXPECT_EQ(words[0] >> 11, 31);
    EXPECT_EQ((words[0] >> 5) & 63, 32);
    EXPECT_EQ(words[0] & 31, 8);
    EXPECT_EQ(words[1], (1 << 11) | (1 << 5) | 1);
    EXPECT_EQ(texture.getCountedBytes(), 2 * 1 * 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(VuTexture, CheckerboardCells)
{
    GFX_REQUIRE_GL();
    VuTexture texture;
    texture.init(32, 32, GL_RGBA);
    texture.loadDefault();
    unsigned char const* data = texture.getData();
    // The grid has eight cells each way, here 4 pixels wide. A cell is white when its column and
    // row add up to an odd number: (4, 0) is cell 1 + 0, while (31, 31) is cell 7 + 7 and black.
    auto value = [data](int x, int y) { return data[(y * 32 + x) * 4]; };
    EXPECT_EQ(value(0, 0), 0);
    EXPECT_EQ(value(3, 3), 0);
    EXPECT_EQ(value(4, 0), 255);
    EXPECT_EQ(value(0, 4), 255);
    EXPECT_EQ(value(4, 4), 0);
    EXPECT_EQ(value(31, 31), 0);
    EXPECT_EQ(data[3], 255); // opaque

    // Other formats: RGB keeps three bytes a pixel, alpha one.
    VuTexture grey;
    grey.init(16, 8, GL_ALPHA);
    grey.loadDefault();
    EXPECT_EQ(grey.getData()[0], 0);
    EXPECT_EQ(grey.getData()[2], 255); // column 2 of 16 is cell 1
    EXPECT_EQ(grey.getData()[16], 255); // row 1 of 8 is cell 1
}

TEST(VuTexture, BlobValues)
{
    GFX_REQUIRE_GL();
    VuTexture texture;
    texture.init(64, 64, GL_ALPHA);
    texture.loadBlob();
    unsigned char const* data = texture.getData();
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[63], 0);
    EXPECT_EQ(data[63 * 64], 0);
    EXPECT_EQ(data[63 * 64 + 63], 0);
    EXPECT_EQ(data[32 * 64 + 32], 199);
    // Symmetric about the centre pixel, falling off outward.
    EXPECT_EQ(data[32 * 64 + 24], data[32 * 64 + 40]);
    EXPECT_EQ(data[24 * 64 + 32], data[40 * 64 + 32]);
    EXPECT_LT(data[32 * 64 + 48], data[32 * 64 + 40]);

    VuTexture rgba;
    rgba.init(8, 8, GL_RGBA);
    rgba.loadBlob();
    // The centre of an even size is size / 2, so this is pixel (4, 4), at byte 144. It has the
    // same 199 as pixel (32, 32) of the larger blob.
    unsigned char const* centre = rgba.getData() + (4 * 8 + 4) * 4;
    EXPECT_EQ(centre[0], 199);
    EXPECT_EQ(centre[3], 255);
}

TEST(VuTexture, InitAgainGivesAFreshTexture)
{
    GFX_REQUIRE_GL();
    VuTexture texture;
    texture.init(4, 4, GL_RGBA);
    texture.loadDefault();
    GLuint first = texture.getName();
    // Taken after loadDefault, which has uploaded the 4 by 4 texture and counted its 64 bytes; the
    // second init must take exactly that back out.
    int count = gTextureCount;
    int mem = gTextureMem;
    texture.init(8, 2, GL_RGB);
    EXPECT_NE(texture.getName(), 0u);
    EXPECT_NE(texture.getName(), first);
    EXPECT_EQ(glIsTexture(first), GL_FALSE);
    EXPECT_EQ(texture.getWidth(), 8);
    EXPECT_EQ(texture.getHeight(), 2);
    EXPECT_EQ(texture.getFormat(), GL_RGB);
    ASSERT_NE(texture.getData(), nullptr);
    EXPECT_EQ(texture.getCountedBytes(), 0);
    // The old upload left the statistics.
    EXPECT_EQ(gTextureCount, count - 1);
    EXPECT_EQ(gTextureMem, mem - 4 * 4 * 4);
    texture.releaseMemory();
    EXPECT_EQ(texture.getData(), nullptr);
}

TEST(VuTexture, RefusesAbsurdSizes)
{
    GFX_REQUIRE_GL();
    gfxtest::CapturePrint print;
    support::ErrorCapture capture;
    VuTexture texture;
    // At 4 bytes a pixel this would be 40000000000 bytes, more than a 32-bit int can hold. The
    // refusal leaves width 0 and no pixel memory.
    texture.init(100000, 100000, GL_RGBA);
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getData(), nullptr);
    EXPECT_EQ(capture.text(), "Texture size refused: 100000 x 100000\n");
    EXPECT_EQ(print.text(), "");
    texture.loadDefault(); // nothing to fill, and no crash
}

TEST(VuTexture, PvrtcSizeHasAMinimum)
{
    // The size is width * height * bits / 8, but at least 32: 8 * 8 * 2 / 8 is 16 and is raised to
    // 32, while 16 * 16 * 2 / 8 is 64 and stands.
    EXPECT_EQ(VuTexture::getPvrtcSize(8, 8, 2), 32);
    EXPECT_EQ(VuTexture::getPvrtcSize(8, 8, 4), 32);
    EXPECT_EQ(VuTexture::getPvrtcSize(512, 512, 4), 131072);
    EXPECT_EQ(VuTexture::getPvrtcSize(16, 16, 2), 64);
}

TEST(VuTexture, PvrtcUploadOrFallback)
{
    GFX_REQUIRE_GL();
    unsigned char data[32] = {};
    gfxtest::CapturePrint print;
    support::ErrorCapture capture;
    VuTexture texture;
    texture.init(8, 8, GL_RGBA);
    texture.uploadPVRTC(data, 8, 8, 2, true);
    EXPECT_EQ(print.text(), "");
    if (VuGlExtensions::hasPvrtc())
    {
        EXPECT_EQ(texture.getCountedBytes(), 32);
    }
    else
    {
        // Mesa has no PVRTC: the texture shows the default checkerboard.
        EXPECT_EQ(capture.text(), "PVRTC textures are not supported here; using the default texture\n");
        // With 8 pixels across, a checkerboard cell is a single pixel, so byte 4, the start of
        // pixel 1, is already white.
        EXPECT_EQ(texture.getData()[0], 0);
        EXPECT_EQ(texture.getData()[4 * 1], 255);
        EXPECT_EQ(texture.getCountedBytes(), 8 * 8 * 4);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(VuTexture, RepeatWrapsTheImage)
{
    GFX_REQUIRE_GL();
    VuShader shader;
    ASSERT_TRUE(shader.load(gfxtest::shaderPath("2dtex.glsl").c_str()));
    // 2 by 1: black on the left, white on the right.
    VuTexture texture;
    texture.init(2, 1, GL_RGBA);
    unsigned char const pixels[8] = { 0, 0, 0, 255, 255, 255, 255, 255 };
    memcpy(texture.getData(), pixels, sizeof(pixels));
    texture.upload();
    texture.enableRepeat(true);
    EXPECT_TRUE(texture.isRepeat());
    GLint wrap = 0;
    // This query reads the texture currently bound, so it relies on enableRepeat leaving its own
    // texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);

    VuViewport viewport;
    viewport.init(0, 0, gfxtest::FB_SIZE, gfxtest::FB_SIZE);
    VuRenderer renderer;
    support::startRenderer(renderer, viewport);
    VuRenderState state;
    state.shader = &shader;
    state.textures[0] = &texture;
    renderer.setState(state);
    // u from 0 to 2: the image twice across the screen.
    renderer.drawRect(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f), VuVec2(0.0f, 0.0f), VuVec2(2.0f, 1.0f));
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // Texel centres fall at u = 0.25 (black) and 0.75 (white) of each copy;
    // with clamping, the second copy would be all white.
    EXPECT_LT(pixelAt(fb, 8, 32).r, 20);
    EXPECT_GT(pixelAt(fb, 24, 32).r, 230);
    EXPECT_LT(pixelAt(fb, 40, 32).r, 20);
    EXPECT_GT(pixelAt(fb, 56, 32).r, 230);
}
