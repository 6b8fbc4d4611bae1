#include "game/resources/Snd.h"

#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioChannel.h"
#include "engine/audio/AudioTestSupport.h"
#include "game/GameState.h"
#include "game/GameTestSupport.h"
#include "support/BrokenFiles.h"
#include "support/SoundScene.h"

#include <AL/al.h>

using gametest::FolderDevice;
using gametest::GlobalsGuard;
using gametest::LogCapture;
using gametest::ScratchDir;

namespace
{
std::vector<unsigned char> wavBytes(int channels, int rate, int bits, int dataBytes, unsigned formatTag = 1)
{
    std::vector<unsigned char> b;
    auto u32 = [&](unsigned v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255); };
    auto u16 = [&](unsigned v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); };
    auto tag = [&](char const* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    tag("data");
    u32(dataBytes);
    for (int i = 0; i < dataBytes; ++i)
        b.push_back((unsigned char)(i * 7));
    return b;
}

std::vector<unsigned char> oggSeconds(int channels, float seconds)
{
    int frames = int(seconds * 22050);
    return audiotest::encodeOgg(channels, 22050, audiotest::sine(channels, frames, 0.3f, 440.0f, 22050));
}

ALint sourceState(VuAudioChannel const* channel)
{
    return audiotest::sourceInt(channel->getSource(), AL_SOURCE_STATE);
}

// A sound manager on a loopback device over a scratch data folder with the
// menu music, the two jingles and the music of world 2.
class SndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDir.write("data/snd/menu.ogg", oggSeconds(2, 2.0f));
        mDir.write("data/snd/cleared.ogg", oggSeconds(1, 0.5f));
        mDir.write("data/snd/failed.ogg", oggSeconds(1, 0.5f));
        mDir.write("data/worlds/2/music.ogg", oggSeconds(1, 2.0f));
        gDevice = &mDevice;
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        ASSERT_NE(mSnd.musicChannel, nullptr);
        ASSERT_NE(mSnd.clearedSound, nullptr);
        ASSERT_NE(mSnd.failedSound, nullptr);
    }

    void frame(int state)
    {
        gState = state;
        mSnd.update();
    }

    std::string path(char const* name) { return mDir.file(name); }

    GlobalsGuard mGuard;
    ScratchDir mDir;
    FolderDevice mDevice{mDir.path(), mDir.path()};
    Snd mSnd;
};
} // namespace

TEST_F(SndTest, FreshManagerHasMusicOnAndNoChannels)
{
    Snd snd;
    EXPECT_TRUE(snd.musicEnabled);
    EXPECT_EQ(snd.currentMusic.getLength(), 0);
    EXPECT_EQ(snd.musicBuffer, nullptr);
    EXPECT_EQ(snd.musicChannel, nullptr);
    EXPECT_EQ(snd.jingleChannel, nullptr);
    // The initialised one holds the music channel for good.
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), 1);
    EXPECT_EQ(mSnd.audio.getPoolCount(), 15);
}

TEST_F(SndTest, MusicFollowsTheGameState)
{
    std::string menu = path("data/snd/menu.ogg");
    std::string world = path("data/worlds/2/music.ogg");
    mSnd.setWorldMusic(world.c_str());

    frame(STATE_MENU);
    EXPECT_STREQ(mSnd.currentMusic.getCString(), menu.c_str());
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
    EXPECT_FLOAT_EQ(audiotest::sourceFloat(mSnd.musicChannel->getSource(), AL_GAIN), 1.0f);
    VuAudioBuffer* menuBuffer = mSnd.musicBuffer;
    ASSERT_NE(menuBuffer, nullptr);
    EXPECT_EQ(mSnd.musicChannel->getBuffer(), menuBuffer);

    // Menu to options and back: the same music plays on, not restarted.
    frame(STATE_OPTIONS);
    frame(STATE_MENU);
    EXPECT_EQ(mSnd.musicBuffer, menuBuffer);
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);

    // Into a level of world 2: its music at half volume; pausing keeps it.
    frame(STATE_PLAY);
    EXPECT_STREQ(mSnd.currentMusic.getCString(), world.c_str());
    EXPECT_STREQ(mSnd.musicStream.mPath.getCString(), world.c_str());
    EXPECT_FLOAT_EQ(audiotest::sourceFloat(mSnd.musicChannel->getSource(), AL_GAIN), 0.5f);
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
    VuAudioBuffer* worldBuffer = mSnd.musicBuffer;
    frame(STATE_PAUSE);
    EXPECT_EQ(mSnd.musicBuffer, worldBuffer);
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
    frame(STATE_PLAY);

    // Cleared: the music stops and the jingle plays, once per visit.
    frame(STATE_CLEARED);
    EXPECT_NE(sourceState(mSnd.musicChannel), AL_PLAYING);
    VuAudioChannel* jingle = mSnd.jingleChannel;
    ASSERT_NE(jingle, nullptr);
    EXPECT_EQ(jingle->getBuffer(), mSnd.clearedSound);
    EXPECT_EQ(sourceState(jingle), AL_PLAYING);
    frame(STATE_CLEARED);
    EXPECT_EQ(mSnd.jingleChannel, jingle);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), 2);

    // "next": the jingle channel goes back and the world music carries on.
    frame(STATE_PLAY);
    EXPECT_EQ(mSnd.jingleChannel, nullptr);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), 1);
    EXPECT_EQ(jingle->getBuffer(), nullptr);
    EXPECT_EQ(mSnd.musicBuffer, worldBuffer);
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);

    frame(STATE_FAILED);
    ASSERT_NE(mSnd.jingleChannel, nullptr);
    EXPECT_EQ(mSnd.jingleChannel->getBuffer(), mSnd.failedSound);
    EXPECT_EQ(sourceState(mSnd.jingleChannel), AL_PLAYING);
    EXPECT_NE(sourceState(mSnd.musicChannel), AL_PLAYING);

    // Back to the menu: the menu music starts again from its beginning.
    frame(STATE_MENU);
    EXPECT_EQ(mSnd.jingleChannel, nullptr);
    EXPECT_STREQ(mSnd.currentMusic.getCString(), menu.c_str());
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
    EXPECT_FLOAT_EQ(audiotest::sourceFloat(mSnd.musicChannel->getSource(), AL_GAIN), 1.0f);
}

TEST_F(SndTest, MusicOffStopsMusicButNotJingles)
{
    frame(STATE_MENU);
    VuAudioBuffer* first = mSnd.musicBuffer;
    ASSERT_NE(first, nullptr);

    mSnd.enableMusic(false);
    frame(STATE_OPTIONS);
    EXPECT_NE(sourceState(mSnd.musicChannel), AL_PLAYING);
    EXPECT_EQ(mSnd.currentMusic.getLength(), 0);

    frame(STATE_CLEARED);
    ASSERT_NE(mSnd.jingleChannel, nullptr);
    EXPECT_EQ(sourceState(mSnd.jingleChannel), AL_PLAYING);
    frame(STATE_MENU);
    EXPECT_EQ(mSnd.jingleChannel, nullptr);
    EXPECT_NE(sourceState(mSnd.musicChannel), AL_PLAYING); // music stays off after the jingle

    // Turned on again: the menu music starts over on a new stream.
    mSnd.enableMusic(true);
    frame(STATE_OPTIONS);
    EXPECT_STREQ(mSnd.currentMusic.getCString(), path("data/snd/menu.ogg").c_str());
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
    EXPECT_NE(mSnd.musicBuffer, nullptr);
}

TEST_F(SndTest, MusicRefillsWhilePlaying)
{
    frame(STATE_MENU);
    ALuint source = mSnd.musicChannel->getSource();
    EXPECT_EQ(audiotest::sourceInt(source, AL_BUFFERS_QUEUED), 24);
    audiotest::render(mSnd.audio.getDevice(), 22050); // half a second of output
    EXPECT_GT(audiotest::sourceInt(source, AL_BUFFERS_PROCESSED), 0);
    frame(STATE_MENU);
    EXPECT_EQ(audiotest::sourceInt(source, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(audiotest::sourceInt(source, AL_BUFFERS_QUEUED), 24);
}

TEST_F(SndTest, MusicFileThatDoesNotOpenPlaysNothing)
{
    frame(STATE_MENU);
    ASSERT_NE(mSnd.musicBuffer, nullptr);
    std::string missing = path("data/worlds/3/music.ogg");
    mSnd.setWorldMusic(missing.c_str());
    LogCapture log;
    frame(STATE_PLAY);
    EXPECT_STREQ(mSnd.currentMusic.getCString(), missing.c_str());
    EXPECT_EQ(mSnd.musicBuffer, nullptr);
    EXPECT_EQ(mSnd.musicChannel->getBuffer(), nullptr);
    EXPECT_NE(sourceState(mSnd.musicChannel), AL_PLAYING);
    EXPECT_EQ(log.all(), "Couldn't find music " + missing + "\n");

    // Not tried again every frame: the path is the one asked for.
    frame(STATE_PLAY);
    EXPECT_EQ(log.mLines.size(), 1u);

    // A file that opens but is no Vorbis stream plays nothing either.
    std::string broken = mDir.write("data/worlds/4/music.ogg", std::string("not a vorbis file at all"));
    mSnd.playMusic(broken.c_str(), 0.5f, true);
    EXPECT_EQ(mSnd.musicBuffer, nullptr);
    EXPECT_NE(sourceState(mSnd.musicChannel), AL_PLAYING);
    frame(STATE_MENU);
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
}

TEST(SndWithoutAudioTest, NoMusicChannelIsNeverUsed)
{
    GlobalsGuard guard;
    Device device;
    gDevice = &device;
    Snd snd; // never initialised: no channels at all
    gSnd = &snd;
    snd.setWorldMusic("nowhere/music.ogg");
    int states[] = {STATE_MENU, STATE_PLAY, STATE_CLEARED, STATE_PLAY, STATE_FAILED, STATE_MENU};
    for (int state : states)
    {
        gState = state;
        snd.update();
    }
    snd.enableMusic(false);
    snd.update();
    snd.playMusic("nowhere/intro.ogg", 1.0f, false);
    EXPECT_EQ(snd.musicBuffer, nullptr);
    EXPECT_EQ(snd.jingleChannel, nullptr);
}

TEST_F(SndTest, LoadSoundMessages)
{
    std::string missing = path("data/snd/missing.ogg");
    std::string mp3 = mDir.write("data/snd/tune.mp3", std::string("ID3 not really"));
    std::string badOgg = mDir.write("data/snd/bad.ogg", std::string("OggS but broken"));
    std::string badWav = mDir.write("data/snd/bad.wav", std::string("RIFX...."));
    std::string silent = mDir.write("data/snd/silent.ogg", audiotest::encodeOgg(1, 22050, {}));
    std::string goodOgg = mDir.write("data/snd/good.ogg", oggSeconds(2, 0.2f));
    std::string goodWav = mDir.write("data/snd/good.wav", wavBytes(1, 22050, 16, 2000));
    std::string upperWav = mDir.write("data/snd/good.WAV", wavBytes(1, 22050, 16, 2000));
    std::string muLaw = mDir.write("data/snd/mulaw.wav", wavBytes(1, 8000, 8, 2000, 7));

    struct Case
    {
        std::string path;
        bool loads;
        std::string message;
    } cases[] = {
        {missing, false, "Couldn't find sound " + missing + "\n"},
        {mp3, false, "Unknown sound format: " + mp3 + "\n"},
        {upperWav, false, "Unknown sound format: " + upperWav + "\n"},
        {badOgg, false, "Couldn't decode Vorbis sound " + badOgg + ": not an Ogg stream\n"},
        {badWav, false, "Couldn't decode WAV sound " + badWav + ": not a RIFF WAVE file\n"},
        {muLaw, false, "Couldn't decode WAV sound " + muLaw + ": samples that are not plain PCM\n"},
        {silent, false, "Sound " + silent + " holds no samples, playing none\n"},
        {goodOgg, true, ""},
        {goodWav, true, ""},
    };
    for (Case const& c : cases)
    {
        // A sound the game cannot use is said on the error stream alone.
        LogCapture log;
        support::ErrorCapture errors;
        int before = mSnd.audio.getBufferCount();
        VuAudioBuffer* buffer = loadSound(c.path.c_str());
        EXPECT_EQ(buffer != nullptr, c.loads) << c.path;
        EXPECT_EQ(errors.text(), c.message) << c.path;
        EXPECT_EQ(log.all(), "") << c.path;
        EXPECT_EQ(mSnd.audio.getBufferCount(), before + (c.loads ? 1 : 0)) << c.path;
        if (buffer)
        {
            EXPECT_GT(buffer->getSize(), 0) << c.path;
        }
    }
    VuAudioBuffer* wav = loadSound(goodWav.c_str());
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(wav->getSize(), 2000);

    // Without a sound manager there is no engine to make the buffer in.
    gSnd = nullptr;
    {
        LogCapture log;
        EXPECT_EQ(loadSound(goodOgg.c_str()), nullptr);
        EXPECT_EQ(log.all(), "No sound manager to load " + goodOgg + "\n");
    }
}

// A sound or a world's music that is a pipe, a folder or larger than its
// kind can be: nothing plays, one line on the error stream names the file
// and why, at once and without reading it. One cut short plays what it
// holds, and a line says so.
TEST_F(SndTest, ABrokenSoundOrMusicFileIsSaidAndTheGameGoesOn)
{
    using support::Broken;
    std::vector<unsigned char> good = oggSeconds(2, 8.0f);
    std::vector<unsigned char> cut(good.begin(), good.begin() + long(good.size()) * 6 / 10);
    mDir.write("data/worlds/4/music.ogg", good); // its folder
    struct Case
    {
        Broken kind; // GARBAGE: the good file cut short
        char const* why;
    } const cases[] = {
        {Broken::PIPE, " (not a regular file)"},
        {Broken::FOLDER, " (a folder, not a file)"},
        {Broken::HUGE, nullptr},
        {Broken::GARBAGE, nullptr},
    };
    for (Case const& c : cases)
    {
        std::string sound = path("data/snd/broken.ogg");
        std::string music = path("data/worlds/4/music.ogg");
        for (std::string const& file : {sound, music})
        {
            if (c.kind == Broken::GARBAGE)
                mDir.write(file.substr(mDir.path().size() + 1), cut);
            else
                ASSERT_TRUE(support::makeBroken(file, c.kind));
        }
        std::string name = support::brokenName(c.kind);
        support::ResidentWatch resident;
        support::PipeWatch watch({sound, music});
        support::ErrorCapture errors;
        VuAudioBuffer* buffer = loadSound(sound.c_str());
        mSnd.playMusic(music.c_str(), 0.5f, false);
        // The music to its end, as the streaming would take it.
        std::vector<char> block(65536);
        for (int i = 0; i < 100 && mSnd.musicBuffer && mSnd.musicStream.getData(block.data(), 65536) > 0; ++i)
        {
        }
        EXPECT_FALSE(watch.stop()) << name << ": the load blocked on a pipe";
        EXPECT_LT(resident.growthKilobytes(), 64 * 1024) << name;
        std::string expected;
        if (c.kind == Broken::GARBAGE)
        {
            EXPECT_NE(buffer, nullptr);
            EXPECT_NE(mSnd.musicBuffer, nullptr);
            expected = "Sound " + sound + " is cut short: playing what it holds\n" + "Music " + music +
                       " is cut short: playing what it holds\n";
        }
        else
        {
            EXPECT_EQ(buffer, nullptr) << name;
            EXPECT_EQ(mSnd.musicBuffer, nullptr) << name;
            std::string why = c.why ? c.why : "";
            expected = "Couldn't find sound " + sound + (c.why ? why : " (larger than the 16777216 bytes allowed)") +
                       "\n" + "Couldn't find music " + music +
                       (c.why ? why : " (larger than the 67108864 bytes allowed)") + "\n";
        }
        EXPECT_EQ(errors.text(), expected) << name;
    }
    // The game's own music plays on as before.
    frame(STATE_MENU);
    EXPECT_EQ(sourceState(mSnd.musicChannel), AL_PLAYING);
}

namespace
{
// The Ogg page checksum: CRC-32 of polynomial 0x04c11db7, unreflected, over
// the page with its own checksum field zeroed.
void mendFirstPageCrc(std::vector<unsigned char>& ogg)
{
    size_t length = 27 + ogg[26];
    for (int s = 0; s < ogg[26]; ++s)
        length += ogg[27 + s];
    for (int i = 22; i < 26; ++i)
        ogg[i] = 0;
    unsigned crc = 0;
    for (size_t i = 0; i < length; ++i)
    {
        crc ^= unsigned(ogg[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        ogg[22 + i] = (unsigned char)(crc >> (8 * i));
}

// An Ogg Vorbis file whose identification header gives these channels and
// this rate, its page checksum mended so that only the header lies.
std::vector<unsigned char> lyingOgg(int channels, unsigned rate)
{
    std::vector<unsigned char> ogg = oggSeconds(1, 0.2f);
    size_t packet = 27 + ogg[26]; // "\x01vorbis", version, channels, rate
    ogg[packet + 11] = (unsigned char)channels;
    for (int i = 0; i < 4; ++i)
        ogg[packet + 12 + i] = (unsigned char)(rate >> (8 * i));
    mendFirstPageCrc(ogg);
    return ogg;
}

// A WAV file with count empty chunks between its format chunk and its data.
std::vector<unsigned char> wavWithChunks(int count)
{
    std::vector<unsigned char> wav = wavBytes(1, 22050, 16, 2000);
    std::vector<unsigned char> empty = { 'j', 'u', 'n', 'k', 0, 0, 0, 0 };
    for (int i = 0; i < count; ++i)
        wav.insert(wav.begin() + 36, empty.begin(), empty.end());
    return wav;
}

std::vector<unsigned char> costlyOgg(size_t commentBytes, int silentPages)
{
    return audiotest::encodeOgg(1, 22050, audiotest::sine(1, 4410, 0.3f, 440.0f, 22050), 0.4f, commentBytes,
                                silentPages);
}

std::vector<unsigned char> wavClaiming(unsigned dataBytes)
{
    std::vector<unsigned char> wav = wavBytes(1, 22050, 16, 2000);
    for (int i = 0; i < 4; ++i)
        wav[40 + i] = (unsigned char)(dataBytes >> (8 * i));
    return wav;
}
} // namespace

// A header that claims what the device cannot play, or more than the file
// holds, and a file that would cost its decoder what no sound needs, give
// one line naming the file and why: the sound is left out, or what the file
// holds plays.
TEST_F(SndTest, LyingHeadersAreRefusedOrSaidInOneLineNamingTheFile)
{
    std::string const rates = " Hz, outside 8000 to 192000 Hz";
    struct Case
    {
        char const* name;
        std::vector<unsigned char> bytes;
        bool loads;
        std::string said; // after the file's path: a reason (": ...") or what became of the sound
    } const cases[] = {
        {"rate-max.ogg", lyingOgg(1, 2147483647u), false, ": a rate of 2147483647" + rates},
        {"rate-1.ogg", lyingOgg(1, 1), false, ": a rate of 1" + rates},
        {"rate-high.ogg", lyingOgg(1, 192001), false, ": a rate of 192001" + rates},
        {"seven.ogg", lyingOgg(7, 22050), false, ": 7 channels, where only mono or stereo plays"},
        {"rate-0.wav", wavBytes(1, 0, 16, 2000), false, ": a rate of 0" + rates},
        {"rate-1.wav", wavBytes(2, 1, 16, 2000), false, ": a rate of 1" + rates},
        {"none.wav", wavBytes(0, 22050, 16, 2000), false, ": 0 channels, where only mono or stereo plays"},
        {"seven.wav", wavBytes(7, 22050, 16, 2002), false, ": 7 channels, where only mono or stereo plays"},
        {"twelve.wav", wavBytes(1, 22050, 12, 2000), false, ": 12-bit samples, where only 8 or 16 bits play"},
        {"four-gb.wav", wavClaiming(0xffffffffu), true, " is cut short: playing what it holds"},
        {"lowest.wav", wavBytes(1, 8000, 8, 2000), true, ""},
        {"highest.wav", wavBytes(2, 192000, 16, 2000), true, ""},
        {"chunks.wav", wavWithChunks(1000), false, ": more than 64 chunks before its samples"},
        {"comment.ogg", costlyOgg(2 * 1024 * 1024, 0), false,
         ": headers longer than the 1048576 bytes a sound's may take"},
        {"silent.ogg", costlyOgg(0, 20000), false,
         " stops early (more than 256 pages and packets in a row without sound) before its first sound, playing none"},
    };
    for (Case const& c : cases)
    {
        std::string file = mDir.write((std::string("data/snd/") + c.name).c_str(), c.bytes);
        LogCapture log;
        VuAudioBuffer* buffer = loadSound(file.c_str());
        EXPECT_EQ(buffer != nullptr, c.loads) << c.name;
        std::string line;
        if (!c.said.empty())
            line = (c.said[0] == ' ' ? "Sound " : std::string(strstr(c.name, ".wav") ? "Couldn't decode WAV sound "
                                                                              : "Couldn't decode Vorbis sound ")) +
                   file + c.said + "\n";
        EXPECT_EQ(log.all(), line) << c.name;
        if (buffer)
            mSnd.audio.destroyBuffer(buffer);
    }
}

// Music cut short is said as it starts, once, as a sound effect's load says
// it; the stream then plays what the file holds.
TEST_F(SndTest, MusicCutShortIsSaidOnceAsItStarts)
{
    std::vector<unsigned char> whole = oggSeconds(2, 2.0f);
    std::string cut = mDir.write("data/snd/cut.ogg",
                                 std::vector<unsigned char>(whole.begin(), whole.begin() + whole.size() / 2));
    std::string line = "Music " + cut + " is cut short: playing what it holds\n";
    LogCapture log;
    mSnd.playMusic(cut.c_str(), 1.0f, true);
    EXPECT_EQ(log.all(), line);
    char block[4096];
    for (int i = 0; i < 200; ++i)
        mSnd.musicStream.getData(block, sizeof(block));
    mSnd.playMusic(cut.c_str(), 1.0f, true);
    EXPECT_EQ(log.all(), line); // said once a file

    LogCapture quiet;
    mSnd.playMusic(path("data/snd/menu.ogg").c_str(), 1.0f, true);
    EXPECT_EQ(quiet.all(), "");
}

// Music's end is known only by a read of its whole file (up to 64 MB): the
// game reads each file for it once, however often it goes back to that
// music, and says a file cut short once, however the music goes back and
// forth between files.
TEST_F(SndTest, EachMusicFileIsReadForItsEndOnceAndSaidOnce)
{
    // Long enough that half of it outlasts what the start queues.
    std::vector<unsigned char> whole = oggSeconds(2, 8.0f);
    std::vector<unsigned char> half(whole.begin(), whole.begin() + whole.size() / 2);
    std::string a = mDir.write("data/snd/a.ogg", half);
    std::string b = mDir.write("data/snd/b.ogg", half);
    std::string good = mDir.write("data/snd/good.ogg", whole);
    std::string lines = "Music " + a + " is cut short: playing what it holds\n" + "Music " + b +
                        " is cut short: playing what it holds\n";
    LogCapture log;
    for (int round = 0; round < 3; ++round)
    {
        mSnd.playMusic(a.c_str(), 1.0f, true);
        mSnd.playMusic(b.c_str(), 1.0f, true);
    }
    EXPECT_EQ(log.all(), lines);

    // Read once: the file cut short since its first start is not read again
    // as it starts (its end is said when the stream meets it).
    mSnd.playMusic(good.c_str(), 1.0f, true);
    mDir.write("data/snd/good.ogg", half);
    mSnd.playMusic(a.c_str(), 1.0f, true);
    mSnd.playMusic(good.c_str(), 1.0f, true);
    EXPECT_EQ(log.all(), lines);
    EXPECT_NE(mSnd.musicBuffer, nullptr);
}
