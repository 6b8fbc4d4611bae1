#pragma once

#include <AL/al.h>

// The OpenAL format of PCM with the given channel count and sample width;
// false for anything OpenAL's core formats cannot carry.
inline bool VuAudioFormat(int channels, int bits, ALenum& format)
{
    if (channels == 1 && bits == 8)
        format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16)
        format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8)
        format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16)
        format = AL_FORMAT_STEREO16;
    else
        return false;
    return true;
}
