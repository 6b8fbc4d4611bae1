#pragma once

#include "link/VuFifoStream.h"

// One command frame being built or read: the payload lives in the FIFO
// (little-endian) and its length is the FIFO's count.
class LkCommand : public VuFifoStream<8192>
{
public:
    explicit LkCommand(short id = 0) : mId(id) {}

    short getId() const { return mId; }
    void setId(short id) { mId = id; }

private:
    short mId;
};
