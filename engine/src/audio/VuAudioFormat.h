#pragma once

#include "base/VuString.h"

#include <AL/al.h>

#include <cstdio>

// The sample rates a sound file may give: every rate a device plays, from
// telephone speech to studio masters. A rate outside them (0, 1 Hz, 2^31-1)
// is a lying header; OpenAL would take most of them and play noise, silence
// or hours of one sample.
enum
{
    VU_AUDIO_MIN_RATE = 8000,
    VU_AUDIO_MAX_RATE = 192000
};

// Why a file's channels or rate cannot be played, or "" when they can: only
// mono or stereo at a rate above.
inline VuString VuAudioLayoutProblem(long channels, long rate)
{
    if (channels != 1 && channels != 2)
        return VuString("") + int(channels) + " channels, where only mono or stereo plays";
    if (rate < VU_AUDIO_MIN_RATE || rate > VU_AUDIO_MAX_RATE)
    {
        char text[80];
        snprintf(text, sizeof(text), "a rate of %ld Hz, outside %d to %d Hz", rate, int(VU_AUDIO_MIN_RATE),
                 int(VU_AUDIO_MAX_RATE));
        return VuString(text);
    }
    return VuString("");
}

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
