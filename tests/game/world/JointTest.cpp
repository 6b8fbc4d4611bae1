/*
 * Checks the hinge between two bodies and the looping creak that goes with it. hinge() creates a
 * Joint through gWorld, which makes a revolute joint in gPhysWorld and, when exactly one end can
 * move, takes an audio channel from mSnd. Joint::update() then sets pitch and volume from the spin
 * and gives the channel up if both ends have become dynamic. The channels are a limited stock
 * shared with the music, so the tests follow the acquired count as well as the joint's own
 * pointer.
 */
#include "game/world/Joint.h"

#include "audio/VuAudioChannel.h"
#include "game/GameState.h"
#include "game/resources/Snd.h"
#include "game/world/BodyTestSupport.h"
#include "support/ClassSounds.h"
#include "support/SoundScene.h"

#include <cmath>
#include <vector>

namespace
{
class JointTest : public bodytest::Scene
{
protected:
    // The audio has to run before Joint::sInit(), which leaves the creak in the static
    // Joint::sSnd. The state is set to play because update() keeps the volume at zero in the other
    // states tested.
    void SetUp() override
    {
        Scene::SetUp();
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        Joint::sInit();
        gState = STATE_PLAY;
    }

    void TearDown() override
    {
        // The joints give their channels back before the audio goes.
        Scene::TearDown();
        support::forgetClassSounds();
    }

    Body* body(char const* dynamic)
    {
        return makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "dynamic", dynamic } });
    }

    // A null a stands for the ground. The anchor is each body's own origin.
    Joint* hinge(Body* a, Body* b)
    {
        Joint* j = gWorld->createJoint();
        j->initRevolute(a, b, VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
        return j;
    }

    Snd mSnd;
};
} // namespace

TEST_F(JointTest, RevoluteJointHingesTheTwoBodies)
{
    ASSERT_NE(Joint::sSnd, nullptr);
    Body* lid = makeBox(0.0f, -0.05f, 1.0f, 0.05f, { { "dynamic", "1" } });
    Joint* j = gWorld->createJoint();
    // The first point is the anchor on the ground, the second is in the lid's own coordinates: its
    // left end, so its whole length hangs to one side.
    j->initRevolute(nullptr, lid, VuVec2(0.0f, 0.5f), VuVec2(0.0f, 0.0f));
    ASSERT_EQ(gPhysWorld->GetJointCount(), 1);
    b2Joint* pj = gPhysWorld->GetJointList();
    EXPECT_EQ(pj->GetType(), e_revoluteJoint);
    EXPECT_EQ(pj->GetBodyA(), gStaticPhysBody);
    EXPECT_EQ(pj->GetBodyB(), lid->physBody);
    EXPECT_EQ(pj->GetUserData().pointer, uintptr_t(j));
    EXPECT_FALSE(pj->GetCollideConnected());
    b2RevoluteJoint* rj = static_cast<b2RevoluteJoint*>(pj);
    EXPECT_FALSE(rj->IsLimitEnabled());
    EXPECT_FALSE(rj->IsMotorEnabled());
    EXPECT_FLOAT_EQ(rj->GetReferenceAngle(), 0.0f);

    // The lid swings about the hinge: its origin stays at the anchor.
    for (int i = 0; i < 40; i++)
    {
        // Forty steps of 0.024 are 0.96 seconds of swinging.
        gPhysWorld->Step(0.024f, 8, 3);
        lid->tick();
        j->update();
    }
    EXPECT_NEAR(lid->pos.x, 0.0f, 0.01f);
    EXPECT_NEAR(lid->pos.y, 0.5f, 0.01f);
    // The lid's weight lies to the right of the hinge, so it falls clockwise and the angle goes
    // negative.
    EXPECT_LT(lid->angle, -0.3f);
    // It was swinging: the creak was heard.
    ASSERT_NE(j->channel, nullptr);
    EXPECT_GT(j->channel->getPitch(), 0.8f);
}

TEST_F(JointTest, OnlyAHingeWithOneMovingEndCreaks)
{
    struct Case
    {
        char const* a; // null: the ground
        char const* b;
        bool creaks;
    };
    // The ground and "0" rest, while "1" and "2" both count as moving. A creak needs one end of
    // each sort.
    Case const cases[] = {
        { nullptr, "1", true }, { "0", "1", true },  { "2", "0", true },   { nullptr, "2", true },
        { "0", "0", false },    { "1", "2", false }, { "1", "1", false }, { nullptr, "0", false },
    };
    for (Case const& c : cases)
    {
        Joint* j = hinge(c.a ? body(c.a) : nullptr, body(c.b));
        EXPECT_EQ(j->channel != nullptr, c.creaks) << (c.a ? c.a : "ground") << " " << c.b;
        if (j->channel)
        {
            EXPECT_TRUE(j->channel->isLooping());
            EXPECT_TRUE(j->channel->isPlaying());
            EXPECT_EQ(j->channel->getBuffer(), Joint::sSnd);
            // The loop starts at once but silent; update() raises the volume later.
            EXPECT_FLOAT_EQ(j->channel->getVolume(), 0.0f);
        }
        gWorld->destroyJoint(j);
    }
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), 1); // the music channel only
}

TEST_F(JointTest, CreakFollowsTheSpinWhilePlaying)
{
    struct Case
    {
        float w;
        float pitch;
        float volume;
    };
    // Up to a spin of 1 the pitch is 0.8 + 0.4 * |w| and the volume 0.7 * |w|: 0.5 gives 1.0 and
    // 0.35. Beyond that both hold, so 3 sounds like 1. NaN counts as rest.
    Case const cases[] = {
        { 0.0f, 0.8f, 0.0f }, { 0.5f, 1.0f, 0.35f }, { -0.5f, 1.0f, 0.35f }, { 1.0f, 1.2f, 0.7f },
        { 3.0f, 1.2f, 0.7f }, { NAN, 0.8f, 0.0f },
    };
    Body* wheel = body("1");
    Joint* j = hinge(nullptr, wheel);
    ASSERT_NE(j->channel, nullptr);
    for (int state : { int(STATE_PLAY), int(STATE_PAUSE), int(STATE_MENU) })
    {
        gState = state;
        for (Case const& c : cases)
        {
            wheel->physBody->SetAngularVelocity(c.w);
            j->update();
            EXPECT_NEAR(j->channel->getPitch(), c.pitch, 1e-5f) << c.w;
            // Outside play every creak is silent.
            EXPECT_NEAR(j->channel->getVolume(), state == STATE_PLAY ? c.volume : 0.0f, 1e-5f) << c.w;
        }
    }
}

TEST_F(JointTest, BothEndsMovingGivesTheCreakUpUntilTheNextConnect)
{
    Body* post = body("0");
    Body* arm = body("1");
    Joint* j = hinge(post, arm);
    ASSERT_NE(j->channel, nullptr);
    int acquired = mSnd.audio.getAcquiredCount();

    // A script turns the resting end dynamic.
    post->physBody->SetType(b2_dynamicBody);
    j->update();
    EXPECT_EQ(j->channel, nullptr);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquired - 1);
    j->update();

    // The level reset: bodies rebuilt (the physics joint goes with them),
    // the joint disconnected and connected again.
    post->loadFromProperties();
    arm->loadFromProperties();
    // Box2D destroys a body's joints along with the body, so disconnect() below runs when the
    // physics joint is already gone. The post is static again after the reload, which is why
    // connect() takes a channel once more.
    EXPECT_EQ(gPhysWorld->GetJointCount(), 0);
    j->disconnect();
    j->connect();
    EXPECT_NE(j->channel, nullptr);
    EXPECT_EQ(gPhysWorld->GetJointCount(), 1);

    // A ground hinge never gives its creak up.
    Joint* g = hinge(nullptr, body("1"));
    g->update();
    EXPECT_NE(g->channel, nullptr);
}

TEST_F(JointTest, WithoutAFreeChannelTheJointIsSilent)
{
    std::vector<VuAudioChannel*> taken;
    while (VuAudioChannel* c = mSnd.audio.acquireChannel())
        taken.push_back(c);
    // With every channel taken the hinge itself is still made; only the sound is left out, and
    // update() has to cope with the null channel.
    Joint* j = hinge(nullptr, body("1"));
    EXPECT_EQ(j->channel, nullptr);
    EXPECT_EQ(gPhysWorld->GetJointCount(), 1);
    j->update();
    for (VuAudioChannel* c : taken)
        mSnd.audio.releaseChannel(c);

    // Destroying a creaking joint hands its channel back.
    Joint* k = hinge(nullptr, body("1"));
    ASSERT_NE(k->channel, nullptr);
    int acquired = mSnd.audio.getAcquiredCount();
    gWorld->destroyJoint(k);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquired - 1);
}

TEST_F(JointTest, JointToABodyWithoutPhysicsIsLoggedNotCreated)
{
    // createBody() alone leaves the body without a physics body until its properties are loaded.
    // The Joint object exists all the same, so update() must cope with having no physics joint.
    Body* unbuilt = gWorld->createBody();
    gametest::LogCapture log;
    Joint* j = hinge(nullptr, unbuilt);
    EXPECT_EQ(gPhysWorld->GetJointCount(), 0);
    EXPECT_NE(log.all().find("Joint without two physics bodies"), std::string::npos);
    j->update();
}
