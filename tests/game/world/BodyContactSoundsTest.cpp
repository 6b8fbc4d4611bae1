/*
 * Checks that contacts between bodies become impact and rubbing sounds, played on a loopback
 * device. The material names choose an impact set, the contact listener gathers approach and
 * sliding speeds into static amounts, and ContactSounds::update turns those amounts into channel
 * volumes and clears them. Some tests hand a contact to the listener directly, one goes through a
 * physics step, and others write the amounts themselves. Because the amounts, timer and fade are
 * static, the fixture resets them before each test. One call of update counts as one frame
 * throughout.
 */
#include "game/world/ContactSounds.h"

#include "audio/VuAudioChannel.h"
#include "game/resources/Snd.h"
#include "game/world/BodyTestSupport.h"
#include "support/ClassSounds.h"
#include "support/SoundScene.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{
// The scene with a sound manager on a loopback device and the generated
// contact sounds of the checkout.
class BodyContactSoundsTest : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        Scene::SetUp();
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        ContactSounds::init();
        // These statics outlive a test, so a cooldown or fade left by the previous one would
        // change the first update here.
        ContactSounds::sHitTimer = 0.0f;
        ContactSounds::sRubFade = 0.0f;
        ContactSounds::sHitSound = 0;
        ContactSounds::sHitAmount = 0.0f;
        ContactSounds::sRubAmount = 0.0f;
        gPhysWorld->SetContactListener(&gContactListener);
    }

    void TearDown() override
    {
        // This runs before the scene is torn down, while mSnd, a member of the fixture, still
        // exists.
        support::forgetClassSounds();
        Scene::TearDown();
    }

    // The pool channels now playing one of the impact sounds.
    int impactsPlaying(VuAudioBuffer const** which = nullptr)
    {
        int n = 0;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        {
            VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
            if (!c->isPlaying())
                continue;
            for (VuAudioBuffer* b : ContactSounds::sHitBuffers)
            {
                // Slots without a buffer are skipped, since a null slot would otherwise match a
                // channel that has no buffer.
                if (b && c->getBuffer() == b)
                {
                    n++;
                    if (which)
                        *which = b;
                }
            }
        }
        return n;
    }

    // A touching contact between a resting box of one material and a box
    // of another lying on it, after one step without gravity.
    b2Contact* touching(char const* lower, char const* upper)
    {
        addMaterial("Steel", 7.0f, 0.3f, 0.0f);
        gPhysWorld->SetGravity(b2Vec2(0.0f, 0.0f));
        makeBox(-1.0f, -0.5f, 1.0f, 0.0f, { { "material", lower } });
        // The upper box starts 0.001 below the top of the lower one at y = 0, so the two overlap
        // and the step finds a touching contact. Without gravity the step adds no falling speed of
        // its own.
        mUpper = makeBox(-0.1f, -0.001f, 0.1f, 0.2f, { { "material", upper }, { "dynamic", "1" } });
        gPhysWorld->Step(0.024f, 8, 3);
        for (b2Contact* c = gPhysWorld->GetContactList(); c; c = c->GetNext())
            if (c->IsTouching())
                return c;
        // Callers must check for null before they use the contact.
        return nullptr;
    }

    void reportWith(b2Contact* contact, b2Vec2 upperVelocity)
    {
        // Calling the listener by hand, with no step, keeps the solver from altering the velocity
        // under test. With the spin at zero, every contact point of the box moves at exactly this
        // velocity.
        mUpper->physBody->SetLinearVelocity(upperVelocity);
        mUpper->physBody->SetAngularVelocity(0.0f);
        gContactListener.PreSolve(contact, contact->GetManifold());
    }

    Snd mSnd;
    // Set by touching, which therefore has to run before reportWith.
    Body* mUpper = nullptr;
};
} // namespace

TEST_F(BodyContactSoundsTest, EveryGeneratedSoundLoadsAndTheRubLoopRunsSilently)
{
    for (VuAudioBuffer* b : ContactSounds::sHitBuffers)
        EXPECT_NE(b, nullptr);
    ASSERT_NE(ContactSounds::sRubBuffer, nullptr);
    VuAudioChannel* rub = ContactSounds::sRubChannel;
    ASSERT_NE(rub, nullptr);
    EXPECT_TRUE(rub->isLooping());
    EXPECT_TRUE(rub->isPlaying());
    EXPECT_EQ(rub->getBuffer(), ContactSounds::sRubBuffer);
    // The loop is started once and kept running at volume zero; rubbing only raises its volume.
    EXPECT_FLOAT_EQ(rub->getVolume(), 0.0f);
}

TEST_F(BodyContactSoundsTest, MaterialNamesChooseTheImpactSet)
{
    struct Case
    {
        char const* a;
        char const* b;
        int set;
    };
    // Words are found inside a name whatever their case, and the higher set wins when several
    // match: wood (2) with ICE (3) gives 3, and "steelwood" alone holds both words and gives 4.
    // Names without a known word give 0.
    Case const cases[] = {
        { "Steel", "wood", 4 }, { "Stone", "grass", 1 }, { "grass", "mud", 0 }, { "dark WOOD", "stone", 2 },
        { "wood", "ICE", 3 },   { "", "", 0 },           { "steelwood", "x", 4 },
    };
    for (Case const& c : cases)
        EXPECT_EQ(ContactSounds::chooseSet(c.a, c.b), c.set) << c.a << " + " << c.b;
}

// The generated set table read as a new material's maker would: every set's
// word, in either name and in any case, picks that set, so no set's word
// holds a later set's (a later "one" would take "stone" from its set).
TEST_F(BodyContactSoundsTest, EverySetsWordPicksItsOwnSet)
{
    struct Row
    {
        int set;
        char const* word;
    };
    // The rows are expanded from the same macro list that defines the sets, so a newly added set
    // is tested without editing this table.
    Row const rows[] = {
#define ROW(ID, file, word) { ContactSounds::SET_##ID, word },
        CONTACT_SOUND_SETS(ROW)
#undef ROW
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == ContactSounds::SET_COUNT, "one row a set");
    for (Row const& row : rows)
    {
        // A set without a word cannot be picked by name, so there is nothing to look up.
        if (!row.word)
            continue;
        std::string upper(row.word);
        for (char& c : upper)
            c = char(toupper(c));
        EXPECT_EQ(ContactSounds::chooseSet(VuString("old ") + row.word, "grass"), row.set) << row.word;
        EXPECT_EQ(ContactSounds::chooseSet("mud", upper.c_str()), row.set) << row.word;
    }
}

TEST_F(BodyContactSoundsTest, ContactsGatherApproachAndSlidingSpeeds)
{
    b2Contact* contact = touching("Steel", "wood");
    ASSERT_NE(contact, nullptr);
    // The step inside touching already ran the listener, so whatever it gathered is cleared first.
    ContactSounds::sHitAmount = 0.0f;
    ContactSounds::sRubAmount = 0.0f;
    ContactSounds::sHitSound = 0;

    // The amounts are not cleared between reports, so the cases that must leave zero come before
    // the one that counts. An approach at 0.15 is too slow to be heard, while 0.5 is taken at its
    // full speed.
    reportWith(contact, b2Vec2(0.0f, -0.15f));
    EXPECT_FLOAT_EQ(ContactSounds::sHitAmount, 0.0f);
    EXPECT_EQ(ContactSounds::sHitSound, 4); // set whatever the speed
    reportWith(contact, b2Vec2(0.0f, 0.5f)); // parting
    EXPECT_FLOAT_EQ(ContactSounds::sHitAmount, 0.0f);
    reportWith(contact, b2Vec2(0.0f, -0.5f));
    EXPECT_NEAR(ContactSounds::sHitAmount, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(ContactSounds::sRubAmount, 0.0f);

    // Sliding has a lower limit too: 0.3 adds nothing and 1.0 counts in full, whichever way the
    // box moves. The impact amount of 0.5 stays in place for the update below.
    reportWith(contact, b2Vec2(0.3f, 0.0f));
    EXPECT_FLOAT_EQ(ContactSounds::sRubAmount, 0.0f);
    reportWith(contact, b2Vec2(-1.0f, 0.0f));
    EXPECT_NEAR(ContactSounds::sRubAmount, 1.0f, 1e-5f);

    // The next render plays one impact of the steel set at half the speed.
    ContactSounds::sRubAmount = 0.0f;
    ContactSounds::update();
    VuAudioBuffer const* played = nullptr;
    EXPECT_EQ(impactsPlaying(&played), 1);
    // Each set has three consecutive buffers, so set 4 begins at 4 * 3 = 12 and ends at 14.
    bool steelSet = played == ContactSounds::sHitBuffers[12] || played == ContactSounds::sHitBuffers[13] ||
                    played == ContactSounds::sHitBuffers[14];
    EXPECT_TRUE(steelSet);
    for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
    {
        VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
        if (c->getBuffer() == played && c->isPlaying())
        {
            // An approach speed of 0.5 times one half gives 0.25.
            EXPECT_FLOAT_EQ(c->getVolume(), 0.25f);
        }
    }
    EXPECT_EQ(ContactSounds::sHitAmount, 0.0f);
}

TEST_F(BodyContactSoundsTest, ContactsArriveThroughTheStep)
{
    addMaterial("grass", 1.0f, 0.5f, 0.0f);
    b2Contact* contact = touching("Stone", "grass");
    ASSERT_NE(contact, nullptr);
    // The step inside touching may already have chosen set 1, so the reset makes sure the next
    // step is what sets it.
    ContactSounds::sHitSound = 0;
    mUpper->physBody->SetLinearVelocity(b2Vec2(0.0f, -1.0f));
    gPhysWorld->Step(0.024f, 8, 3);
    EXPECT_EQ(ContactSounds::sHitSound, 1);
    EXPECT_GT(ContactSounds::sHitAmount, 0.2f);
}

TEST_F(BodyContactSoundsTest, ImpactsStartAtMostEvery13Frames)
{
    // This update is frame 0, and the cooldown is counted from it.
    ContactSounds::sHitAmount = 4.0f;
    ContactSounds::update();
    ASSERT_EQ(impactsPlaying(), 1);
    // Silencing the first impact lets the later counts see only newly started ones.
    for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        mSnd.audio.getPoolChannel(i)->stop();

    // Five frames later: dropped.
    for (int frame = 1; frame < 5; frame++)
        ContactSounds::update();
    ContactSounds::sHitAmount = 0.5f;
    ContactSounds::update();
    EXPECT_EQ(impactsPlaying(), 0);
    // A dropped impact is thrown away, not kept until the cooldown ends. Nor does it restart the
    // cooldown: frame 13 is only 8 frames after this one, yet its impact is heard.
    EXPECT_EQ(ContactSounds::sHitAmount, 0.0f);

    // Thirteen frames after the first, the next one is heard.
    for (int frame = 6; frame < 13; frame++)
        ContactSounds::update();
    ContactSounds::sHitAmount = 0.5f;
    ContactSounds::update();
    EXPECT_EQ(impactsPlaying(), 1);
}

TEST_F(BodyContactSoundsTest, RubLevelRisesSlowlyFallsFastAndIsCapped)
{
    VuAudioChannel* rub = ContactSounds::sRubChannel;
    ASSERT_NE(rub, nullptr);
    for (int frame = 0; frame < 10; frame++)
    {
        // The amount has to be written again every frame because update consumes it.
        ContactSounds::sRubAmount = 1.0f;
        ContactSounds::update();
        EXPECT_NEAR(ContactSounds::sRubFade, 0.1f * (frame + 1), 1e-5f);
    }
    EXPECT_NEAR(rub->getVolume(), 0.6f, 1e-5f);

    for (int frame = 0; frame < 20; frame++)
    {
        ContactSounds::sRubAmount = 2.5f;
        ContactSounds::update();
    }
    // A level of 1.0 gave a volume of 0.6, so a steady level of 2.5 would go past 1.0 at that
    // rate; the volume stops at 0.8 instead.
    EXPECT_NEAR(rub->getVolume(), 0.8f, 1e-5f);

    // Nothing sliding: down by at most 1 a frame.
    float before = ContactSounds::sRubFade;
    ContactSounds::update();
    EXPECT_NEAR(ContactSounds::sRubFade, before - 1.0f, 1e-5f);
    // Two more frames bring the level to exactly zero, and it does not go below.
    ContactSounds::update();
    ContactSounds::update();
    EXPECT_NEAR(ContactSounds::sRubFade, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rub->getVolume(), 0.0f);
}

TEST_F(BodyContactSoundsTest, WithoutASoundManagerNothingLoadsAndNothingBreaks)
{
    // SetUp has already loaded everything, so the pointers are emptied to look like a start
    // without sound.
    memset(ContactSounds::sHitBuffers, 0, sizeof(ContactSounds::sHitBuffers));
    ContactSounds::sRubChannel = nullptr;
    gSnd = nullptr;
    gametest::LogCapture log;
    ContactSounds::init();
    EXPECT_NE(log.all().find("contact sounds are off"), std::string::npos);
    EXPECT_EQ(ContactSounds::sRubChannel, nullptr);
    ContactSounds::sHitAmount = 1.0f;
    ContactSounds::sRubAmount = 1.0f;
    ContactSounds::update();
    // The amount is consumed even when nothing can play it, so old impacts do not pile up.
    EXPECT_EQ(ContactSounds::sHitAmount, 0.0f);
}
