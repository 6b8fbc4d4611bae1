// The first frame of every shipped level as a PNG, for a person to look at:
// the scene drawn with its scenery, bodies, huts, dudes, ropes, the truck
// and the starting fires. Runs only when DRIBBO_FRAMES_DIR names a folder.

#include "game/ContentFiles.h"
#include "game/ImageFixtures.h"

#include "game/SceneRenderer.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Liana.h"
#include "game/fluid/Truck.h"
#include "game/world/Handle.h"
#include "game/world/Joint.h"
#include "game/world/BodyTestSupport.h"
#include "support/PlayArea.h"
#include "support/RenderScene.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const int kWidth = 1024;
const int kHeight = 768;

// A landscape colour and depth target of the frame's size.
struct FrameTarget
{
    FrameTarget()
    {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(2, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    }
    ~FrameTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, buffers);
        glDeleteFramebuffers(1, &fbo);
    }
    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

    // The frame as a PNG, top row first.
    std::vector<unsigned char> png() const
    {
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4), rows;
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = kHeight - 1; y >= 0; y--)
            for (int x = 0; x < kWidth; x++)
                for (int c = 0; c < 3; c++)
                    rows.push_back(pixels[(size_t(y) * kWidth + x) * 4 + c]);
        return imagetest::png(kWidth, kHeight, 2, rows);
    }

    GLuint fbo = 0;
    GLuint buffers[2] = {};
    GLint bound = 0;
};

class ContentFrames : public bodytest::RenderScene
{
protected:
    void SetUp() override
    {
        char const* dir = std::getenv("DRIBBO_FRAMES_DIR");
        if (!dir || !*dir)
            GTEST_SKIP() << "DRIBBO_FRAMES_DIR not set";
        mDir = dir;
        RenderScene::SetUp();
        mStage.enter();
        mReady = true;
    }

    void initShared() override
    {
        Body::sInit();
        Joint::sInit();
        Handle::sInit();
        Hut::sInit();
        Dude::sInit();
        Liana::sInit();
    }

    void TearDown() override
    {
        if (!mReady)
            return;
        mStage.leave();
        RenderScene::TearDown();
    }

    std::string mDir;
    contentfiles::LevelStage mStage;
    bool mReady = false;
};

TEST_F(ContentFrames, WritesTheFirstFrameOfEveryLevel)
{
    FrameTarget target;
    ASSERT_TRUE(target.complete());
    VuViewport viewport;
    support::orthoView(viewport, kWidth, kHeight);
    // The game's landscape view: x over [-4/3, 4/3], y over [-1, 1].
    viewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
    gViewport = &viewport;
    gRenderer = &mRenderer;
    support::setGamePlayArea();
    gCropY = 1.0f;
    gSceneHooks = SceneHooks{};
    gState = STATE_PLAY;

    for (std::string const& name : contentfiles::levelFiles())
    {
        ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
        for (int i = 0; i < gWorld->dudes.getCount(); i++)
            gWorld->dudes[i]->setInitialPos(gWorld->dudes[i]->initialPos);

        Truck* truck = new (VU_MEM_DEFAULT) Truck;
        Fire* fire = new (VU_MEM_DEFAULT) Fire;
        gTruck = truck;
        gFire = fire;
        truck->init();
        fire->init();
        // Long enough for the truck to drive in and the fires to flare up.
        gTime = 0.0f;
        for (int frame = 0; frame < 200; frame++)
        {
            gTime += 0.016f;
            truck->update();
            if (frame >= 140)
                fire->update();
            for (int i = 0; i < gWorld->lianas.getCount(); i++)
                gWorld->lianas[i]->update();
        }
        gTime = 2.0f;
        gFluid = nullptr; // no water yet, and none to draw
        renderScene();
        gFluid = mStage.mFluid;

        std::string file = name.substr(std::string("data/worlds/").size());
        for (char& c : file)
            if (c == '/')
                c = '-';
        file = mDir + "/" + file.substr(0, file.size() - 4) + ".png";
        std::vector<unsigned char> png = target.png();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<char const*>(png.data()), png.size());

        gTruck = nullptr;
        gFire = nullptr;
        VU_DELETE(fire);
        VU_DELETE(truck);
    }
}
} // namespace
