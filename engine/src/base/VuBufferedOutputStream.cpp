/*
 * Gathers small writes in one buffer and passes them to writeBuffered once the next would overfill
 * it: at a fill of 8000, 191 more bytes fit, 192 flush first.
 */
#include "base/VuBufferedOutputStream.h"

#include <cstring>

bool VuBufferedOutputStream::writeInternal(char const* data, unsigned long size)
{
    if (mFill + size <= BUFFER_LIMIT)
    {
        memcpy(mBuffer + mFill, data, size);
        mFill += int(size);
        return true;
    }
    bool flushed = flush();
    // The older bytes have gone out above, so order holds.
    if (size > BUFFER_LIMIT)
    {
        bool written = writeBuffered(data, size);
        return written && flushed;
    }
    memcpy(mBuffer, data, size);
    mFill = int(size);
    return flushed;
}

bool VuBufferedOutputStream::flush()
{
    if (mFill == 0)
        return true;
    bool result = writeBuffered(mBuffer, mFill);
    mFill = 0;
    return result;
}
