/*
 * Turns physics contacts into impact and rubbing sounds. The listener adds approach and sliding
 * speeds to shared static sums while the physics steps, and update spends those sums on sounds and
 * clears them. The sums therefore cover every step since the last update. The buffers and the rub
 * channel stay null until init has run with a sound manager present.
 */
#include "game/world/ContactSounds.h"

#include "audio/VuAudio.h"
#include "audio/VuAudioChannel.h"
#include "base/VuRnd.h"
#include "game/FixedStep.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"
#include "game/world/Body.h"
#include "game/world/Convex.h"
#include "game/world/Material.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <cmath>

ContactListener gContactListener;

VuAudioBuffer* ContactSounds::sHitBuffers[SET_COUNT * SOUNDS_PER_SET] = {};
VuAudioBuffer* ContactSounds::sRubBuffer = nullptr;
VuAudioChannel* ContactSounds::sRubChannel = nullptr;
float ContactSounds::sHitTimer = 0.0f;
float ContactSounds::sRubFade = 0.0f;
int32_t ContactSounds::sHitSound = 0;
float ContactSounds::sHitAmount = 0.0f;
float ContactSounds::sRubAmount = 0.0f;

namespace
{
struct ImpactSet
{
    char const* prefix; // the files are the prefix, n and ".ogg"
    char const* word;   // in a material's name, picks the set; null for set 0
};

constexpr ImpactSet sSets[ContactSounds::SET_COUNT] = {
#define CONTACT_SOUND_SET_ROW(ID, file, word) {"data/snd/hit-" file "-", word},
    CONTACT_SOUND_SETS(CONTACT_SOUND_SET_ROW)
#undef CONTACT_SOUND_SET_ROW
};

// chooseSet tries every word but set 0's, which is what none of them picks.
constexpr bool onlySetZeroHasNoWord()
{
    for (int set = 0; set < ContactSounds::SET_COUNT; set++)
    {
        if ((sSets[set].word == nullptr) != (set == 0))
            return false;
    }
    return true;
}
static_assert(onlySetZeroHasNoWord(), "set 0, and only it, has no word in ContactSoundSets.h");
} // namespace

static float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void ContactSounds::init()
{
    if (!gSnd)
    {
        // Sounds are decoded into the sound manager's audio.
        gameLog("No sound manager, contact sounds are off");
        return;
    }
    for (int n = 0; n < SOUNDS_PER_SET; n++)
        for (int set = 0; set < SET_COUNT; set++)
            sHitBuffers[set * SOUNDS_PER_SET + n] = loadSound(getPath(VuString(sSets[set].prefix) + n + ".ogg"));
    sRubBuffer = loadSound(getPath("data/snd/rub.ogg"));

    sRubChannel = startSilentLoop(sRubBuffer);
}

void ContactSounds::update()
{
    // The timer keeps falling through quiet frames, so the first hit after a pause sounds at once.
    sHitTimer -= FIXED_STEP;
    if (sHitAmount > 0.0f && sHitTimer < 0.0f)
    {
        // rand()'s largest values give SOUNDS_PER_SET itself.
        int n = VuRnd(0, SOUNDS_PER_SET);
        if (n > SOUNDS_PER_SET - 1)
            n = SOUNDS_PER_SET - 1;
        int set = sHitSound >= 0 && sHitSound < SET_COUNT ? sHitSound : 0;
        // Volume is half the summed approach speed: a sum of 1 gives 0.5, and 2 or more gives full
        // volume.
        if (gSnd)
            gSnd->audio.play(sHitBuffers[set * SOUNDS_PER_SET + n], fminf(0.5f * sHitAmount, 1.0f), 1.0f);
        sHitTimer = 0.2f;
    }

    // The level rises by at most 0.1 per call but falls by up to 1. It is not capped itself, only
    // the volume is: from 5 with no sliding it goes 4, 3, 2, 1, and the volume stays at 0.8 until
    // the level reaches 1, which gives 0.6.
    sRubFade += clampf(sRubAmount - sRubFade, -1.0f, 0.1f);
    if (sRubChannel)
        sRubChannel->setVolume(clampf(0.6f * sRubFade, 0.0f, 0.8f));

    // Cleared even when nothing was played, so hits during the 0.2 s wait are dropped rather than
    // saved up.
    sHitAmount = 0.0f;
    sRubAmount = 0.0f;
}

int32_t ContactSounds::chooseSet(VuString const& a, VuString const& b)
{
    // Counting down lets the later set win: stone against ice gives 3. The loop stops before set
    // 0, whose word is null.
    for (int set = SET_COUNT - 1; set > 0; set--)
    {
        if (a.contains(sSets[set].word, false) || b.contains(sSets[set].word, false))
            return set;
    }
    return 0;
}

static VuString const& materialName(b2Fixture* fixture)
{
    // Static because the function returns a reference, which must outlive the call.
    static const VuString sNone;
    Convex* convex = reinterpret_cast<Convex*>(fixture->GetUserData().pointer);
    if (convex && convex->body && convex->body->material)
        return convex->body->material->name;
    return sNone;
}

void ContactListener::PreSolve(b2Contact* contact, b2Manifold const*)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();

    b2WorldManifold world;
    world.Initialize(contact->GetManifold(), ba->GetTransform(), fa->GetShape()->m_radius, bb->GetTransform(),
                     fb->GetShape()->m_radius);

    // The last contact of a step picks the set of the next impact.
    ContactSounds::sHitSound = ContactSounds::chooseSet(materialName(fa), materialName(fb));

    // The world manifold's first point is filled in only when the contact has one.
    if (contact->GetManifold()->pointCount < 1)
        return;
    b2Vec2 n = world.normal;
    b2Vec2 p = world.points[0];
    b2Vec2 va = ba->GetLinearVelocityFromWorldPoint(p);
    b2Vec2 vb = bb->GetLinearVelocityFromWorldPoint(p);
    b2Vec2 dv = va - vb;

    // The normal points from A to B, so a positive value means the bodies are closing in, and
    // separating ones add nothing.
    float vn = b2Dot(dv, n);
    if (vn > 0.2f)
        ContactSounds::sHitAmount += vn;
    // The cross product with the unit normal leaves the sliding speed: normal (1, 0) and dv (3, 4)
    // give 4.
    float vt = fabsf(n.x * dv.y - n.y * dv.x);
    if (vt > 0.4f)
        ContactSounds::sRubAmount += vt;
}
