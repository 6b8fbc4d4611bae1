#pragma once

// The tool's tunable values: an open table of 256 slots, each starting with
// its state word (0 = empty).
struct LkTweakSlot
{
    int mState;
    int mKey;
    int mValue;
};

class LkTweaks
{
public:
    enum { SLOT_COUNT = 256 };

    LkTweaks() { clear(); }

    void clear()
    {
        for (int i = 0; i < SLOT_COUNT; i++)
            mSlots[i] = LkTweakSlot{0, 0, 0};
        mInUse = 0;
    }

    LkTweakSlot& getSlot(int i) { return mSlots[i]; }
    int getInUse() const { return mInUse; }
    void setInUse(int count) { mInUse = count; }

private:
    LkTweakSlot mSlots[SLOT_COUNT];
    int mInUse;
};
