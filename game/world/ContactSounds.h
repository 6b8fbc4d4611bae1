#pragma once

#include "base/VuString.h"
#include "game/world/ContactSoundSets.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>

class VuAudioBuffer;
class VuAudioChannel;

// The one contact listener of the physics world. During each step it adds
// up how hard bodies hit and how fast they slide, and remembers which
// material sound set the last contact asks for; it never changes a contact.
class ContactListener : public b2ContactListener
{
public:
    void PreSolve(b2Contact* contact, b2Manifold const* oldManifold) override;
};

extern ContactListener gContactListener;

// The impact and rubbing sounds the contact listener gathers: loaded and
// started at start-up, spent once per frame by the body rendering.
class ContactSounds
{
public:
    // The impact sets, numbered in the order of ContactSoundSets.h, which
    // the body data's generator writes from its material tables.
    enum Set
    {
#define CONTACT_SOUND_SET_ID(ID, file, word) SET_##ID,
        CONTACT_SOUND_SETS(CONTACT_SOUND_SET_ID)
#undef CONTACT_SOUND_SET_ID
        SET_COUNT
    };
    enum
    {
        SOUNDS_PER_SET = CONTACT_SOUNDS_PER_SET
    };

    // Loads the impact sets and the rub loop and starts the loop silently.
    static void init();

    // Once a frame: at most one impact every 0.2 s, the rub level eased
    // towards the sliding gathered, then both sums start again.
    static void update();

    // The impact set for two touching materials: the last set whose word
    // either name contains, without regard to case (steel 4, ice 3, wood 2,
    // stone 1), or 0 when none does.
    static int32_t chooseSet(VuString const& nameA, VuString const& nameB);

    static VuAudioBuffer* sHitBuffers[SET_COUNT * SOUNDS_PER_SET]; // set x 3 + n
    static VuAudioBuffer* sRubBuffer;
    static VuAudioChannel* sRubChannel;
    static float sHitTimer;
    static float sRubFade;
    static int32_t sHitSound;
    static float sHitAmount;
    static float sRubAmount;
};
