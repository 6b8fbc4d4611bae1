/*
 * Declares a channel whose getters return remembered members and whose constructor is private, so
 * creation is left to the class itself and its friend VuAudio.
 */
#pragma once

#include <AL/al.h>

class VuAudio;
class VuAudioBuffer;

// One OpenAL source. Channels live from VuAudio::init to VuAudio::shutdown
// and move between the audio's pool and its acquired list.
class VuAudioChannel
{
public:
    // Releases nothing: neither the OpenAL source in mSource nor the buffer in mBuffer goes with
    // the channel, so the source has to be deleted separately.
    ~VuAudioChannel() {}

    void setBuffer(VuAudioBuffer const* buffer);
    void play();
    void stop();
    bool isPlaying() const;
    void setLooping(bool looping);
    void setPitch(float pitch);
    void setVolume(float volume);
    void updateStreaming();

    VuAudio* getOwner() const { return mOwner; }
    ALuint getSource() const { return mSource; }
    VuAudioBuffer const* getBuffer() const { return mBuffer; }
    float getVolume() const { return mVolume; }
    float getPitch() const { return mPitch; }
    bool isLooping() const { return mLooping; }
    int getTimeStamp() const { return mTimeStamp; }
    bool isStreaming() const { return mStreaming; }
    // Reports the stored flag without asking OpenAL.
    bool isStopped() const { return mStopped; }

private:
    friend class VuAudio;

    explicit VuAudioChannel(VuAudio* owner);

    void primeQueue();

    VuAudio* mOwner;
    ALuint mSource;
    VuAudioBuffer const* mBuffer;
    float mVolume;
    float mPitch;
    bool mLooping;
    int mTimeStamp;
    bool mStreaming;
    bool mStopped;
};
