#pragma once

#include "base/VuByteOrder.h"

class VuOutputStream;

// Source of bytes. Subclasses deliver raw bytes; the base adds counting,
// fixed-width integers in the stream's byte order and stream copying.
class VuInputStream
{
public:
    explicit VuInputStream(VuByteOrder order) : mInputByteOrder(order), mBytesRead(0) {}
    virtual ~VuInputStream() {}

    // The file the bytes come from, for the messages of their readers; ""
    // when they come from no file.
    virtual char const* getName() const { return ""; }

    virtual bool hasMoreData() = 0;
    // True only when exactly size bytes were delivered.
    virtual bool readInternal(char* buffer, unsigned long size) = 0;

    void setInputByteOrder(VuByteOrder order) { mInputByteOrder = order; }
    VuByteOrder getInputByteOrder() const { return mInputByteOrder; }
    void resetInputStream() { mBytesRead = 0; }
    int getBytesRead() const { return mBytesRead; }

    bool readBuffer(void* buffer, unsigned long size);
    bool readInt8(char& value);
    bool readInt16(short& value);
    bool readInt32(int& value);
    bool readBuffer(VuOutputStream& to, unsigned long size);

protected:
    friend class VuOutputStream;
    VuByteOrder mInputByteOrder;
    int mBytesRead;
};
