#pragma once

#include "base/VuByteOrder.h"

class VuInputStream;

// Sink of bytes. Subclasses accept raw bytes; the base adds counting,
// fixed-width integers in the stream's byte order, length-prefixed strings
// and stream copying.
class VuOutputStream
{
public:
    explicit VuOutputStream(VuByteOrder order) : mOutputByteOrder(order), mBytesWritten(0) {}
    virtual ~VuOutputStream() {}

    virtual bool flush() { return true; }
    // True only when all size bytes were accepted.
    virtual bool writeInternal(char const* data, unsigned long size) = 0;

    void setOutputByteOrder(VuByteOrder order) { mOutputByteOrder = order; }
    VuByteOrder getOutputByteOrder() const { return mOutputByteOrder; }
    void resetOutputStream() { mBytesWritten = 0; }
    int getBytesWritten() const { return mBytesWritten; }

    bool writeBuffer(void const* data, unsigned long size);
    bool writeInt8(char value);
    bool writeInt16(short value);
    bool writeInt32(int value);
    bool writeInt64(long long value);
    // A 32-bit length, then the characters without terminator.
    bool writeString(char const* text);
    bool writeBuffer(VuInputStream& from, unsigned long size);

protected:
    friend class VuInputStream;
    VuByteOrder mOutputByteOrder;
    int mBytesWritten;
};
