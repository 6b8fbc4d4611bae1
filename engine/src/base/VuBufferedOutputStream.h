#pragma once

#include "base/VuOutputStream.h"

// Gathers small writes into transfers of up to 8191 bytes for sinks where each
// transfer is costly. Subclasses must flush in their own destructor: their
// writeBuffered is gone by the time this base is destroyed.
class VuBufferedOutputStream : public VuOutputStream
{
public:
    VuBufferedOutputStream() : VuOutputStream(VU_LITTLE_ENDIAN), mFill(0) {}

    bool flush() override;
    bool writeInternal(char const* data, unsigned long size) override;
    virtual bool writeBuffered(char const* data, unsigned long size) = 0;

    int getFill() const { return mFill; }

private:
    enum { BUFFER_SIZE = 8192, BUFFER_LIMIT = 8191 };
    char mBuffer[BUFFER_SIZE];
    int mFill;
};
