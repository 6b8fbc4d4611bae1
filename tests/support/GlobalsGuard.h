/*
 * Saves the game's globals when an object is built and writes them back when it is destroyed, so a
 * test can change them freely within one scope. Pointers are saved as addresses only: nothing is
 * cloned, owned or deleted here, while numbers, strings and the hook structs are saved by value.
 * The guard therefore has to be built before the test's first change, and what the saved pointers
 * name has to outlive it. Helpers such as setPlayArea, useSilentDevice and startLoopbackSnd write
 * to these globals without undoing it, and rely on a guard around them.
 */
#pragma once

// A guard over every game global, for the tests of any suite that set them.

#include "game/Device.h"
#include "game/Game.h"
#include "game/Globals.h"
#include "game/SceneRenderer.h"
#include "game/WallClock.h"
#include "game/threads/Workers.h"

namespace support
{
// Puts every game global back as it was: the singletons, the plain state
// start-up and play set, the grab slots, and the seams and hooks that tests
// and the game's parts fill in (scene hooks, wall clock seam, worker start,
// developer keys). A test that leaves one set
// changes what the tests after it in the same process see.
class GlobalsGuard
{
public:
    // The initialisers run in the order the fields are declared, whatever order is written here,
    // so keep the two lists alike. A new global needs a field, an initialiser and a line in the
    // destructor; the compiler reports none of these if forgotten, and a plain field without its
    // initialiser would write an indeterminate value back.
    GlobalsGuard()
        : mDevice(gDevice), mInput(gInput), mViewport(gViewport), mOriginalDevice(gOriginalDevice), mSnd(gSnd),
          mResourceManager(gResourceManager), mProgression(gProgression), mPhysWorld(gPhysWorld),
          mStaticPhysBody(gStaticPhysBody), mWorld(gWorld), mFluid(gFluid), mSmoke(gSmoke),
          mWaterSmoke(gWaterSmoke), mTruck(gTruck), mHud(gHud), mFire(gFire), mScripting(gScripting),
          mRenderer(gRenderer), mSimThread(gSimThread), mDrawThread(gDrawThread),
          mWorkerThreadCount(gWorkerThreadCount), mLoading(gLoading), mState(gState), mPaused(gPaused),
          mFrame(gFrame), mTime(gTime), mWallClockTimer(gWallClockTimer), mWallClock(gWallClock),
          mGravity(gGravity), mAspect(gAspect), mWorldMinX(gWorldMinX), mWorldMaxX(gWorldMaxX),
          mWorldMinY(gWorldMinY), mWorldMaxY(gWorldMaxY), mCropY(gCropY), mMute(gMute),
          mCurrentLevel(gCurrentLevel), mShakeTimer(gShakeTimer), mShakeAmount(gShakeAmount), mCamPoi(gCamPoi),
          mCamZoom(gCamZoom), mCamZoomAmount(gCamZoomAmount), mCamZoomTimer(gCamZoomTimer),
          mControlsEnabled(gControlsEnabled), mCanComplete(gCanComplete), mSceneHooks(gSceneHooks),
          mWallClockSeam(gWallClockSeam), mWorkerStart(gWorkerStart), mDeveloperKeys(gDeveloperKeys)
    {
        // Arrays cannot be copied in the initialiser list, so the slots are taken one by one, null
        // ones included.
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            mGrabConvex[i] = gGrabConvex[i];
            mGrabConvexJoint[i] = gGrabConvexJoint[i];
            mGrabHandle[i] = gGrabHandle[i];
        }
    }
    // Runs also when a test returns early or throws out of the guard's scope. It overwrites
    // pointers without freeing what they named: a world made by startLevelPhysics needs
    // stopLevelPhysics before this point, or its address is lost. For example, if gWorldMinX was
    // -2 when the guard was built and setGamePlayArea made it -4/3, it is -2 again afterwards.
    ~GlobalsGuard()
    {
        gDevice = mDevice;
        gInput = mInput;
        gViewport = mViewport;
        // Assigned in place, so the global keeps its address and pointers to it stay valid.
        gOriginalDevice = mOriginalDevice;
        gSnd = mSnd;
        gResourceManager = mResourceManager;
        gProgression = mProgression;
        gPhysWorld = mPhysWorld;
        gStaticPhysBody = mStaticPhysBody;
        gWorld = mWorld;
        gFluid = mFluid;
        gSmoke = mSmoke;
        gWaterSmoke = mWaterSmoke;
        gTruck = mTruck;
        gHud = mHud;
        gFire = mFire;
        gScripting = mScripting;
        gRenderer = mRenderer;
        gSimThread = mSimThread;
        gDrawThread = mDrawThread;
        // Brings back the number alone; no worker is started or ended by it.
        gWorkerThreadCount = mWorkerThreadCount;
        gLoading = mLoading;
        gState = mState;
        gPaused = mPaused;
        gFrame = mFrame;
        gTime = mTime;
        gWallClockTimer = mWallClockTimer;
        gWallClock = mWallClock;
        gGravity = mGravity;
        gAspect = mAspect;
        gWorldMinX = mWorldMinX;
        gWorldMaxX = mWorldMaxX;
        gWorldMinY = mWorldMinY;
        gWorldMaxY = mWorldMaxY;
        gCropY = mCropY;
        gMute = mMute;
        gCurrentLevel = mCurrentLevel;
        gShakeTimer = mShakeTimer;
        gShakeAmount = mShakeAmount;
        gCamPoi = mCamPoi;
        gCamZoom = mCamZoom;
        gCamZoomAmount = mCamZoomAmount;
        gCamZoomTimer = mCamZoomTimer;
        gControlsEnabled = mControlsEnabled;
        gCanComplete = mCanComplete;
        gSceneHooks = mSceneHooks;
        gWallClockSeam = mWallClockSeam;
        gWorkerStart = mWorkerStart;
        gDeveloperKeys = mDeveloperKeys;
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            gGrabConvex[i] = mGrabConvex[i];
            gGrabConvexJoint[i] = mGrabConvexJoint[i];
            gGrabHandle[i] = mGrabHandle[i];
        }
    }

    // A copy would write the same saved values back a second time at its own end, undoing changes
    // made in between.
    GlobalsGuard(GlobalsGuard const&) = delete;
    GlobalsGuard& operator=(GlobalsGuard const&) = delete;

private:
    Device* mDevice;
    VuInput* mInput;
    VuViewport* mViewport;
    // A whole Device, unlike mDevice, which is just an address.
    Device mOriginalDevice;
    Snd* mSnd;
    ResourceManager* mResourceManager;
    Progression* mProgression;
    b2World* mPhysWorld;
    b2Body* mStaticPhysBody;
    World* mWorld;
    Fluid* mFluid;
    Smoke* mSmoke;
    Smoke* mWaterSmoke;
    Truck* mTruck;
    Hud* mHud;
    Fire* mFire;
    Scripting* mScripting;
    VuRenderer* mRenderer;
    SimThread* mSimThread;
    DrawThread* mDrawThread;
    int mWorkerThreadCount;
    TexRect* mLoading;
    int mState;
    bool mPaused;
    int mFrame;
    float mTime;
    VuTimer mWallClockTimer;
    float mWallClock;
    VuVec2 mGravity;
    float mAspect;
    float mWorldMinX;
    float mWorldMaxX;
    float mWorldMinY;
    float mWorldMaxY;
    float mCropY;
    bool mMute;
    VuString mCurrentLevel;
    float mShakeTimer;
    float mShakeAmount;
    VuVec2 mCamPoi;
    bool mCamZoom;
    float mCamZoomAmount;
    float mCamZoomTimer;
    bool mControlsEnabled;
    bool mCanComplete;
    SceneHooks mSceneHooks;
    WallClockSeam mWallClockSeam;
    WorkerStartFn mWorkerStart;
    bool mDeveloperKeys;
    // Sized by the same constant as both loops, so a changed touch limit needs no edit here.
    Body* mGrabConvex[Device::MAX_TOUCHES];
    b2MouseJoint* mGrabConvexJoint[Device::MAX_TOUCHES];
    Handle* mGrabHandle[Device::MAX_TOUCHES];
};
} // namespace support
