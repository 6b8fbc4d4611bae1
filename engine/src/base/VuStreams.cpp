/*
 * Builds counted, byte-ordered reads and writes on the raw readInternal and writeInternal of the
 * stream subclasses. Integers and strings pass through readBuffer or writeBuffer, which advance
 * the byte counts; stream-to-stream copies call the raw functions and do that counting themselves.
 * A failure comes back as false at once, and nothing already transferred is undone.
 */
#include "base/VuInputStream.h"
#include "base/VuOutputStream.h"

#include <algorithm>
#include <cstring>

static void reverseBytes(char* bytes, int n)
{
    std::reverse(bytes, bytes + n);
}

bool VuInputStream::readBuffer(void* buffer, unsigned long size)
{
    if (!readInternal(static_cast<char*>(buffer), size))
        return false;
    // Counted only after success, so a refused read leaves the count alone.
    mBytesRead += int(size);
    return true;
}

bool VuInputStream::readInt8(char& value)
{
    return readBuffer(&value, 1);
}

// Reads straight into the target, then puts the bytes in memory order.
template <class T>
static bool readOrdered(VuInputStream& stream, T& value, VuByteOrder order)
{
    char* bytes = reinterpret_cast<char*>(&value);
    if (!stream.readBuffer(bytes, sizeof(T)))
        return false;
    // Memory order is taken to be little-endian, so only the other order needs a swap: bytes 00 00
    // 01 02 become 02 01 00 00, which is 258.
    if (order != VU_LITTLE_ENDIAN)
        reverseBytes(bytes, int(sizeof(T)));
    return true;
}

bool VuInputStream::readInt16(short& value)
{
    return readOrdered(*this, value, mInputByteOrder);
}

bool VuInputStream::readInt32(int& value)
{
    return readOrdered(*this, value, mInputByteOrder);
}

// The copy loop both directions share: at most 4096 bytes a transfer through
// a stack buffer, counting each side as it goes.
static bool copyStream(VuInputStream& from, VuOutputStream& to, unsigned long size,
                       int& bytesRead, int& bytesWritten)
{
    char buffer[4096];
    while (size > 0)
    {
        // A copy of 10000 bytes goes as 4096, 4096 and 1808.
        unsigned long chunk = std::min(size, (unsigned long)sizeof(buffer));
        if (!from.readInternal(buffer, chunk))
            return false;
        // The source has given up these bytes even if the write below fails, so after such a
        // failure the read count can be one chunk ahead of the written count.
        bytesRead += int(chunk);
        if (!to.writeInternal(buffer, chunk))
            return false;
        bytesWritten += int(chunk);
        size -= chunk;
    }
    return true;
}

bool VuInputStream::readBuffer(VuOutputStream& to, unsigned long size)
{
    return copyStream(*this, to, size, mBytesRead, to.mBytesWritten);
}

bool VuOutputStream::writeBuffer(VuInputStream& from, unsigned long size)
{
    return copyStream(from, *this, size, from.mBytesRead, mBytesWritten);
}

bool VuOutputStream::writeBuffer(void const* data, unsigned long size)
{
    if (!writeInternal(static_cast<char const*>(data), size))
        return false;
    mBytesWritten += int(size);
    return true;
}

template <class T>
static bool writeOrdered(VuOutputStream& stream, T value, VuByteOrder order)
{
    char bytes[sizeof(T)];
    // The bytes are reversed in a copy and written in one call, so the count moves by the whole
    // integer or not at all.
    memcpy(bytes, &value, sizeof(T));
    if (order != VU_LITTLE_ENDIAN)
        reverseBytes(bytes, int(sizeof(T)));
    return stream.writeBuffer(bytes, sizeof(T));
}

bool VuOutputStream::writeInt8(char value)
{
    return writeBuffer(&value, 1);
}

bool VuOutputStream::writeInt16(short value)
{
    return writeOrdered(*this, value, mOutputByteOrder);
}

bool VuOutputStream::writeInt32(int value)
{
    return writeOrdered(*this, value, mOutputByteOrder);
}

bool VuOutputStream::writeInt64(long long value)
{
    return writeOrdered(*this, value, mOutputByteOrder);
}

bool VuOutputStream::writeString(char const* text)
{
    // The terminator is left out: "abc" becomes a four-byte 3 and three characters, 7 bytes in
    // all. If the characters are refused, the length stays written.
    int length = int(strlen(text));
    if (!writeInt32(length))
        return false;
    return writeBuffer(text, length);
}
