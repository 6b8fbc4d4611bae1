#include "game/world/Body.h"

#include "engine/audio/AudioTestSupport.h"
#include "game/fluid/WaterCover.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/world/BodyTestSupport.h"
#include "game/world/ContactSounds.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The render scene with the bodies' own start-up.
class BodyRenderTest : public bodytest::RenderScene
{
protected:
    void initShared() override { Body::sInit(); }

    void TearDown() override
    {
        // The sounds die with this test's sound manager.
        memset(ContactSounds::sHitBuffers, 0, sizeof(ContactSounds::sHitBuffers));
        ContactSounds::sRubBuffer = nullptr;
        ContactSounds::sRubChannel = nullptr;
        RenderScene::TearDown();
    }

    // A repeating texture of the material: size by size pixels, the left
    // half one colour and the right half another.
    void paint(Material* m, int size, gfxtest::Rgba left, gfxtest::Rgba right)
    {
        m->texture.init(size, size, GL_RGBA);
        unsigned char* p = m->texture.getData();
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
            {
                gfxtest::Rgba c = x < size / 2 ? left : right;
                unsigned char* q = p + (y * size + x) * 4;
                q[0] = (unsigned char)c.r;
                q[1] = (unsigned char)c.g;
                q[2] = (unsigned char)c.b;
                q[3] = (unsigned char)c.a;
            }
        m->texture.upload();
        m->texture.enableRepeat(true);
        mRenderer.resetState();
    }

    std::vector<unsigned char> draw()
    {
        Body::render(&mRenderer);
        return gfxtest::readFramebuffer();
    }

    // The depth (z) of a vertex of the body's mesh as it is drawn.
    static float vertexDepth(Body const* body, int vertex)
    {
        float z;
        memcpy(&z, body->vertexBuffer.getStorage() + vertex * body->vertexBuffer.getStride() + 8, sizeof z);
        return z;
    }

    // A band of opaque blue water over min..max, drawn as the water is: in
    // the plane z = 0, tested against the bodies' depth without writing it.
    void drawWaterBand(VuVec2 const& min, VuVec2 const& max)
    {
        VuRenderState water = VuRenderState::blended(&gResourceManager->shader2d, nullptr, BLEND_NONE);
        water.depthTest = true;
        water.depthMask = false;
        water.setColor(0.0f, 0.0f, 1.0f, 1.0f);
        mRenderer.setState(water);
        mRenderer.drawRect(min, max);
    }

};

// The fixed light of the body shader on a front face.
const float FRONT_LIGHT = 0.45f + 0.65f * 0.8f / 1.0223014f;

int transitions(std::vector<unsigned char> const& fb, int row)
{
    int n = 0;
    bool red = gfxtest::pixelAt(fb, 0, row).r > gfxtest::pixelAt(fb, 0, row).g;
    for (int x = 1; x < gfxtest::FB_SIZE; x++)
    {
        gfxtest::Rgba p = gfxtest::pixelAt(fb, x, row);
        bool r = p.r > p.g;
        n += r != red;
        red = r;
    }
    return n;
}
} // namespace

TEST_F(BodyRenderTest, VisibleBodyShowsItsLitMaterial)
{
    paint(gWorld->materials[0], 4, { 200, 100, 50, 255 }, { 200, 100, 50, 255 });
    Body* body = makeBox(-0.5f, -0.5f, 0.5f, 0.5f, { { "pos", "0.25 0.0" } });
    ASSERT_GT(body->indexBuffer.getCount(), 0);
    ASSERT_NE(body->vertexBuffer.getVbo(), 0u);
    std::vector<unsigned char> fb = draw();

    gfxtest::Rgba lit{ int(200 * FRONT_LIGHT + 0.5f), int(100 * FRONT_LIGHT + 0.5f), int(50 * FRONT_LIGHT + 0.5f),
                       255 };
    // The body spans x from -0.25 to 0.75: pixels 24 to 56.
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, 40, 32), lit, 3));
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, 28, 20), lit, 3));
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, 10, 32), { 0, 0, 0, 0 }, 0));
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, 40, 60), { 0, 0, 0, 0 }, 0));
}

TEST_F(BodyRenderTest, HiddenBodyWritesDepthOnlyAndFirst)
{
    paint(gWorld->materials[0], 4, { 200, 100, 50, 255 }, { 200, 100, 50, 255 });
    // The hidden body covers the left half, in front of the visible one.
    Body* hidden = makeBox(-1.0f, -1.0f, 0.0f, 1.0f, { { "hidden", "1" }, { "z", "-0.5" } });
    ASSERT_GT(hidden->indexBuffer.getCount(), 0);

    // Alone, it leaves the colour buffer as it was.
    std::vector<unsigned char> alone = draw();
    for (int y = 0; y < gfxtest::FB_SIZE; y += 7)
        for (int x = 0; x < gfxtest::FB_SIZE; x += 7)
            ASSERT_TRUE(gfxtest::near(gfxtest::pixelAt(alone, x, y), { 0, 0, 0, 0 }, 0)) << x << " " << y;

    // A visible body made after it, over the whole view, shows only where
    // the hidden one does not cover it: hidden bodies are drawn first.
    mRenderer.clear(true, true);
    makeBox(-0.9f, -0.9f, 0.9f, 0.9f);
    std::vector<unsigned char> fb = draw();
    EXPECT_TRUE(gfxtest::near(gfxtest::pixelAt(fb, 16, 32), { 0, 0, 0, 0 }, 0));
    EXPECT_GT(gfxtest::pixelAt(fb, 48, 32).r, 150);
}

TEST_F(BodyRenderTest, TextureScaleRepeatsTheImageInBodyUnits)
{
    paint(gWorld->materials[0], 16, { 255, 0, 0, 255 }, { 0, 255, 0, 255 });
    Body* body = makeBox(-1.0f, -1.0f, 1.0f, 1.0f);
    std::vector<unsigned char> once = draw();
    // Scale 1: one image per unit, two red and two green stripes across.
    EXPECT_EQ(transitions(once, 32), 3);

    body->properties.setString("texScale", "2.0 2.0");
    body->updateMesh();
    mRenderer.clear(true, true);
    std::vector<unsigned char> twice = draw();
    EXPECT_EQ(transitions(twice, 32), 7);

    // The offset shifts the image by half: the stripes swap colour.
    body->properties.setString("texScale", "1.0 1.0");
    body->properties.setString("texOffset", "0.5 0.0");
    body->updateMesh();
    mRenderer.clear(true, true);
    std::vector<unsigned char> shifted = draw();
    gfxtest::Rgba a = gfxtest::pixelAt(once, 8, 32);
    gfxtest::Rgba b = gfxtest::pixelAt(shifted, 8, 32);
    EXPECT_EQ(a.r > a.g, b.g > b.r);
}

TEST_F(BodyRenderTest, MeshFormatsAndDepthShift)
{
    Body* visible = makeBox(0.0f, 0.0f, 0.5f, 0.5f, { { "z", "-0.02" }, { "thickness", "0.04" } });
    Body* hidden = makeBox(0.0f, 0.0f, 0.5f, 0.5f, { { "z", "-0.02" }, { "hidden", "1" } });

    ASSERT_EQ(visible->format.getFieldCount(), 3);
    EXPECT_STREQ(visible->format.getField(0).name.getCString(), "aPosition");
    EXPECT_EQ(visible->format.getField(0).type, VuVertexFormat::FLOAT);
    EXPECT_EQ(visible->format.getField(0).count, 3);
    EXPECT_STREQ(visible->format.getField(1).name.getCString(), "aTexCoord");
    EXPECT_EQ(visible->format.getField(1).count, 2);
    EXPECT_STREQ(visible->format.getField(2).name.getCString(), "aNormal");
    EXPECT_EQ(visible->format.getField(2).type, VuVertexFormat::SHORT);
    ASSERT_EQ(hidden->format.getFieldCount(), 1);
    EXPECT_EQ(hidden->format.getStride(), 12);

    auto depthRange = [](Body const* b, float& lo, float& hi) {
        lo = 1e9f;
        hi = -1e9f;
        for (int i = 0; i < b->vertexBuffer.getCount(); i++)
        {
            lo = std::min(lo, vertexDepth(b, i));
            hi = std::max(hi, vertexDepth(b, i));
        }
    };
    float lo, hi;
    depthRange(visible, lo, hi);
    EXPECT_NEAR(lo, -0.02f - 0.02f, 1e-6f); // the front face
    EXPECT_NEAR(hi, -0.02f + 0.02f, 1e-6f); // the back of the walls
    depthRange(hidden, lo, hi);
    EXPECT_NEAR(lo, -0.02f, 1e-6f);
    EXPECT_NEAR(hi, -0.02f, 1e-6f);
    // A hidden body is the front face alone: two triangles for a square.
    EXPECT_EQ(hidden->indexBuffer.getCount(), 6);
    EXPECT_GT(visible->indexBuffer.getCount(), 6);
}

// The pass over the water draws a body again only where water lies over it:
// the picture is the one a pass over every body would give, and a body the
// water misses is not drawn again at all. The water here is a flat blue band
// over the right body's left part, drawn as the game draws its water: in
// the plane z = 0, tested against the bodies' depth. Both bodies lie behind
// that plane, so the band hides what it covers of them.
TEST_F(BodyRenderTest, ThePassOverTheWaterDrawsOnlyWhereTheWaterLies)
{
    paint(gWorld->materials[0], 4, { 200, 100, 50, 255 }, { 200, 100, 50, 255 });
    makeBox(-0.9f, -0.5f, -0.4f, 0.5f, { { "z", "0.05" } });
    makeBox(0.2f, -0.5f, 0.9f, 0.5f, { { "z", "0.05" } });
    VuVec2 const waterMin(0.0f, -0.3f), waterMax(0.5f, 0.3f);

    enum Cover
    {
        ALL,
        WATER,
        NOTHING_DRAWN
    };
    auto drawWith = [&](Cover cover, int* calls) {
        // As a frame starts: the last pass left the depth mask off.
        mRenderer.resetState();
        mRenderer.clear(true, true);
        Body::render(&mRenderer);
        drawWaterBand(waterMin, waterMax);

        WaterCover under;
        under.reset(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
        if (cover == ALL)
            under.addBox(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
        else if (cover == WATER)
            under.addBox(waterMin, waterMax);
        else
            under.addBox(VuVec2(-0.2f, 0.7f), VuVec2(0.0f, 0.9f));
        int before = mRenderer.getGlCallCount();
        Body::renderThroughWater(&mRenderer, 0.6f, under);
        *calls = mRenderer.getGlCallCount() - before;
        return gfxtest::readFramebuffer();
    };
    int allCalls = 0, waterCalls = 0, noCalls = 0;
    std::vector<unsigned char> all = drawWith(ALL, &allCalls);
    std::vector<unsigned char> water = drawWith(WATER, &waterCalls);
    drawWith(NOTHING_DRAWN, &noCalls);

    int differing = 0;
    for (int y = 0; y < gfxtest::FB_SIZE; y++)
        for (int x = 0; x < gfxtest::FB_SIZE; x++)
        {
            gfxtest::Rgba p = gfxtest::pixelAt(water, x, y), q = gfxtest::pixelAt(all, x, y);
            differing += std::abs(p.r - q.r) > 3 || std::abs(p.g - q.g) > 3 || std::abs(p.b - q.b) > 3;
        }
    // The colour the screen shows; what a pass over a body leaves in the
    // target's alpha is nobody's to see.
    EXPECT_EQ(differing, 0) << "the picture is the one every body drawn again gives";
    // The right body shows through the band (pixel 44, 32 lies under both).
    EXPECT_GT(gfxtest::pixelAt(water, 44, 32).r, 60);
    EXPECT_LT(waterCalls, allCalls) << "the left body, which no water reaches, is not drawn again";
    EXPECT_GT(waterCalls, 0);
    EXPECT_EQ(noCalls, 0) << "water over no body draws none again";
}

// What of a body the pass over the water draws again is what lies behind
// the water's plane, where the water can cover it: of a body flat in that
// plane its bevel, which runs back from the front face, and of a body wholly
// in front of the plane nothing. Its front face the water never covers.
TEST_F(BodyRenderTest, ThePassOverTheWaterDrawsWhatLiesBehindTheWatersPlane)
{
    paint(gWorld->materials[0], 4, { 200, 100, 50, 255 }, { 200, 100, 50, 255 });
    struct Case
    {
        char const* what;
        char const* z;
        char const* thickness;
        bool front;  // triangles wholly at or in front of the plane
        bool behind; // triangles with a corner behind it
    } const cases[] = {
        { "flat in the plane", "0", "0", true, true },
        { "behind the plane", "0.05", "0", false, true },
        { "in front of the plane", "-0.05", "0", true, false },
        { "thick, its walls reaching back past the plane", "0", "0.1", true, true },
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Body* body = makeBox(-0.5f, -0.5f, 0.5f, 0.5f, { { "z", c.z }, { "thickness", c.thickness } });
        int count = body->indexBuffer.getCount();
        int first = body->behindWaterFirst;
        ASSERT_GE(first, 0);
        ASSERT_LE(first, count);
        EXPECT_EQ(first > 0, c.front);
        EXPECT_EQ(first < count, c.behind);
        for (int i = 0; i + 2 < count; i += 3)
        {
            float deepest = -1e9f;
            for (int k = 0; k < 3; k++)
                deepest = std::max(deepest, vertexDepth(body, body->indexBuffer.getData()[i + k]));
            ASSERT_EQ(deepest > 0.0f, i >= first) << "triangle " << i / 3 << " of " << count / 3;
        }
        gWorld->destroyBody(body);
    }

    // In the picture: under a band of water over the whole square, a body in
    // front of the plane is not drawn again, and one flat in it shows its
    // front face with or without the pass.
    for (char const* z : { "-0.05", "0" })
    {
        SCOPED_TRACE(z);
        Body* body = makeBox(-0.5f, -0.5f, 0.5f, 0.5f, { { "z", z } });
        mRenderer.resetState();
        mRenderer.clear(true, true);
        Body::render(&mRenderer);
        drawWaterBand(VuVec2(-0.9f, -0.9f), VuVec2(0.9f, 0.9f));
        EXPECT_GT(gfxtest::pixelAt(gfxtest::readFramebuffer(), 32, 32).r, 150) << "the water covers no front face";
        WaterCover under;
        under.reset(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
        under.addBox(VuVec2(-1.0f, -1.0f), VuVec2(1.0f, 1.0f));
        int before = mRenderer.getGlCallCount();
        Body::renderThroughWater(&mRenderer, 0.6f, under);
        if (std::string(z) == "-0.05")
        {
            EXPECT_EQ(mRenderer.getGlCallCount(), before) << "a body in front of the water is not drawn again";
        }
        gWorld->destroyBody(body);
    }
}
