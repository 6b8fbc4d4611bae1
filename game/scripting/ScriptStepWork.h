#pragma once

#include "game/world/LevelBounds.h"

class b2Body;
class b2World;

// The physics step's work on what a script changed. The step runs after the
// script's entries, outside their fence and their share of the frame, and
// what costs it time is the contacts it resolves: a script that poses the
// level's bodies onto one point, or flings them through each other, gives
// it thousands in every frame within every quota of the API. Each contact
// of a body the script changed in the last WINDOW steps (the overlaps a pose
// makes take the step many frames to push apart) is priced as the step's
// time for one, and the host takes that price into the script's share like
// the time of its own entries. The price is a count times a constant, never
// a reading of the clock, so that the step's own time on a busy machine is
// never blamed on a harmless script, and whether a script is stopped does
// not depend on how the machine happens to run the step. Main thread only.
class ScriptStepWork
{
public:
    enum
    {
        // A second of play, the share's window.
        WINDOW = 60,
        // A level holds no more bodies than this.
        MAX_BODIES = LevelBounds::BODIES
    };
    // Seconds the step takes for one contact of two boxes that overlap.
    // 254 boxes posed onto one point make 32,174 contacts; their step took
    // about 100 ms on a quiet desk machine (3 us a contact: the level played
    // at 9 frames a second) and 250 to 460 ms on one loaded many times over.
    // A contact of bodies that only touch, as in the shipped levels, costs
    // less. The shipped level scripts that move bodies give the step two
    // contacts at most: 0.01 ms a frame of their 4 ms share.
    static constexpr double CONTACT_SECONDS = 5e-6;

    ScriptStepWork() { reset(); }

    // A fresh load: no body is the script's.
    void reset();
    // The script asked for a change of body (its pose, velocity, type...).
    void mark(b2Body const* body);
    // After a step of world: its contacts that a marked body takes part in,
    // priced in seconds; then a step passes for the marks.
    double price(b2World const& world);
    // Contacts counted by the last price.
    int contacts() const { return mContacts; }

private:
    struct Mark
    {
        b2Body const* body;
        int step; // the step of the last change
    };
    bool marked(b2Body const* body) const;

    Mark mMarks[MAX_BODIES];
    b2Body const* mSorted[MAX_BODIES]; // the marks' bodies, sorted by price
    int mCount;
    int mStep;
    int mContacts;
};
