#pragma once

// Helpers shared by the game tests: a scratch folder that a device maps data
// names into, a print stream that collects the log, and a guard that puts
// every game global back as it was.

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "game/Device.h"
#include "game/Globals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gametest
{
    // A fresh folder under /tmp, removed again at destruction.
    class ScratchDir
    {
    public:
        ScratchDir()
        {
            char pattern[] = "/tmp/dribbo-game-XXXXXX";
            if (mkdtemp(pattern))
                mPath = pattern;
        }
        ~ScratchDir()
        {
            if (!mPath.empty())
            {
                std::string command = "rm -rf '" + mPath + "'";
                if (system(command.c_str()) != 0)
                    ADD_FAILURE() << "could not remove " << mPath;
            }
        }
        std::string const& path() const { return mPath; }
        std::string file(std::string const& name) const { return mPath + "/" + name; }

        // Writes bytes to name (a relative path whose folders are made first).
        std::string write(std::string const& name, std::vector<unsigned char> const& bytes) const
        {
            std::string full = file(name);
            std::string dir = full.substr(0, full.rfind('/'));
            std::string command = "mkdir -p '" + dir + "'";
            if (system(command.c_str()) != 0)
                ADD_FAILURE() << "could not make " << dir;
            FILE* f = fopen(full.c_str(), "wb");
            if (!f)
            {
                ADD_FAILURE() << "could not write " << full;
                return full;
            }
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            return full;
        }
        std::string write(std::string const& name, std::string const& text) const
        {
            return write(name, std::vector<unsigned char>(text.begin(), text.end()));
        }

        std::vector<unsigned char> read(std::string const& name) const
        {
            std::vector<unsigned char> bytes;
            FILE* f = fopen(file(name).c_str(), "rb");
            if (!f)
                return bytes;
            int c;
            while ((c = fgetc(f)) != EOF)
                bytes.push_back((unsigned char)c);
            fclose(f);
            return bytes;
        }

    private:
        std::string mPath;
    };

    // A device whose data folder and home folder are given folders.
    class FolderDevice : public Device
    {
    public:
        FolderDevice(std::string const& root, std::string const& home) : mRoot(root), mHome(home) {}
        VuString getPath(VuString const& name) override { return VuString((mRoot + "/").c_str()) + name; }
        VuString getHomeDir() override { return VuString(mHome.c_str()); }

        std::string mRoot;
        std::string mHome;
    };

    // Collects every printed line while it lives.
    class LogCapture : public VuDebugStream
    {
    public:
        LogCapture() : mPrevious(VuDebug::getPrintStream()) { VuDebug::setPrintStream(this); }
        ~LogCapture() override { VuDebug::setPrintStream(mPrevious); }
        void print(char const* text) override { mLines.push_back(text); }
        std::string all() const
        {
            std::string s;
            for (std::string const& line : mLines)
                s += line;
            return s;
        }
        std::vector<std::string> mLines;

    private:
        VuDebugStream* mPrevious;
    };

    // Puts every game global back as it was: the singletons, the plain state
    // start-up and play set, and the grab slots. A test that leaves one set
    // changes what the tests after it in the same process see.
    class GlobalsGuard
    {
    public:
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
              mControlsEnabled(gControlsEnabled), mCanComplete(gCanComplete)
        {
            for (int i = 0; i < Device::MAX_TOUCHES; i++)
            {
                mGrabConvex[i] = gGrabConvex[i];
                mGrabConvexJoint[i] = gGrabConvexJoint[i];
                mGrabHandle[i] = gGrabHandle[i];
            }
        }
        ~GlobalsGuard()
        {
            gDevice = mDevice;
            gInput = mInput;
            gViewport = mViewport;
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
            for (int i = 0; i < Device::MAX_TOUCHES; i++)
            {
                gGrabConvex[i] = mGrabConvex[i];
                gGrabConvexJoint[i] = mGrabConvexJoint[i];
                gGrabHandle[i] = mGrabHandle[i];
            }
        }

        GlobalsGuard(GlobalsGuard const&) = delete;
        GlobalsGuard& operator=(GlobalsGuard const&) = delete;

    private:
        Device* mDevice;
        VuInput* mInput;
        VuViewport* mViewport;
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
        Body* mGrabConvex[Device::MAX_TOUCHES];
        b2MouseJoint* mGrabConvexJoint[Device::MAX_TOUCHES];
        Handle* mGrabHandle[Device::MAX_TOUCHES];
    };
} // namespace gametest
