#pragma once

#include "audio/VuAudio.h"
#include "audio/VuAudioFileStreamDecoder.h"
#include "audio/VuVorbisDecoder.h"
#include "base/VuMutex.h"
#include "base/VuRecentNames.h"
#include "base/VuString.h"
#include "base/VuThread.h"

#include <AL/alc.h>

class VuAudioBuffer;
class VuAudioChannel;

// The game's sound and music manager (gSnd). It owns the VuAudio that every
// other part of the game plays through, picks and streams the background
// music by game state, plays the cleared and failed jingles and keeps the
// music option. All audio work happens on the main thread in update; the
// thread base is started for form's sake and its run returns at once.
class Snd : public VuThread
{
public:
    Snd();
    ~Snd() override;

    // Opens the audio device with 16 channels, loads the jingles and takes
    // the music channel for good. The test seam runs the audio on a device
    // the caller opened (a loopback device) instead of the default one.
    void init();
    void initOnDevice(ALCdevice* device, ALCint const* contextAttributes);

    // The music option; the next update acts on it.
    void enableMusic(bool enabled);
    // Full path of the music of the world being played.
    void setWorldMusic(VuString const& path);
    // Streams the file on the music channel from its start.
    void playMusic(VuString const& path, float volume, bool loop);
    // Once a frame: music by game state, jingles, streaming refills.
    void update();

    VuAudio audio;
    VuMutex musicMutex;
    bool musicEnabled;
    VuString currentMusic;
    VuAudioBuffer* musicBuffer;
    VuAudioFileStreamDecoder<VuVorbisDecoder> musicStream;
    VuAudioChannel* musicChannel;
    VuAudioChannel* jingleChannel;
    VuAudioBuffer* clearedSound;
    VuAudioBuffer* failedSound;

protected:
    void run() override {}
    bool isIdle() const override { return true; }

private:
    void finishInit();
    // One line, once a file, for music that does not hold its own end.
    void sayIfCutShort(VuString const& path);

    VuRecentNames judgedMusic; // the music files whose pages have been read
};

// Decodes a whole ".wav" or ".ogg" file into a buffer of gSnd's audio; null,
// with a line on the print stream, when it is missing or does not decode.
// With maxBytes above 0, a sound whose samples take more is refused too;
// decoded, when given, is told the bytes decoded, kept or not.
VuAudioBuffer* loadSound(VuString const& path, long maxBytes = 0, long* decoded = nullptr);

// A channel of gSnd's audio, the caller's own, that loops the sound from now
// on at volume 0: the caller turns it up as its sound grows. Null without
// gSnd or a free channel.
VuAudioChannel* startSilentLoop(VuAudioBuffer* sound);
// Stops a channel of the caller's own and gives it back to the audio that
// lent it; null is ignored.
void stopChannel(VuAudioChannel* channel);
