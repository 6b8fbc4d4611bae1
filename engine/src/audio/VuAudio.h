#pragma once

#include "base/VuArray.h"

#include <AL/alc.h>

class VuAudioBuffer;
class VuAudioChannel;
class VuAudioStream;

// The engine's sound system: the OpenAL device and context, a fixed set of
// channels and every sound buffer. Main thread only.
class VuAudio
{
public:
    VuAudio();
    ~VuAudio();

    VuAudio(VuAudio const&) = delete;
    VuAudio& operator=(VuAudio const&) = delete;

    // Opens the default device and makes channelCount channels. Without a
    // device the channels still exist and everything runs silent, and the
    // log says so in one line.
    void init(int channelCount);

    // Test seam: the same as init, on a device the caller opened (a loopback
    // device, say) and with the attributes its context needs. The audio takes
    // the device over and closes it at shutdown.
    void initOnDevice(ALCdevice* device, ALCint const* contextAttributes, int channelCount);

    void shutdown();

    // Where init gets its device: null (the default) opens the default
    // device. An opener may give the context attributes its device needs
    // (a loopback device that records the mix, say).
    typedef ALCdevice* (*DeviceOpener)(ALCint const** contextAttributes);
    static void setDeviceOpener(DeviceOpener opener);

    void setMasterVolume(float volume);

    VuAudioBuffer* createBuffer(void const* data, int bytes, int frequency, int channels, int bits);
    VuAudioBuffer* createStreamingBuffer(VuAudioStream* stream, int frequency, int channels, int bits);
    void destroyBuffer(VuAudioBuffer* buffer);

    // Fire and forget: may take over the channel started longest ago.
    void play(VuAudioBuffer* buffer, float volume, float pitch);

    // A channel for the caller's own use until it is released; null when
    // the pool is empty.
    VuAudioChannel* acquireChannel();
    void releaseChannel(VuAudioChannel* channel);

    void updateStreaming();

    ALCdevice* getDevice() const { return mDevice; }
    ALCcontext* getContext() const { return mContext; }
    int getPoolCount() const { return mPool.getCount(); }
    VuAudioChannel* getPoolChannel(int index) const { return mPool[index]; }
    int getAcquiredCount() const { return mAcquired.getCount(); }
    int getBufferCount() const { return mBuffers.getCount(); }

private:
    VuAudioChannel* findBestChannel();
    void releaseBufferObject(VuAudioBuffer* buffer);
    // At shutdown: each channel's source and the channel itself.
    void destroyChannels(VuArray<VuAudioChannel*>& channels);

    ALCcontext* mContext;
    ALCdevice* mDevice;
    VuArray<VuAudioChannel*> mPool;
    VuArray<VuAudioChannel*> mAcquired;
    VuArray<VuAudioBuffer*> mBuffers;
};
