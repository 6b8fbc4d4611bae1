#pragma once

#include "base/VuString.h"

#include <AL/alc.h>

#include <cstdio>

// Records the game's sound mix into a WAV file, frame by frame: the audio
// opens an OpenAL Soft loopback device instead of the speakers, and after
// every frame drawn 1/60 s of the mix is rendered and appended, so the file
// follows game time exactly, however fast the frames are made. 16-bit
// stereo at 44100 Hz. One capture at a time.
class WavCapture
{
public:
    enum
    {
        FREQUENCY = 44100,
        CHANNELS = 2,
        SAMPLES_PER_FRAME = FREQUENCY / 60
    };

    WavCapture();
    ~WavCapture();

    // Creates the file and makes the game's audio open the loopback device
    // when it starts. False when the file or the loopback device cannot be
    // had; error says why, for the program's one line that ends the run.
    bool open(char const* path, VuString& error);
    // After a frame drawn: its 1/60 s of the mix (silence while the game has
    // not opened its audio).
    void captureFrame();
    // Completes the header; false (logged) when the file could not be
    // written whole.
    bool close();

    ALCdevice* getDevice() const { return mDevice; }
    long getSampleCount() const { return mSamples; }

private:
    static ALCdevice* openLoopback(ALCint const** contextAttributes);

    FILE* mFile;
    ALCdevice* mDevice;
    long mSamples;
    bool mFailed;
};
