/*
 * Checks a batch of particle quads from stored bytes up to drawn pixels. A test fills it by init()
 * with a capacity in quads, begin(), the add calls and end(), before it looks at vertices or
 * pixels. cornerAt() unpacks raw vertex storage for the geometry tests, while the last test draws
 * one quad with a shader and a texture to settle which way up the image lands.
 */
#include "game/fluid/ParticleRenderer.h"

#include "engine/gfx/GfxTestSupport.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"

#include <cmath>
#include <cstring>

namespace
{
// One vertex unpacked from its 12 bytes: floats at 0 and 4, then single bytes at 8, 9 and 10.
struct Corner
{
    float x, y;
    int u, v, alpha;
};

// Quad q owns vertices 4q to 4q + 3, so vertex 7 is the last corner of the second quad.
Corner cornerAt(ParticleRenderer const& pr, int vertex)
{
    unsigned char const* p = pr.getVertices().getStorage() + vertex * ParticleRenderer::VERTEX_STRIDE;
    Corner c;
    memcpy(&c.x, p, 4);
    memcpy(&c.y, p + 4, 4);
    c.u = p[8];
    c.v = p[9];
    c.alpha = p[10];
    return c;
}

// Eight different values, so a swapped, repeated or dropped coordinate shows up; a set made of 0
// and 255 alone could hide one.
const unsigned char kOddCorners[8] = {10, 20, 30, 40, 50, 60, 70, 80};
} // namespace

TEST(ParticleRendererTest, VertexLayout)
{
    GFX_REQUIRE_GL();
    ParticleRenderer pr;
    EXPECT_EQ(pr.getCapacity(), 0);
    EXPECT_EQ(pr.getFormat().getFieldCount(), 0);
    pr.init(4);
    VuVertexFormat const& f = pr.getFormat();
    ASSERT_EQ(f.getFieldCount(), 3);
    EXPECT_STREQ(f.getField(0).name.getCString(), "aPosition");
    EXPECT_EQ(f.getField(0).type, VuVertexFormat::FLOAT);
    EXPECT_EQ(f.getField(1).offset, 8);
    EXPECT_EQ(f.getField(1).type, VuVertexFormat::UBYTE);
    EXPECT_EQ(f.getField(2).offset, 10);
    EXPECT_STREQ(f.getField(2).name.getCString(), "aAlpha");
    EXPECT_EQ(f.getStride(), 12);
    EXPECT_EQ(pr.getVertices().getVbo(), 0u); // drawn from client memory
    EXPECT_NE(pr.getIndices().getIbo(), 0u);
    // Each quad is two triangles, 0 1 2 and 2 3 0, shifted by 4 per quad; capacity 4 gives 4 * 6 =
    // 24 indices.
    uint16_t const* idx = pr.getIndices().getData();
    uint16_t expected[] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(idx[i], expected[i]) << i;
    EXPECT_EQ(pr.getIndices().getCount(), 24);
}

TEST(ParticleRendererTest, QuadCorners)
{
    GFX_REQUIRE_GL();
    // A square reaches size to each side of its centre, so size is half an edge. A rotated quad
    // has its corners at distance size, corner 0 at the given angle and the rest counterclockwise
    // from it: a quarter turn about (2, 0) puts corner 0 at (2, 1) and corner 1 at (1, 0). A
    // stretched quad has half width size and, along v, half length size plus speed: 0.01 + 0.02 =
    // 0.03.
    struct Case
    {
        char const* what;
        int kind; // 0 square, 1 rotated, 2 stretched
        VuVec2 c;
        float size;
        float angle;
        VuVec2 v;
        unsigned char const* tc;
        float corners[8];
        // Equal to tc except for a stretch by zero velocity: with no direction to follow, a plain
        // square with the full image's corners is expected.
        unsigned char wantTc[8];
    } cases[] = {
        {"square", 0, {0, 0}, 0.1f, 0, {0, 0}, TC_FULL,
         {-0.1f, -0.1f, 0.1f, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f}, {0, 0, 255, 0, 255, 255, 0, 255}},
        {"square off centre", 0, {1, 2}, 0.5f, 0, {0, 0}, kOddCorners,
         {0.5f, 1.5f, 1.5f, 1.5f, 1.5f, 2.5f, 0.5f, 2.5f}, {10, 20, 30, 40, 50, 60, 70, 80}},
        {"diamond", 1, {0, 0}, 1.0f, 0, {0, 0}, TC_FULL,
         {1, 0, 0, 1, -1, 0, 0, -1}, {0, 0, 255, 0, 255, 255, 0, 255}},
        {"quarter turn", 1, {2, 0}, 1.0f, 1.5707964f, {0, 0}, kOddCorners,
         {2, 1, 1, 0, 2, -1, 3, 0}, {10, 20, 30, 40, 50, 60, 70, 80}},
        {"stretched", 2, {0, 0}, 0.01f, 0, {0.02f, 0}, kOddCorners,
         {-0.03f, -0.01f, 0.03f, -0.01f, 0.03f, 0.01f, -0.03f, 0.01f}, {10, 20, 30, 40, 50, 60, 70, 80}},
        {"stretched upward", 2, {0, 0}, 0.01f, 0, {0, 0.02f}, TC_FULL,
         {0.01f, -0.03f, 0.01f, 0.03f, -0.01f, 0.03f, -0.01f, -0.03f}, {0, 0, 255, 0, 255, 255, 0, 255}},
        {"stretched by nothing", 2, {0, 0}, 0.01f, 0, {0, 0}, kOddCorners,
         {-0.01f, -0.01f, 0.01f, -0.01f, 0.01f, 0.01f, -0.01f, 0.01f}, {0, 0, 255, 0, 255, 255, 0, 255}},
    };
    ParticleRenderer pr;
    pr.init(1);
    for (Case const& k : cases)
    {
        // One renderer serves all cases: without the reset in begin(), the second case would find
        // the capacity of 1 already used up.
        pr.begin();
        if (k.kind == 0)
            pr.addParticle(k.c, k.size, 200, k.tc);
        else if (k.kind == 1)
            pr.addParticleRot(k.c, k.size, 200, k.angle, k.tc);
        else
            pr.addParticleStretch(k.c, k.size, 200, k.v, k.tc);
        pr.end();
        ASSERT_EQ(pr.getCount(), 1) << k.what;
        ASSERT_EQ(pr.getVertices().getCount(), 4) << k.what;
        for (int i = 0; i < 4; ++i)
        {
            Corner c = cornerAt(pr, i);
            EXPECT_NEAR(c.x, k.corners[2 * i], 1e-6f) << k.what << " corner " << i;
            EXPECT_NEAR(c.y, k.corners[2 * i + 1], 1e-6f) << k.what << " corner " << i;
            EXPECT_EQ(c.u, k.wantTc[2 * i]) << k.what << " corner " << i;
            EXPECT_EQ(c.v, k.wantTc[2 * i + 1]) << k.what << " corner " << i;
            EXPECT_EQ(c.alpha, 200) << k.what << " corner " << i;
        }
    }
}

TEST(ParticleRendererTest, CapacityAndIndexCount)
{
    GFX_REQUIRE_GL();
    ParticleRenderer pr;
    pr.init(2);
    pr.begin();
    EXPECT_EQ(pr.getDrawIndexCount(), 0);
    pr.addParticle(VuVec2(0, 0), 1.0f, 1, TC_FULL);
    pr.addParticleRot(VuVec2(0, 0), 1.0f, 2, 0.3f, TC_FULL);
    // The batch is full at two, so this and the next particle are dropped and the stored ones stay
    // intact: 8 vertices, 12 indices.
    pr.addParticleStretch(VuVec2(5, 5), 1.0f, 3, VuVec2(1, 1), TC_FULL);
    pr.addParticle(VuVec2(5, 5), 1.0f, 4, TC_FULL);
    pr.end();
    EXPECT_EQ(pr.getCount(), 2);
    EXPECT_EQ(pr.getVertices().getCount(), 8);
    EXPECT_EQ(pr.getDrawIndexCount(), 12);
    EXPECT_EQ(cornerAt(pr, 7).alpha, 2);

    // begin empties the batch; a draw of nothing touches no GL state.
    VuRenderer renderer;
    pr.begin();
    pr.end();
    renderer.resetGlCallCount();
    pr.draw(&renderer);
    EXPECT_EQ(renderer.getGlCallCount(), 0);
}

// The whole framebuffer covered by one TC_FULL quad of a 2 by 2 image: the
// image must appear upright, its bottom-left pixel at the quad's corner 0.
TEST(ParticleRendererTest, FullCornersShowTheImageUpright)
{
    GFX_REQUIRE_GL();
    VuShader shader;
    ASSERT_TRUE(shader.load(gfxtest::shaderPath("2dtexalpha.glsl").c_str()));
    VuTexture texture;
    texture.init(2, 2, GL_RGBA);
    unsigned char pixels[16] = {
        0, 255, 0, 255, 0, 0, 255, 255,    // top row: green, blue
        255, 0, 0, 255, 255, 255, 255, 255 // bottom row: red, white
    };
    memcpy(texture.getData(), pixels, sizeof(pixels));
    texture.upload();

    VuViewport viewport;
    support::orthoView(viewport);
    VuRenderer renderer;
    support::startRenderer(renderer, viewport);
    VuRenderState state;
    state.textures[0] = &texture;
    state.shader = &shader;
    renderer.setState(state);

    ParticleRenderer pr;
    pr.init(1);
    pr.begin();
    pr.addParticle(VuVec2(0, 0), 1.0f, 255, TC_FULL);
    pr.end();
    pr.draw(&renderer);
    pr.draw(&renderer); // the batch stays drawable

    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // Four pixels in from the edges, far from the middle where filtering could blend the colours.
    // Row 0 is the bottom one, so (lo, lo) must be red.
    int lo = 4, hi = gfxtest::FB_SIZE - 5;
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, lo, lo), {255, 0, 0, 255}));
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, hi, lo), {255, 255, 255, 255}));
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, lo, hi), {0, 255, 0, 255}));
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, hi, hi), {0, 0, 255, 255}));
}
