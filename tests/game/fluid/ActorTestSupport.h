#pragma once

// A physics scene for the hut and rock tests: the body test scene with a
// sound manager on a loopback device, the shared render resources and a
// fire of its own (gFire). Every global it sets is put back afterwards.

#include "audio/VuAudioChannel.h"
#include "base/VuMemory.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/fluid/Fire.h"
#include "game/resources/Snd.h"
#include "game/world/BodyTestSupport.h"
#include "support/ClassSounds.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"

#include <gtest/gtest.h>

namespace actortest
{
class Scene : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        bodytest::Scene::SetUp();
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();
        mFire = new (VU_MEM_DEFAULT) Fire;
        gFire = mFire;
        gState = STATE_PLAY;
        gTime = 0.0f;
    }

    void TearDown() override
    {
        // Objects of the level go before the fire and the sounds they use.
        gWorld->clear();
        VU_DELETE(mFire);
        gFire = nullptr;
        bodytest::Scene::TearDown();
        mResources.stop();
        // The rock's and the hut's sounds are mSnd's, which goes with the
        // fixture.
        support::forgetClassSounds();
    }

    // A free burning point placed by hand.
    FirePoint& flame(VuVec2 const& pos, float intensity = 1.0f)
    {
        FirePoint& p = mFire->points[mFire->pointCount++];
        p.pos = pos;
        p.normal = VuVec2(0.0f, 1.0f);
        p.intensity = intensity;
        p.body = nullptr;
        return p;
    }

    // How many of the sound manager's channels play a one-shot sound (the
    // fire's loops do not count).
    int playingChannels()
    {
        int n = 0;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        {
            VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
            if (c->isPlaying() && !c->isLooping())
                n++;
        }
        return n;
    }

    Snd mSnd;
    support::SharedResources mResources;
    Fire* mFire = nullptr;
};
} // namespace actortest
