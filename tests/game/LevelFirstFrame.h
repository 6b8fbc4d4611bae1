#pragma once

// A shipped level as its first frame of play shows it: the scene drawn with
// its scenery, bodies, huts, dudes, ropes, the truck once it has driven in
// and the starting fires once they have flared up, onto a landscape target
// of the tablet's shape. The content tests that look at levels draw them
// with it.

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

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace contentfiles
{
class LevelFirstFrame : public bodytest::RenderScene
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        RenderScene::SetUp();
        if (HasFatalFailure())
            return;
        mStage.enter();
        mReady = true;
        // A landscape colour and depth target of the frame's size.
        mTarget = std::make_unique<support::OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(mTarget->complete());
        support::orthoView(mLandscape, kWidth, kHeight);
        // The game's landscape view: x over [-4/3, 4/3], y over [-1, 1].
        mLandscape.scale(VuVec3(0.75f, 1.0f, 1.0f));
        gViewport = &mLandscape;
        gRenderer = &mRenderer;
        support::setGamePlayArea();
        gCropY = 1.0f;
        gSceneHooks = SceneHooks{};
        gState = STATE_PLAY;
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
        mTarget.reset();
        if (!mReady)
            return;
        endLevel();
        mStage.leave();
        RenderScene::TearDown();
    }

    // Loads the level and runs its first frames: the truck drives in and the
    // fires flare up. False when the level cannot be read.
    bool startLevel(std::string const& name)
    {
        endLevel();
        if (!LevelStage::load(name))
            return false;
        // The same flames whatever ran before.
        srand(1);
        for (int i = 0; i < gWorld->dudes.getCount(); i++)
            gWorld->dudes[i]->setInitialPos(gWorld->dudes[i]->initialPos);

        mTruck = new (VU_MEM_DEFAULT) Truck;
        mFire = new (VU_MEM_DEFAULT) Fire;
        gTruck = mTruck;
        gFire = mFire;
        mTruck->init();
        mFire->init();
        // Long enough for the truck to drive in and the fires to flare up.
        gTime = 0.0f;
        for (int frame = 0; frame < 200; frame++)
        {
            gTime += 0.016f;
            mTruck->update();
            if (frame >= 140)
                mFire->update();
            for (int i = 0; i < gWorld->lianas.getCount(); i++)
                gWorld->lianas[i]->update();
        }
        gTime = 2.0f;
        return true;
    }

    // The frame of the level started last (RGBA, bottom row first), with or
    // without its fire.
    std::vector<unsigned char> drawFrame(bool withFire = true)
    {
        gFluid = nullptr; // no water yet, and none to draw
        gFire = withFire ? mFire : nullptr;
        renderScene();
        gFire = mFire;
        gFluid = mStage.mFluid;
        return mTarget->read();
    }

    // The frame pixel of a world point, x from the left and y from the
    // bottom, as the landscape view puts it.
    static void pixelOf(VuVec2 w, int& x, int& y)
    {
        x = int((w.x * 0.75f + 1.0f) * 0.5f * kWidth);
        y = int((w.y + 1.0f) * 0.5f * kHeight);
    }

    void endLevel()
    {
        gTruck = nullptr;
        gFire = nullptr;
        if (mFire)
            VU_DELETE(mFire);
        if (mTruck)
            VU_DELETE(mTruck);
        mFire = nullptr;
        mTruck = nullptr;
    }

    LevelStage mStage;
    bool mReady = false;
    std::unique_ptr<support::OffscreenTarget> mTarget;
    VuViewport mLandscape;
    Truck* mTruck = nullptr;
    Fire* mFire = nullptr;
};
} // namespace contentfiles
