#pragma once

#include "base/VuArray.h"
#include "base/VuMemoryStream.h"

// The strings the tool has already been told about, so that each is sent
// once per connection: an open set of owned texts, a list of 4-byte
// entries, four counters and a stream for the pending text.
class LkStringCache
{
public:
    enum { SLOT_COUNT = 256, COUNTER_COUNT = 4 };

    LkStringCache();
    ~LkStringCache();

    LkStringCache(LkStringCache const&) = delete;
    LkStringCache& operator=(LkStringCache const&) = delete;

    // Releases every owned text and empties the tables and the stream.
    void clear();

    // Keeps a copy of text in the given slot, replacing what it held.
    bool store(int slot, char const* text);
    char const* getText(int slot) const;
    bool isUsed(int slot) const;
    int getUsedCount() const { return mUsed; }

    VuArray<int, 256>& getEntries() { return mEntries; }
    int& counter(int i) { return mCounters[i]; }
    VuMemoryStream<4096>& getStream() { return mStream; }

private:
    struct Slot
    {
        int mState; // 0 empty, 1 used
        char* mText;
    };

    Slot mSlots[SLOT_COUNT];
    int mUsed;
    VuArray<int, 256> mEntries;
    int mCounters[COUNTER_COUNT];
    VuMemoryStream<4096> mStream;
};
