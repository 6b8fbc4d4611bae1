// The first frame of every shipped level as a PNG, for a person to look at:
// the scene drawn with its scenery, bodies, huts, dudes, ropes, the truck
// and the starting fires. Runs only when DRIBBO_FRAMES_DIR names a folder.

#include "game/ContentFiles.h"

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
#include "support/OffscreenTarget.h"
#include "support/PlayArea.h"
#include "support/RenderScene.h"
#include "support/ScreenPicture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kWidth = 1024;
const int kHeight = 768;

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
    // A landscape colour and depth target of the frame's size.
    support::OffscreenTarget target(kWidth, kHeight);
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
        EXPECT_TRUE(support::writeScreenPicture(file, target.read(), kWidth, kHeight)) << file;

        gTruck = nullptr;
        gFire = nullptr;
        VU_DELETE(fire);
        VU_DELETE(truck);
    }
}
} // namespace
