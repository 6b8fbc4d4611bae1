/*
 * Checks what the fluid hands to the renderer: quads built from particles and droplets, the state
 * and surge volume that render sets, and the pixels of a settled pool. Data goes from
 * setupParticles through the render copies into computeMesh, which fills the surface, body and
 * spray renderers, 0 to 2; the bubble renderer, 3, is read after renderBubbles. Tests that place
 * particles call setupParticles before the mesh helper. Those that call render use a fixture with
 * sound and shared resources.
 */
#include "tests/game/fluid/FluidTestUtil.h"

#include "bench/FluidPour.h"
#include "engine/audio/AudioTestSupport.h"
#include "game/GameState.h"
#include "game/fluid/FluidLook.h"
#include "game/resources/Snd.h"

#include "audio/VuAudioChannel.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace
{

using FluidMeshTest = DrawnFluidTest;

struct Quad
{
    VuVec2 corner[4];
};

// A quad is four vertices in a row, each starting with x and y as floats. memcpy reads them from
// the byte buffer without any demand on alignment.
Quad quadOf(const ParticleRenderer& r, int q)
{
    Quad out;
    const unsigned char* p = r.getVertices().getStorage() + q * 4 * ParticleRenderer::VERTEX_STRIDE;
    for (int k = 0; k < 4; k++)
    {
        memcpy(&out.corner[k].x, p + k * ParticleRenderer::VERTEX_STRIDE, 4);
        memcpy(&out.corner[k].y, p + k * ParticleRenderer::VERTEX_STRIDE + 4, 4);
    }
    return out;
}

// Expects the fluid locked and leaves it locked. The snapshot is taken under the lock, and the
// mesh is then built with the lock released.
void mesh(Fluid* f)
{
    f->computeRenderParticles();
    f->unlock();
    f->computeMesh();
    f->lock();
}

TEST_F(FluidMeshTest, LoneParticle)
{
    place(VuVec2(0.1f, 0.2f), VuVec2(0.0f, 0.0f));
    fluid->setupParticles();
    mesh(fluid);
    const FluidRenderParticle& r = fluid->renderMesh[0];
    // With no neighbours there is no direction towards the surface: the normal falls back to (1,
    // 0), and -1 keeps the particle out of the surface layer.
    EXPECT_EQ(r.surface, -1.0f);
    EXPECT_EQ(r.normal.x, 1.0f);
    EXPECT_EQ(r.normal.y, 0.0f);
    EXPECT_EQ(r.size, FLUID_RADIUS * 0.28125f);
    EXPECT_EQ(fluid->look->renderers[0].getCount(), 0);
    ASSERT_EQ(fluid->look->renderers[1].getCount(), 1);
    Quad q = quadOf(fluid->look->renderers[1], 0);
    // The body quad reaches 1.15 times the particle's size each way from its centre; corner 0 is
    // the lower left and corner 2 the upper right.
    float h = 1.15f * FLUID_RADIUS * 0.28125f;
    EXPECT_FLOAT_EQ(q.corner[0].x, 0.1f - h);
    EXPECT_FLOAT_EQ(q.corner[2].y, 0.2f + h);
}

TEST_F(FluidMeshTest, BlockAndItsSurface)
{
    // A block 12 wide and 6 high at the particle spacing: the inside is dense
    // and drawn at full size; the top row is surface with upward normals,
    // raised and stretched along the row.
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 12; c++)
            place(VuVec2(0.01f + 0.0123f * float(c), 0.01f + 0.0123f * float(r)));
    fluid->setupParticles();
    mesh(fluid);
    // Row 2, column 5, counted from 0: index 29, with neighbours on all sides.
    const int inner = 2 * 12 + 5;
    ASSERT_GE(fluid->particles[inner].density, 4.0f);
    EXPECT_EQ(fluid->renderMesh[inner].size, FLUID_RADIUS * 1.1f);
    EXPECT_LE(fluid->renderMesh[inner].surface, 0.5f);

    const int top = 5 * 12 + 6;
    const FluidRenderParticle& t = fluid->renderMesh[top];
    EXPECT_GT(t.surface, 0.5f);
    EXPECT_GT(t.normal.y, 0.9f);
    EXPECT_GT(fabsf(t.stretch.x), fabsf(t.stretch.y));
    EXPECT_EQ(fluid->look->renderers[1].getCount(), 72);
    int surfaceQuads = fluid->look->renderers[0].getCount();
    EXPECT_GE(surfaceQuads, 8);
    // The rim of the block has 2 * 12 + 2 * 4 = 32 particles, so not even the whole rim may count
    // as surface.
    EXPECT_LT(surfaceQuads, 30);
}

TEST_F(FluidMeshTest, SprayLayer)
{
    fluid->sprays[3].pos = VuVec2(0.2f, 0.1f);
    fluid->sprays[3].vel = VuVec2(0.01f, 0.0f);
    fluid->sprays[3].size = 0.5f;
    fluid->sprays[3].life = 1.0f;
    fluid->sprays[4].size = 0.5f; // life 0: not drawn
    mesh(fluid);
    ASSERT_EQ(fluid->look->renderers[2].getCount(), 1);
    Quad q = quadOf(fluid->look->renderers[2], 0);
    // Half-width 0.0038 across, 0.0038 + 0.005 along the velocity.
    EXPECT_FLOAT_EQ(q.corner[0].x, 0.2f - 0.0088f);
    EXPECT_FLOAT_EQ(q.corner[0].y, 0.1f - 0.0038f);
}

TEST_F(FluidMeshTest, Bubbles)
{
    struct Case
    {
        int id;
        bool bubble;
    } cases[] = {{0, true}, {10, false}, {3, false}};
    // Only the id differs between the cases, so the choice of bubbles rests on it.
    for (const Case& c : cases)
    {
        fluid->count = 0;
        place(VuVec2(0.0f, 0.0f));
        fluid->particles[0].id = c.id;
        fluid->particles[0].life = 0.0f;
        fluid->setupParticles();
        mesh(fluid);
        VuRenderer renderer;
        fluid->renderBubbles(&renderer);
        EXPECT_EQ(fluid->look->renderers[3].getCount(), c.bubble ? 1 : 0) << c.id;
    }
}

class FluidRenderTest : public DrawnFluidTest
{
protected:
    void SetUp() override
    {
        DrawnFluidTest::SetUp();
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();
        // A fluid made with the sound manager up has its surge channel.
        VU_DELETE(fluid);
        fluid = new (VU_MEM_DEFAULT) Fluid(false);
        fluid->init(VuVec2(0.0f, 0.0f));
    }

    void TearDown() override
    {
        // The base teardown runs first, while the resources and the sound manager that the fluid
        // was made with are still up. gSnd is cleared before mSnd goes away with the fixture.
        DrawnFluidTest::TearDown();
        mResources.stop();
        gSnd = nullptr;
        gState = 0;
    }

    Snd mSnd;
    support::SharedResources mResources;
};

TEST_F(FluidRenderTest, SurgeVolumeAndLayerColours)
{
    ASSERT_NE(fluid->look->surgeChannel, nullptr);
    EXPECT_TRUE(fluid->look->surgeChannel->isLooping());
    EXPECT_EQ(fluid->look->surgeChannel->getVolume(), 0.0f);
    ASSERT_NE(fluid->look->surgeSound, nullptr);

    place(VuVec2(0.0f, 0.0f));
    place(VuVec2(0.5f, 0.0f));
    place(VuVec2(0.9f, 0.0f));
    fluid->particles[0].life = 3.0f;
    fluid->particles[1].life = 6.5f;
    fluid->particles[1].alive = false; // the dead make no noise
    fluid->particles[2].life = 5.0f;
    fluid->setupParticles();
    mesh(fluid);

    struct Case
    {
        int state;
        // In play the volume is 0.2 times the third particle's life of 5, so 1.0; the dead one's
        // 6.5 would give 1.3.
        float volume;
    } cases[] = {{STATE_PLAY, 0.2f * 5.0f}, {STATE_MENU, 0.0f}, {STATE_PAUSE, 0.0f}};
    for (const Case& c : cases)
    {
        gState = c.state;
        VuRenderer renderer;
        renderer.resetState();
        fluid->render(&renderer);
        EXPECT_FLOAT_EQ(fluid->look->surgeChannel->getVolume(), c.volume) << c.state;
        const VuRenderState& s = renderer.getCachedState();
        EXPECT_EQ(s.shader, &fluid->look->fluidShader);
        EXPECT_EQ(s.textures[0], &fluid->look->dotTexture);
        EXPECT_EQ(s.blendMode, BLEND_ALPHA);
        EXPECT_TRUE(s.depthTest);
        EXPECT_FALSE(s.depthMask);
        // The body layer goes last.
        EXPECT_FLOAT_EQ(s.color[0], 1.1f);
        EXPECT_FLOAT_EQ(s.color[1], 1.2f);
        EXPECT_FLOAT_EQ(s.color[2], 1.25f);
        EXPECT_FLOAT_EQ(s.color[3], 1.0f);
    }
    gState = STATE_PLAY;
    // An empty fluid must fall silent even in play.
    fluid->count = 0;
    VuRenderer renderer;
    fluid->render(&renderer);
    EXPECT_EQ(fluid->look->surgeChannel->getVolume(), 0.0f);
}

// The settled pool drawn with the water shader over a grey background: water
// where the particles lie, nothing above them.
TEST_F(FluidRenderTest, SettledPoolPixels)
{
    ASSERT_TRUE(fluid->look->fluidShader.isLoaded());
    VU_DELETE(fluid);
    // The pour makes its own fluid, so the fixture's had to be deleted before its pointer is taken
    // over.
    fluid = fluidpour::pour(FLUID_MAX_PARTICLES);
    ASSERT_TRUE(fluid->look->fluidShader.isLoaded());

    VuTexture background;
    background.init(4, 4, GL_RGBA);
    // Sixteen RGBA texels of mid grey, which have to be written before the upload hands them to
    // GL.
    memset(background.getData(), 128, 4 * 4 * 4);
    background.upload();
    fluid->backgroundTexture = &background;

    VuViewport viewport;
    support::orthoView(viewport);
    VuRenderer renderer;
    support::startRenderer(renderer, viewport);
    mesh(fluid);
    fluid->render(&renderer);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();

    float top = -1.0f;
    for (int i = 0; i < fluid->count; i++)
        top = std::max(top, fluid->particles[i].pos.y);
    // Rows of the framebuffer: y = -1 at the bottom, 1 at the top.
    auto row = [](float y) { return int((y + 1.0f) * 0.5f * gfxtest::FB_SIZE); };
    // A row 0.04 above the floor lies inside the pool, while 0.06 above the highest particle
    // centre leaves room for the quads that reach past it.
    int waterRow = row(fluidpour::kFloorY + 0.04f);
    int clearRow = row(top + 0.06f);
    ASSERT_LT(waterRow, clearRow);
    int water = 0;
    for (int x = 0; x < gfxtest::FB_SIZE; x++)
    {
        gfxtest::Rgba p = gfxtest::pixelAt(fb, x, waterRow);
        // Grey seen through the water comes out with at least as much blue as red, while untouched
        // framebuffer pixels have red 0.
        water += p.r > 60 && p.b >= p.r;
        for (int y = clearRow; y < gfxtest::FB_SIZE; y++)
            ASSERT_EQ(gfxtest::pixelAt(fb, x, y).r, 0) << x << " " << y;
    }
    EXPECT_EQ(water, gfxtest::FB_SIZE);
    // background is a local and the fluid outlives it, so the pointer is cleared.
    fluid->backgroundTexture = nullptr;
}

} // namespace
