/*
 * Keeps heap copies of texts in fixed slots chosen by the caller, with mUsed counting the occupied
 * ones. An index outside the table is refused by store and reads as empty elsewhere.
 */
#include "link/LkStringCache.h"

#include <cstring>

LkStringCache::LkStringCache() : mUsed(0)
{
    // The slots must be zeroed before clear runs, because clear frees the text of each slot whose
    // state is not 0.
    for (int i = 0; i < SLOT_COUNT; i++)
    {
        mSlots[i].mState = 0;
        mSlots[i].mText = nullptr;
    }
    for (int i = 0; i < COUNTER_COUNT; i++)
        mCounters[i] = 0;
    clear();
}

LkStringCache::~LkStringCache()
{
    clear();
}

void LkStringCache::clear()
{
    for (int i = 0; i < SLOT_COUNT; i++)
    {
        if (mSlots[i].mState)
            VuFree(mSlots[i].mText);
        mSlots[i].mState = 0;
        mSlots[i].mText = nullptr;
    }
    mUsed = 0;
    mEntries.clear();
    for (int i = 0; i < COUNTER_COUNT; i++)
        mCounters[i] = 0;
    mStream.clear();
}

bool LkStringCache::store(int slot, char const* text)
{
    if (slot < 0 || slot >= SLOT_COUNT || !text)
        return false;
    unsigned long length = strlen(text);
    char* copy = static_cast<char*>(VuAlloc(length + 1, "LkStringCache"));
    if (!copy)
        return false;
    // The old text is freed only after the copy is complete, so a failed allocation leaves the
    // slot as it was, and text may even point at the slot's present string.
    memcpy(copy, text, length + 1);
    Slot& s = mSlots[slot];
    if (s.mState)
        VuFree(s.mText);
    else
        mUsed++;
    s.mState = 1;
    s.mText = copy;
    return true;
}

char const* LkStringCache::getText(int slot) const
{
    if (slot < 0 || slot >= SLOT_COUNT || !mSlots[slot].mState)
        return nullptr;
    return mSlots[slot].mText;
}

bool LkStringCache::isUsed(int slot) const
{
    return slot >= 0 && slot < SLOT_COUNT && mSlots[slot].mState != 0;
}
