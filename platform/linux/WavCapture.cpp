/*
 * Renders the game's OpenAL mix through a loopback device and stores it as a WAV file. open
 * creates the device and registers openLoopback with VuAudio; when that is called, it hands the
 * device over and notes it in the capture, so that captureFrame can render from it. captureFrame
 * appends samples, and close rewrites the header once the length is known.
 */
#include "platform/linux/WavCapture.h"

#include "platform/linux/Foundation.h"

#include "audio/VuAudio.h"
#include "base/VuString.h"

#include <AL/alext.h>

#include <cerrno>
#include <cstring>

namespace
{
WavCapture* sCapture = nullptr;
// Set only between open and the hand-over, while the device is still ours to close.
ALCdevice* sDeviceForCapture = nullptr;

LPALCLOOPBACKOPENDEVICESOFT sOpenLoopback = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT sFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT sRenderSamples = nullptr;

// Pairs of attribute and value, ended by 0. They must agree with the sample buffer in captureFrame
// and with the fields in header.
ALCint const LOOPBACK_ATTRIBUTES[] = {
    ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
    ALC_FREQUENCY, WavCapture::FREQUENCY, 0,
};

// Writes the lowest byte first: 44100 is 0xAC44, so two bytes come out as 44 AC.
void putLe(unsigned char* at, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = (unsigned char)(value >> (8 * i));
}

// The canonical 44-byte header of a PCM file with dataBytes of samples.
void header(unsigned char* out, unsigned dataBytes)
{
    memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    putLe(out + 4, 36 + dataBytes, 4);
    memcpy(out + 8, "WAVEfmt ", 8);
    putLe(out + 16, 16, 4);
    putLe(out + 20, 1, 2);
    putLe(out + 22, WavCapture::CHANNELS, 2);
    putLe(out + 24, WavCapture::FREQUENCY, 4);
    // Bytes per second: 44100 * 2 channels * 2 bytes = 176400.
    putLe(out + 28, WavCapture::FREQUENCY * WavCapture::CHANNELS * 2, 4);
    putLe(out + 32, WavCapture::CHANNELS * 2, 2);
    putLe(out + 34, 16, 2);
    memcpy(out + 36, "data", 4);
    putLe(out + 40, dataBytes, 4);
}
} // namespace

WavCapture::WavCapture() : mFile(nullptr), mDevice(nullptr), mSamples(0), mFailed(false)
{
}

WavCapture::~WavCapture()
{
    if (mFile)
        close();
}

ALCdevice* WavCapture::openLoopback(ALCint const** contextAttributes)
{
    *contextAttributes = LOOPBACK_ATTRIBUTES;
    ALCdevice* device = sDeviceForCapture;
    // Cleared so that close leaves the device to its new owner; a second call would return null.
    sDeviceForCapture = nullptr;
    if (sCapture)
        sCapture->mDevice = device;
    return device;
}

bool WavCapture::open(char const* path, VuString& error)
{
    sOpenLoopback = (LPALCLOOPBACKOPENDEVICESOFT)alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT");
    sFormatSupported = (LPALCISRENDERFORMATSUPPORTEDSOFT)alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT");
    sRenderSamples = (LPALCRENDERSAMPLESSOFT)alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    if (!sOpenLoopback || !sFormatSupported || !sRenderSamples)
    {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return false;
    }
    // Opened here, handed over when the game starts its audio, which then
    // owns and closes it.
    ALCdevice* device = sOpenLoopback(nullptr);
    if (!device || !sFormatSupported(device, FREQUENCY, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
    {
        error = "OpenAL's loopback device cannot render 16-bit stereo at 44100 Hz";
        if (device)
            alcCloseDevice(device);
        return false;
    }
    mFile = fopen(path, "wb");
    if (!mFile)
    {
        // The reason is taken before the device is closed, since that call may change errno.
        error = strerror(errno);
        alcCloseDevice(device);
        return false;
    }
    unsigned char bytes[44];
    // Holds the header's place with a length of zero, so that samples can be appended right after
    // it.
    header(bytes, 0);
    mFailed = fwrite(bytes, 1, sizeof(bytes), mFile) != sizeof(bytes);
    mSamples = 0;
    sCapture = this;
    sDeviceForCapture = device;
    VuAudio::setDeviceOpener(openLoopback);
    return true;
}

void WavCapture::captureFrame()
{
    if (!mFile)
        return;
    // 44100 / 60 = 735 samples per channel, so 1470 values or 2940 bytes a call.
    short samples[SAMPLES_PER_FRAME * CHANNELS];
    if (mDevice)
        sRenderSamples(mDevice, samples, SAMPLES_PER_FRAME);
    else
        memset(samples, 0, sizeof(samples));
    // WAV is little-endian, as is every machine this runs on; spell it out
    // all the same.
    unsigned char bytes[sizeof(samples)];
    for (int i = 0; i < SAMPLES_PER_FRAME * CHANNELS; ++i)
        putLe(bytes + 2 * i, (unsigned short)samples[i], 2);
    if (fwrite(bytes, 1, sizeof(bytes), mFile) != sizeof(bytes))
        mFailed = true;
    // Counts samples per channel, which is why close multiplies by the channels and by 2 bytes: 60
    // calls make 44100, or 176400 bytes.
    mSamples += SAMPLES_PER_FRAME;
}

bool WavCapture::close()
{
    if (!mFile)
        return false;
    unsigned char bytes[44];
    header(bytes, (unsigned)(mSamples * CHANNELS * 2));
    if (fseek(mFile, 0, SEEK_SET) != 0 || fwrite(bytes, 1, sizeof(bytes), mFile) != sizeof(bytes))
        mFailed = true;
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    if (fclose(mFile) != 0)
        mFailed = true;
    mFile = nullptr;
    if (sCapture == this)
    {
        sCapture = nullptr;
        VuAudio::setDeviceOpener(nullptr);
    }
    if (sDeviceForCapture)
    {
        // The game never opened its audio.
        alcCloseDevice(sDeviceForCapture);
        sDeviceForCapture = nullptr;
    }
    if (mFailed)
        Foundation::log("The sound recording could not be written whole");
    return !mFailed;
}
