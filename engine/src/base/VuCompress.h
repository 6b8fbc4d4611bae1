#pragma once

struct z_stream_s;

// Owns one zlib deflate stream set up with fixed parameters: a zlib header
// and trailer, a 32 KiB window, memory level 8. reset() gives a fresh stream
// with the same settings.
class VuCompress
{
public:
    VuCompress(int dataType, int strategy, int level);
    ~VuCompress();

    VuCompress(VuCompress const&) = delete;
    VuCompress& operator=(VuCompress const&) = delete;

    // The zlib result of the new stream's initialisation (Z_OK = 0).
    int reset();

    z_stream_s* getStream() { return mStream; }
    int getDataType() const { return mDataType; }
    int getStrategy() const { return mStrategy; }
    int getLevel() const { return mLevel; }

private:
    int init();
    void release();

    z_stream_s* mStream;
    int mDataType;
    int mStrategy;
    int mLevel;
};
