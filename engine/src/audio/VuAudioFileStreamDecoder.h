#pragma once

#include "audio/VuAudioStream.h"
#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuString.h"

#include <cstring>

// Streams a sound file through a decoder (VuVorbisDecoder for the music),
// starting the file again at its end when told to loop. The owner opens
// mStream at mPath, initialises mDecoder on it and sets mLoop; this class only
// decodes and reopens.
template <class Decoder>
class VuAudioFileStreamDecoder : public VuAudioStream
{
public:
    VuAudioFileStreamDecoder() : mLoop(false) {}
    ~VuAudioFileStreamDecoder() {}

    int getData(void* buffer, int bytes) override
    {
        int n = mDecoder.decode(buffer, bytes);
        // A file cut short plays what it holds; the player hears it end
        // early, so say why, once a file.
        if (n < bytes && mDecoder.isCutShort() && strcmp(mToldCutShort.getCString(), mPath.getCString()) != 0)
        {
            VuDebug::errorLine(VuString("Music ") + mPath + " is cut short: playing what it holds");
            mToldCutShort = mPath;
        }
        if (n != 0 || !mLoop)
            return n;

        mStream.close();
        if (!mStream.open(mPath.getCString(), VuFileLimits::MUSIC))
            return 0;
        if (!mDecoder.init(mStream, mStream.getSize()))
            return 0;
        return mDecoder.decode(buffer, bytes);
    }

    Decoder mDecoder;
    VuString mPath;
    VuFileInputStream mStream;
    bool mLoop;
    VuString mToldCutShort; // the file last said to be cut short
};
