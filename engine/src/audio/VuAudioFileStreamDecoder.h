#pragma once

#include "audio/VuAudioStream.h"
#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuRecentNames.h"
#include "base/VuString.h"

// Streams a sound file through a decoder (VuVorbisDecoder for the music),
// starting the file again at its end when told to loop. The owner opens
// mStream at mPath, initialises mDecoder on it and sets mLoop; this class only
// decodes and reopens. A file that gave no sound since it was opened is not
// opened again: it would only give none again, file after file.
template <class Decoder>
class VuAudioFileStreamDecoder : public VuAudioStream
{
public:
    VuAudioFileStreamDecoder() : mLoop(false), mGaveSound(false) {}
    ~VuAudioFileStreamDecoder() {}

    int getData(void* buffer, int bytes) override
    {
        int n = mDecoder.decode(buffer, bytes);
        if (n < bytes)
        {
            if (mDecoder.isCutShort())
                sayEndsEarly("is cut short");
            else if (mDecoder.getProblem().getLength() > 0)
                sayEndsEarly(VuString("stops early (") + mDecoder.getProblem() + ")");
        }
        mGaveSound = mGaveSound || n > 0;
        if (n != 0 || !mLoop || !mGaveSound)
            return n;

        mGaveSound = false;
        mStream.close();
        if (!mStream.open(mPath.getCString(), VuFileLimits::MUSIC))
            return 0;
        if (!mDecoder.init(mStream, mStream.getSize()))
            return 0;
        n = mDecoder.decode(buffer, bytes);
        mGaveSound = n > 0;
        return n;
    }

    // The owner opened mStream anew: the file has yet to give sound.
    void restart() { mGaveSound = false; }

    // Music that ends before its end plays what it holds; the player hears
    // it end early, so say why, once a file.
    void sayEndsEarly(VuString const& why)
    {
        if (mToldEndsEarly.note(mPath))
            VuDebug::errorLine(VuString("Music ") + mPath + " " + why + ": playing what it holds");
    }

    Decoder mDecoder;
    VuString mPath;
    VuFileInputStream mStream;
    bool mLoop;

private:
    bool mGaveSound;              // since mStream was last opened
    VuRecentNames mToldEndsEarly; // the files said to end early
};
