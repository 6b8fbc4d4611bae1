#pragma once

#include <unistd.h>
#include <string>

// Helpers shared by the audio tests: a loopback OpenAL device that renders
// only when asked (so playback advances by exact sample counts, never by the
// clock), Ogg Vorbis fixtures encoded on the spot, and a few small streams.

#include "base/VuInputStream.h"
#include "base/VuOutputStream.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace audiotest
{
    const int kMixRate = 44100;

    struct Loopback
    {
        ALCdevice* device = nullptr;
        ALCint attributes[7] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, kMixRate, 0};

        Loopback()
        {
            auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            if (open)
                device = open(nullptr);
        }
    };

    // Mixes frames of stereo 16-bit output on the loopback device.
    inline std::vector<short> render(ALCdevice* device, int frames)
    {
        static auto renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        std::vector<short> out(size_t(frames) * 2);
        renderSamples(device, out.data(), frames);
        return out;
    }

    inline ALint sourceInt(ALuint source, ALenum what)
    {
        ALint value = 0;
        alGetSourcei(source, what, &value);
        return value;
    }

    inline float sourceFloat(ALuint source, ALenum what)
    {
        ALfloat value = 0;
        alGetSourcef(source, what, &value);
        return value;
    }

    // Encodes frames of float samples (interleaved) as Ogg Vorbis. A comment
    // of commentBytes, and silentPages pages of one packet that is no sound
    // between the headers and the first sound, make hostile files of it.
    inline std::vector<unsigned char> encodeOgg(int channels, int rate, std::vector<float> const& samples,
                                                float quality = 0.4f, size_t commentBytes = 0, int silentPages = 0)
    {
        std::vector<unsigned char> out;
        vorbis_info vi;
        vorbis_comment vc;
        vorbis_dsp_state vd;
        vorbis_block vb;
        ogg_stream_state os;
        ogg_page og;
        ogg_packet op;

        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0)
            return out;
        vorbis_comment_init(&vc);
        vorbis_comment_add_tag(&vc, "ENCODER", "dribbo-tests");
        if (commentBytes > 0)
            vorbis_comment_add_tag(&vc, "PADDING", std::string(commentBytes, 'x').c_str());
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&os, 1234);

        auto emit = [&](ogg_page const& page) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        };

        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comment);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &og) != 0)
            emit(og);
        for (int i = 0; i < silentPages; ++i)
        {
            unsigned char none = 0x01; // a header's type bit: no audio packet
            ogg_packet silent = {};
            silent.packet = &none;
            silent.bytes = 1;
            silent.packetno = 3 + i;
            ogg_stream_packetin(&os, &silent);
            while (ogg_stream_flush(&os, &og) != 0)
                emit(og);
        }

        int frames = int(samples.size()) / channels;
        const int step = 1024;
        int start = 0;
        bool ended = false;
        while (!ended)
        {
            int n = frames - start < step ? frames - start : step;
            if (n > 0)
            {
                float** buffer = vorbis_analysis_buffer(&vd, n);
                for (int f = 0; f < n; ++f)
                    for (int c = 0; c < channels; ++c)
                        buffer[c][f] = samples[size_t(start + f) * channels + c];
                vorbis_analysis_wrote(&vd, n);
                start += n;
            }
            else
            {
                vorbis_analysis_wrote(&vd, 0); // end of stream
                ended = true;
            }
            while (vorbis_analysis_blockout(&vd, &vb) == 1)
            {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                while (vorbis_bitrate_flushpacket(&vd, &op))
                {
                    ogg_stream_packetin(&os, &op);
                    while (ogg_stream_pageout(&os, &og) != 0)
                        emit(og);
                }
            }
        }
        while (ogg_stream_flush(&os, &og) != 0)
            emit(og);

        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
        return out;
    }

    // A sine of the given amplitude on every channel (channel c shifted so
    // that the channels differ).
    inline std::vector<float> sine(int channels, int frames, float amplitude, float hz = 440.0f, int rate = 44100)
    {
        std::vector<float> s(size_t(frames) * channels);
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                s[size_t(f) * channels + c] =
                    amplitude * std::sin(6.2831853f * hz * float(f) / float(rate) + 1.3f * float(c));
        return s;
    }

    // Where the Ogg pages start in a file.
    inline std::vector<size_t> pageOffsets(std::vector<unsigned char> const& ogg)
    {
        std::vector<size_t> offsets;
        for (size_t i = 0; i + 4 <= ogg.size(); ++i)
            if (memcmp(&ogg[i], "OggS", 4) == 0)
                offsets.push_back(i);
        return offsets;
    }

    // Reads from a byte vector; counts how much was asked for.
    class BytesInputStream : public VuInputStream
    {
    public:
        explicit BytesInputStream(std::vector<unsigned char> const& bytes)
            : VuInputStream(VU_LITTLE_ENDIAN), mBytes(bytes), mPosition(0)
        {
        }

        bool hasMoreData() override { return mPosition < mBytes.size(); }

        bool readInternal(char* buffer, unsigned long size) override
        {
            if (mPosition + size > mBytes.size())
                return false;
            memcpy(buffer, mBytes.data() + mPosition, size);
            mPosition += size;
            return true;
        }

        size_t position() const { return mPosition; }

    private:
        std::vector<unsigned char> const& mBytes;
        size_t mPosition;
    };

    // Collects everything written, and the size of every single write.
    class CollectingOutputStream : public VuOutputStream
    {
    public:
        CollectingOutputStream() : VuOutputStream(VU_LITTLE_ENDIAN) {}

        bool writeInternal(char const* data, unsigned long size) override
        {
            bytes.insert(bytes.end(), data, data + size);
            writes.push_back(int(size));
            return true;
        }

        std::vector<char> bytes;
        std::vector<int> writes;
    };

    inline std::vector<short> asSamples(std::vector<char> const& bytes)
    {
        std::vector<short> s(bytes.size() / 2);
        memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }

    inline std::string writeTempFile(std::string const& name, std::vector<unsigned char> const& bytes)
    {
        // ctest runs the tests of one fixture in parallel processes: keep their files apart.
        std::string path = std::string(::testing::TempDir()) + std::to_string(getpid()) + "-" + name;
        FILE* f = fopen(path.c_str(), "wb");
        if (f)
        {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    }
}
