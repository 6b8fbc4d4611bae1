#pragma once

#include "base/VuMemoryStream.h"

// Per-connection context of the host program's samples: two counters, a
// stream, two more counters and one owned block.
class LkCtxs
{
public:
    LkCtxs();
    ~LkCtxs();

    LkCtxs(LkCtxs const&) = delete;
    LkCtxs& operator=(LkCtxs const&) = delete;

    int& value(int i) { return i < 2 ? mHead[i] : mTail[i - 2]; }
    VuMemoryStream<4096>& getStream() { return mStream; }
    // Takes ownership of a block from VuAlloc, releasing the one held.
    void setBlock(void* block);
    void* getBlock() const { return mBlock; }

private:
    int mHead[2];
    VuMemoryStream<4096> mStream;
    int mTail[2];
    void* mBlock;
};
