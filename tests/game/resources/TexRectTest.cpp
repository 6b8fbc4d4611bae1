/*
 * Checks how a TexRect turns an image file into a textured grid of cells and draws it. Tests write
 * generated PNG or JPEG files to a scratch folder, call init with a trim flag and a grid size,
 * then look at the buffers, the renderer's cached state or the pixels read back. Rendering goes
 * through the viewport and renderer that the fixture's SetUp prepares. Kept cells are compared by
 * the first index of their quads, which relies on six indices a cell and on vertices numbered row
 * by row from the bottom.
 */
#include "game/resources/TexRect.h"

#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "support/BrokenFiles.h"
#include "game/ImageFixtures.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SilentDevice.h"
#include "support/TestDevice.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

using gametest::GlobalsGuard;
using gametest::LogCapture;
using gametest::ScratchDir;
using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

namespace
{

// A w by h RGBA image, top row first, clear except where the test paints.
struct Image
{
    Image(int width, int height) : w(width), h(height), pixels(size_t(width) * height * 4, 0) {}
    void paint(int x, int y, Rgba c)
    {
        // Rows are packed with four bytes a pixel and no padding: in a 64 wide image, pixel (32,
        // 16) starts at byte (16 * 64 + 32) * 4 = 4224. Coordinates are not checked, so they must
        // lie inside the image.
        unsigned char* p = &pixels[(size_t(y) * w + x) * 4];
        p[0] = (unsigned char)c.r;
        p[1] = (unsigned char)c.g;
        p[2] = (unsigned char)c.b;
        p[3] = (unsigned char)c.a;
    }
    // Colour type 6 is PNG's RGBA, matching the four bytes a pixel held here.
    std::vector<unsigned char> png() const { return imagetest::png(w, h, 6, pixels); }
    int w, h;
    std::vector<unsigned char> pixels;
};

// Mirrors one vertex of the grid's buffer: position, then texture coordinate, four floats without
// padding. It has to change together with the vertex format.
struct Vertex
{
    float x, y, u, v;
};

Vertex vertexAt(TexRect const& rect, int index)
{
    Vertex out;
    // The storage is addressed in bytes, so the index is scaled by the buffer's own stride.
    // Copying the bytes out avoids reading them through a Vertex pointer.
    memcpy(&out, rect.vertexBuffer.getStorage() + index * rect.vertexBuffer.getStride(), sizeof(out));
    return out;
}

// The first index of every kept cell's quad, which names the cell.
std::vector<int> keptCells(TexRect const& rect)
{
    std::vector<int> cells;
    // Each cell has two triangles, hence the step of six. The first index is the cell's lower left
    // vertex, row * n + column for a grid of n by n vertices.
    for (int k = 0; k < rect.indexBuffer.getCount(); k += 6)
        cells.push_back(rect.indexBuffer.getData()[k]);
    return cells;
}

class TexRectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        support::useSilentDevice(mDevice);
        // A fatal failure here ends SetUp and skips the test body, but GoogleTest still runs
        // TearDown, so stop() also follows a failed start.
        ASSERT_TRUE(mResources.start()->shader2dTex.isLoaded());

        support::startOrthoScene(mViewport, mRenderer, true);
    }

    void TearDown() override
    {
        mResources.stop();
        // The clear colour belongs to the GL context and not to a fixture member, so destroying
        // the fixture would not reset it.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    std::string write(std::string const& name, std::vector<unsigned char> const& bytes)
    {
        return mDir.write(name, bytes);
    }

    // Members are built in this order and destroyed in reverse. The scratch folder has to come
    // before the device, whose initialiser reads its path.
    GlobalsGuard mGuard;
    ScratchDir mDir;
    // Shaders from the checkout, every other data file from the scratch folder.
    support::TestDevice mDevice = support::fixtureDataDevice(mDir.path());
    support::SharedResources mResources;
    VuViewport mViewport;
    VuRenderer mRenderer;
};
} // namespace

TEST_F(TexRectTest, UntrimmedGridOfAJpeg)
{
    std::string path = write("bg.jpg", imagetest::jpeg(256, 256, imagetest::quadrants(256, 256, 3)));
    TexRect rect;
    rect.init(path.c_str(), false, 8);
    EXPECT_EQ(rect.texture.getWidth(), 256);
    ASSERT_EQ(rect.format.getFieldCount(), 2);
    EXPECT_STREQ(rect.format.getField(0).name.getCString(), "aPosition");
    EXPECT_STREQ(rect.format.getField(1).name.getCString(), "aTexCoord");
    EXPECT_EQ(rect.format.getField(1).count, 2);
    // The grid size counts vertices along a side, not cells: 8 * 8 = 64 vertices, and 7 * 7 cells
    // * 6 indices = 294.
    EXPECT_EQ(rect.vertexBuffer.getCount(), 64);
    EXPECT_EQ(rect.indexBuffer.getCount(), 294);
    EXPECT_NE(rect.vertexBuffer.getVbo(), 0u);
    EXPECT_NE(rect.indexBuffer.getIbo(), 0u);
    EXPECT_FALSE(rect.blended);

    // Row by row from the bottom; the texture coordinates keep off the border.
    float c = 1.0f / 7.0f;
    // Positions run from 0 to 1 in steps of 1/7, while texture coordinates are squeezed into 0.001
    // to 0.999. Vertex 8 starts the second row, so its v is 0.001 + 0.998 / 7, about 0.1436.
    struct
    {
        int index;
        Vertex want;
    } vertices[] = {
        { 0, { 0, 0, 0.001f, 0.001f } },
        { 1, { c, 0, 0.001f + 0.998f * c, 0.001f } },
        { 8, { 0, c, 0.001f, 0.001f + 0.998f * c } },
        { 63, { 1, 1, 0.999f, 0.999f } },
    };
    for (auto const& k : vertices)
    {
        Vertex got = vertexAt(rect, k.index);
        EXPECT_NEAR(got.x, k.want.x, 1e-6f) << k.index;
        EXPECT_NEAR(got.y, k.want.y, 1e-6f) << k.index;
        EXPECT_NEAR(got.u, k.want.u, 1e-6f) << k.index;
        EXPECT_NEAR(got.v, k.want.v, 1e-6f) << k.index;
    }
    uint16_t const* idx = rect.indexBuffer.getData();
    // Two counterclockwise triangles share the diagonal from 0 to 9: lower left, lower right,
    // upper right, then upper right, upper left, lower left.
    uint16_t firstQuad[6] = { 0, 1, 9, 9, 8, 0 };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(idx[i], firstQuad[i]);

    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 1.0f);
    EXPECT_EQ(mRenderer.getCachedState().blendMode, BLEND_NONE);
    EXPECT_FALSE(mRenderer.getCachedState().depthMask);
    // An untrimmed image draws opaque at alpha 1, yet a lower alpha still has to switch blending
    // on.
    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 0.5f);
    EXPECT_EQ(mRenderer.getCachedState().blendMode, BLEND_ALPHA);
}

TEST_F(TexRectTest, DrawsTheImageUprightAndMirrored)
{
    std::string path = write("q.png", imagetest::png(16, 16, 6, imagetest::quadrants(16, 16, 4)));
    struct Case
    {
        char const* what;
        VuVec2 min, max;
        Rgba bottomLeft, bottomRight, topLeft, topRight;
    } cases[] = {
        { "upright", { -1, -1 }, { 1, 1 }, { 0, 0, 255, 255 }, { 255, 255, 255, 255 }, { 255, 0, 0, 255 },
          { 0, 255, 0, 255 } },
        { "min above max in x", { 1, -1 }, { -1, 1 }, { 255, 255, 255, 255 }, { 0, 0, 255, 255 },
          { 0, 255, 0, 255 }, { 255, 0, 0, 255 } },
    };
    TexRect rect;
    rect.init(path.c_str(), false, 8);
    // Both samples sit four pixels in from their edge, well inside a quadrant, where filtering
    // across the colour seams cannot reach.
    int lo = 4, hi = gfxtest::FB_SIZE - 5;
    for (Case const& k : cases)
    {
        // Without this clear, a case that drew nothing could pass or fail on the picture left by
        // the one before.
        mRenderer.clear(true, true);
        rect.render(&mRenderer, k.min, k.max, 1.0f);
        std::vector<unsigned char> fb = gfxtest::readFramebuffer();
        EXPECT_TRUE(near(pixelAt(fb, lo, lo), k.bottomLeft)) << k.what;
        EXPECT_TRUE(near(pixelAt(fb, hi, lo), k.bottomRight)) << k.what;
        EXPECT_TRUE(near(pixelAt(fb, lo, hi), k.topLeft)) << k.what;
        EXPECT_TRUE(near(pixelAt(fb, hi, hi), k.topRight)) << k.what;
    }

    // A rectangle of no size draws nothing; alpha 0 issues no GL call at all.
    mRenderer.clear(true, true);
    rect.render(&mRenderer, VuVec2(0.2f, 0.2f), VuVec2(0.2f, 0.2f), 1.0f);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    for (int y = 0; y < gfxtest::FB_SIZE; y += 7)
        for (int x = 0; x < gfxtest::FB_SIZE; x += 7)
            EXPECT_TRUE(near(pixelAt(fb, x, y), { 0, 0, 0, 255 })) << x << ", " << y;
    mRenderer.resetGlCallCount();
    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 0.0f);
    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), -0.5f);
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);
}

TEST_F(TexRectTest, TrimKeepsOnlyCellsWithVisiblePixels)
{
    // 64 by 64: the left half and the top quarter are clear, the rest green.
    Image image(64, 64);
    for (int y = 16; y < 64; y++)
        for (int x = 32; x < 64; x++)
            image.paint(x, y, { 0, 255, 0, 255 });
    std::string path = write("fg.png", image.png());

    TexRect rect;
    rect.init(path.c_str(), true, 32);
    EXPECT_TRUE(rect.blended);
    EXPECT_EQ(rect.vertexBuffer.getCount(), 32 * 32);
    // Column 15 covers pixel columns 31 to 33 and straddles the edge, so it
    // stays; rows 23 and up hold only the clear top quarter.
    std::vector<int> want;
    // A pixel x falls in column x * 31 / 64, rounded down: 32 gives 15 and 63 gives 30. Rows count
    // from the bottom, so image row 16 is 47 up and gives 47 * 31 / 64 = 22.
    for (int j = 0; j <= 22; j++)
        for (int i = 15; i <= 30; i++)
            want.push_back(j * 32 + i);
    EXPECT_EQ(keptCells(rect), want);

    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 1.0f);
    EXPECT_EQ(mRenderer.getCachedState().blendMode, BLEND_ALPHA);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(near(pixelAt(fb, 48, 8), { 0, 255, 0, 255 }));
    EXPECT_TRUE(near(pixelAt(fb, 16, 8), { 0, 0, 0, 255 }));
    EXPECT_TRUE(near(pixelAt(fb, 48, 60), { 0, 0, 0, 255 }));

    // Half-transparent green over the green already there would stay fully green, so the blend can
    // only be measured on a cleared target.
    mRenderer.clear(true, true);
    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 0.5f);
    fb = gfxtest::readFramebuffer();
    // Alpha blends too: 0.5 * 0.5 + 1 * 0.5 of the cleared alpha.
    EXPECT_TRUE(near(pixelAt(fb, 48, 8), { 0, 128, 0, 191 }, 3));
}

TEST_F(TexRectTest, TrimMapsEachPixelToOneCell)
{
    struct Case
    {
        // The column is x * (n - 1) / w rounded down, and the row does the same with h - 1 - y.
        // For the 5 by 40 image, y = 0 gives 39 * 3 / 40 = 2.
        int w, h, n, x, y; // the one visible pixel, image row 0 at the top
        int column, row;   // its cell, row 0 drawn at the bottom
    } cases[] = {
        { 64, 64, 32, 63, 0, 30, 30 }, // last column maps to (w-1)(n-1)/w, never n-1
        { 10, 6, 8, 9, 5, 6, 0 },
        { 3, 3, 8, 1, 1, 2, 2 },       // a pixel wider than a cell marks one cell only
        { 100, 1, 2, 99, 0, 0, 0 },
        { 5, 40, 4, 0, 0, 0, 2 },
    };
    for (Case const& k : cases)
    {
        Image image(k.w, k.h);
        // Alpha 1 is the smallest value above zero, so this also pins down that the faintest pixel
        // keeps its cell.
        image.paint(k.x, k.y, { 255, 255, 255, 1 });
        std::string path = write("dot.png", image.png());
        TexRect rect;
        rect.init(path.c_str(), true, k.n);
        EXPECT_EQ(keptCells(rect), std::vector<int>{ k.row * k.n + k.column })
            << k.w << "x" << k.h << " n " << k.n << " pixel " << k.x << ", " << k.y;
    }
}

TEST_F(TexRectTest, TrimWithoutAlphaOrWithoutTheFile)
{
    struct Case
    {
        char const* what;
        char const* name;
        std::vector<unsigned char> bytes;
        int indices;
        char const* log;
    } cases[] = {
        { "RGB PNG", "rgb.png", imagetest::png(8, 8, 2, imagetest::quadrants(8, 8, 3)), 0,
          "No alpha channel to trim, nothing will be drawn: " },
        { "JPEG", "photo.jpg", imagetest::jpeg(8, 8, imagetest::quadrants(8, 8, 3)), 0,
          "No alpha channel to trim, nothing will be drawn: " },
    };
    for (Case const& k : cases)
    {
        std::string path = mDir.file(k.name);
        write(k.name, k.bytes);
        LogCapture log;
        // Captured from before init, since the message is written while the image loads.
        support::ErrorCapture errors;
        TexRect rect;
        rect.init(path.c_str(), true, 8);
        // Blending follows the trim flag, not the image's alpha. The full 8 by 8 vertices are
        // still built; it is the index list that stays empty.
        EXPECT_TRUE(rect.blended) << k.what;
        EXPECT_EQ(rect.vertexBuffer.getCount(), 64) << k.what;
        EXPECT_EQ(rect.indexBuffer.getCount(), k.indices) << k.what;
        if (k.log)
        {
            // On the error stream, with the rest of the image's fallbacks.
            EXPECT_EQ(errors.text(), std::string(k.log) + path + "\n") << k.what;
        }
        mRenderer.resetGlCallCount();
        rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 1.0f);
        EXPECT_EQ(mRenderer.getGlCallCount() > 0, k.indices > 0) << k.what;
    }
}

TEST_F(TexRectTest, MissingImageAndClearGiveTheDefaultLook)
{
    std::string good = write("q.png", imagetest::png(16, 16, 6, imagetest::quadrants(16, 16, 4)));
    TexRect rect;
    rect.init(good.c_str(), true, 8);
    // Makes sure there is geometry to lose, or the zero counts after the failed load would prove
    // nothing.
    ASSERT_GT(rect.indexBuffer.getCount(), 0);

    rect.init(mDir.file("missing.png").c_str(), false, 8);
    EXPECT_EQ(rect.texture.getWidth(), 32);
    EXPECT_EQ(rect.texture.getHeight(), 32);
    EXPECT_EQ(rect.texture.getFormat(), GL_RGBA);
    // A failed load must drop the earlier grid, since the same object is reused and would
    // otherwise draw the old cells with the default texture. The vertex format stays in place.
    EXPECT_EQ(rect.vertexBuffer.getCount(), 0);
    EXPECT_EQ(rect.indexBuffer.getCount(), 0);
    EXPECT_EQ(rect.format.getFieldCount(), 2);
    EXPECT_TRUE(rect.blended); // left as the trimmed init set it
    mRenderer.resetGlCallCount();
    rect.render(&mRenderer, VuVec2(-1, -1), VuVec2(1, 1), 1.0f);
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);

    TexRect fresh;
    fresh.clear();
    EXPECT_EQ(fresh.texture.getWidth(), 32);
    EXPECT_EQ(fresh.indexBuffer.getCount(), 0);
    EXPECT_FALSE(fresh.blended);
}

TEST_F(TexRectTest, GridSizeOutOfRangeIsLoggedAndFixed)
{
    std::string path = write("q.png", imagetest::png(16, 16, 6, imagetest::quadrants(16, 16, 4)));
    struct Case
    {
        // Two vertices a side is the least that makes a cell. At 256 a side there are 65536
        // vertices, numbered 0 to 65535, which just fits the 16-bit indices; 257 would need 66049.
        int n, used;
    } cases[] = { { 1, 2 }, { 0, 2 }, { -3, 2 }, { 257, 256 } };
    for (Case const& k : cases)
    {
        LogCapture log;
        TexRect rect;
        rect.init(path.c_str(), false, k.n);
        EXPECT_EQ(rect.vertexBuffer.getCount(), k.used * k.used) << k.n;
        EXPECT_EQ(rect.indexBuffer.getCount(), (k.used - 1) * (k.used - 1) * 6) << k.n;
        // The message names the size asked for as well as the one used. Comparing the whole log
        // also shows that nothing else was written.
        EXPECT_EQ(log.all(), "Grid of " + std::to_string(k.n) + " for " + path + " out of range, using " +
                                 std::to_string(k.used) + "\n");
    }
}
