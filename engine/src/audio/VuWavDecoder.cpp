#include "audio/VuWavDecoder.h"

#include "audio/VuAudioFormat.h"

#include "base/VuInputStream.h"
#include "base/VuOutputStream.h"

#include <cstring>

namespace
{
    unsigned const kFormatPcm = 1;
    unsigned const kFormatExtensible = 0xfffe;
    unsigned long const kExtensionSize = 24;
    // KSDATAFORMAT_SUBTYPE_PCM as it lies in the file.
    unsigned char const kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

    // Reads the header fields while counting what was consumed, so that no
    // size in the file can make us read past its end.
    struct HeaderReader
    {
        VuInputStream& stream;
        unsigned long left;

        bool bytes(void* buffer, unsigned long size)
        {
            if (size > left || !stream.readBuffer(buffer, size))
                return false;
            left -= size;
            return true;
        }

        bool tag(char const* expected)
        {
            char id[4];
            return bytes(id, 4) && memcmp(id, expected, 4) == 0;
        }

        bool u16(unsigned& value)
        {
            unsigned char b[2];
            if (!bytes(b, 2))
                return false;
            value = unsigned(b[0]) | unsigned(b[1]) << 8;
            return true;
        }

        bool u32(unsigned long& value)
        {
            unsigned char b[4];
            if (!bytes(b, 4))
                return false;
            value = (unsigned long)b[0] | (unsigned long)b[1] << 8 | (unsigned long)b[2] << 16 |
                    (unsigned long)b[3] << 24;
            return true;
        }

        bool skip(unsigned long size)
        {
            char scratch[256];
            while (size > 0)
            {
                unsigned long n = size < sizeof(scratch) ? size : sizeof(scratch);
                if (!bytes(scratch, n))
                    return false;
                size -= n;
            }
            return true;
        }
    };
}

bool VuWavDecoder::refuse(VuString const& why)
{
    mProblem = why;
    return false;
}

bool VuWavDecoder::init(VuInputStream& stream, int size)
{
    mStream = &stream;
    mChannels = 0;
    mSampleRate = 0;
    mBitsPerSample = 0;
    mBitRate = 0;
    mBytesLeft = 0;
    mCutShort = false;
    mProblem = "";

    HeaderReader in{stream, size > 0 ? (unsigned long)size : 0};

    unsigned long riffSize = 0;
    if (!in.tag("RIFF") || !in.u32(riffSize) || riffSize == 0 || !in.tag("WAVE"))
        return refuse("not a RIFF WAVE file");
    if (!in.tag("fmt "))
        return refuse("no format chunk where it belongs");

    unsigned long formatSize = 0;
    unsigned formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    unsigned long sampleRate = 0, byteRate = 0;
    if (!in.u32(formatSize) || formatSize < 16 || !in.u16(formatTag) || !in.u16(channels) || !in.u32(sampleRate) ||
        !in.u32(byteRate) || !in.u16(blockAlign) || !in.u16(bits))
        return refuse("its format chunk is shorter than its fields");
    unsigned long extraSize = formatSize - 16;

    // The samples go to OpenAL as stored, so only plain PCM may pass: a-law,
    // mu-law, ADPCM or float bytes would play as noise.
    if (formatTag == kFormatExtensible)
    {
        // cbSize, valid bits, channel mask, then the sub-format GUID.
        unsigned char extension[kExtensionSize];
        if (extraSize < kExtensionSize || !in.bytes(extension, kExtensionSize))
            return refuse("its format chunk is shorter than its fields");
        if (memcmp(extension + 8, kPcmSubFormat, sizeof(kPcmSubFormat)) != 0)
            return refuse("samples that are not plain PCM");
        extraSize -= kExtensionSize;
    }
    else if (formatTag != kFormatPcm)
        return refuse("samples that are not plain PCM");

    // The rest of a longer format chunk (18 bytes, say) and its pad byte.
    if (!in.skip(extraSize + (formatSize & 1)))
        return refuse("its format chunk is longer than the file");

    // Only what OpenAL plays: mono or stereo, 8 or 16 bits, at a rate a
    // device plays.
    VuString layout = VuAudioLayoutProblem(long(channels), long(sampleRate));
    if (layout.getLength() > 0)
        return refuse(layout);
    if (bits != 8 && bits != 16)
        return refuse(VuString("") + int(bits) + "-bit samples, where only 8 or 16 bits play");

    // Chunks other than the samples ("LIST", "fact", "cue ") are passed over.
    unsigned long dataSize = 0;
    for (int chunks = 0;; chunks++)
    {
        if (chunks > MAX_CHUNKS_BEFORE_DATA)
            return refuse(VuString("more than ") + int(MAX_CHUNKS_BEFORE_DATA) + " chunks before its samples");
        char id[4];
        unsigned long chunkSize = 0;
        if (!in.bytes(id, 4) || !in.u32(chunkSize))
            return refuse("no data chunk");
        if (memcmp(id, "data", 4) == 0)
        {
            dataSize = chunkSize;
            break;
        }
        if (!in.skip(chunkSize + (chunkSize & 1)))
            return refuse("a chunk before the samples is longer than the file");
    }

    // A file cut short delivers what it holds, in whole frames, and says so.
    if (dataSize > in.left)
    {
        dataSize = in.left;
        mCutShort = true;
    }
    unsigned long frameBytes = channels * bits / 8;
    dataSize -= dataSize % frameBytes;

    mChannels = int(channels);
    mSampleRate = int(sampleRate);
    mBitsPerSample = int(bits);
    mBitRate = int(byteRate * 8);
    mBytesLeft = int(dataSize);
    return true;
}

bool VuWavDecoder::decodeAll(VuOutputStream& out)
{
    bool ok = (mBytesLeft <= 0 || !mStream) ? true : out.writeBuffer(*mStream, (unsigned long)mBytesLeft);
    mBytesLeft = 0;
    return ok;
}
