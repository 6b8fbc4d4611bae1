/*
 * Streams one piece of background music chosen by the game state, plays a jingle when that state
 * turns to cleared or failed, and decodes whole sound files into buffers. Either init opens the
 * audio and ends in finishInit; after that update, called once a frame, compares the wanted path
 * with currentMusic and calls playMusic only when they differ. currentMusic is thus a note of what
 * was last asked for, not proof that it plays. loadSound and startSilentLoop go through gSnd, so
 * that global has to be set before init loads the jingles.
 */
#include "game/resources/Snd.h"

#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioChannel.h"
#include "audio/VuWavDecoder.h"
#include "base/VuFileInputStream.h"
#include "base/VuMemoryStream.h"

#include <cstring>
#include "game/GameLog.h"
#include "game/GameState.h"
#include "game/Globals.h"

// The two paths update chooses between: the menu's is set by either init, the world's by
// setWorldMusic.
static VuString sMenuOgg;
static VuString sWorldOgg;

static const float MENU_MUSIC_VOLUME = 1.0f;
static const float WORLD_MUSIC_VOLUME = 0.5f;

Snd::Snd()
    : musicEnabled(true), musicBuffer(nullptr), musicChannel(nullptr), jingleChannel(nullptr),
      clearedSound(nullptr), failedSound(nullptr)
{
}

// The thread that finishInit started is told to quit and waited for before the members are
// destroyed.
Snd::~Snd()
{
    signalQuit();
    wait();
}

void Snd::init()
{
    sMenuOgg = getPath("data/snd/menu.ogg");
    audio.init(16);
    finishInit();
}

void Snd::initOnDevice(ALCdevice* device, ALCint const* contextAttributes)
{
    sMenuOgg = getPath("data/snd/menu.ogg");
    audio.initOnDevice(device, contextAttributes, 16);
    finishInit();
}

// The audio must be open by now, since the jingles become buffers in it; with gSnd still null both
// would stay null. The music channel is taken once, before other sounds can use up the channels,
// and may be null: playMusic and update test it before use.
void Snd::finishInit()
{
    clearedSound = loadSound(getPath("data/snd/cleared.ogg"));
    failedSound = loadSound(getPath("data/snd/failed.ogg"));
    musicChannel = audio.acquireChannel();
    musicBuffer = nullptr;
    jingleChannel = nullptr;
    start(1048576);
}

void Snd::enableMusic(bool enabled)
{
    musicEnabled = enabled;
}

// Only stores the path. With music on, the next update in STATE_PLAY sees that it differs from
// currentMusic and switches; setting the same path again does not restart the music.
void Snd::setWorldMusic(VuString const& path)
{
    sWorldOgg = path;
}

void Snd::playMusic(VuString const& path, float volume, bool loop)
{
    musicMutex.lock();
    // Noted before the file is tried, so that a missing or broken file is reported once; otherwise
    // update would find a difference and try it again on every frame.
    currentMusic = path;
    bool ready = false;
    if (musicEnabled && musicChannel)
    {
        musicChannel->stop();
        musicStream.mPath = path;
        musicStream.mStream.close();
        musicStream.restart();
        // ready is assigned again inside the second condition below, so it ends true only when the
        // file opened and the decoder accepted it.
        ready = musicStream.mStream.open(path.getCString(), VuFileLimits::MUSIC);
        if (!ready)
            VuDebug::errorLine(VuString("Couldn't find music ") + path + musicStream.mStream.getRefusalNote());
        else if (!(ready = musicStream.mDecoder.init(musicStream.mStream, musicStream.mStream.getSize())))
            VuDebug::errorLine(VuString("Couldn't decode Vorbis sound ") + path + ": " +
                               musicStream.mDecoder.getProblem());
        musicStream.mLoop = loop;

        // The channel lets go of the old buffer before that buffer is destroyed, so it is not left
        // holding one that is gone.
        musicChannel->setBuffer(nullptr);
        if (musicBuffer)
            audio.destroyBuffer(musicBuffer);
        musicBuffer = nullptr;

        // A file that did not open or decode leaves the decoder with the old
        // music's format but no data behind it: play nothing rather than
        // build a buffer on it.
        if (ready)
        {
            musicBuffer = audio.createStreamingBuffer(&musicStream, musicStream.mDecoder.getFrequency(),
                                                      musicStream.mDecoder.getChannelCount(), 16);
            if (musicBuffer)
            {
                musicChannel->setBuffer(musicBuffer);
                musicChannel->setVolume(volume);
                musicChannel->play();
            }
        }
    }
    musicMutex.unlock();
    if (ready)
        sayIfCutShort(path);
}

void Snd::sayIfCutShort(VuString const& path)
{
    // Music streams as it plays, so its end is known only when it comes; a
    // read of its pages says it now, as a sound effect's load does. The
    // read is the whole file, so each is read once, outside the music lock.
    if (!judgedMusic.note(path))
        return;
    VuFileInputStream pages;
    if (pages.open(path.getCString(), VuFileLimits::MUSIC) &&
        !VuVorbisDecoder::endsOnItsLastPage(pages, pages.getSize()))
        musicStream.sayEndsEarly("is cut short");
}

// The lengths are compared first, so the loop stays inside both texts. The match is byte for byte:
// paths that differ only in case count as different music.
static bool sameText(VuString const& a, VuString const& b)
{
    if (a.getLength() != b.getLength())
        return false;
    char const* p = a.getCString();
    char const* q = b.getCString();
    for (int i = 0; i < a.getLength(); ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

void Snd::update()
{
    if (musicEnabled)
    {
        if (gState == STATE_MENU || gState == STATE_OPTIONS)
        {
            if (!sameText(currentMusic, sMenuOgg))
                playMusic(sMenuOgg, MENU_MUSIC_VOLUME, true);
        }
        else if (gState == STATE_PLAY)
        {
            if (!sameText(currentMusic, sWorldOgg))
                playMusic(sWorldOgg, WORLD_MUSIC_VOLUME, true);
        }
    }
    else
    {
        if (musicChannel && musicChannel->isPlaying())
            musicChannel->stop();
        // Forgetting the path makes the first menu or play update after the option is turned on
        // again see a difference and start the music from its beginning.
        currentMusic = "";
    }

    // A null jingleChannel means that no jingle is held, so each result starts its jingle once.
    // With no channel free it stays null and the next frame tries again.
    if ((gState == STATE_CLEARED || gState == STATE_FAILED) && !jingleChannel)
    {
        if (currentMusic.getLength() > 0 && musicChannel)
            musicChannel->stop();
        jingleChannel = audio.acquireChannel();
        if (jingleChannel)
        {
            jingleChannel->setBuffer(gState == STATE_CLEARED ? clearedSound : failedSound);
            jingleChannel->play();
        }
    }

    // Once neither result state holds, the channel goes back to the audio, and the null pointer
    // readies the next jingle. The music channel was stopped but kept its buffer, so play is
    // enough to bring it back.
    if (gState != STATE_CLEARED && gState != STATE_FAILED && jingleChannel)
    {
        jingleChannel->stop();
        jingleChannel->setBuffer(nullptr);
        audio.releaseChannel(jingleChannel);
        jingleChannel = nullptr;
        if (currentMusic.getLength() > 0 && musicChannel)
            musicChannel->play();
    }

    if (musicEnabled)
        audio.updateStreaming();
}

namespace
{
// A sound that ends before its end plays what it holds, and says why.
void sayEndsEarly(VuString const& path, VuString const& why, bool empty)
{
    VuDebug::errorLine(VuString("Sound ") + path + " " + why +
                       (empty ? " before its first sound, playing none" : ": playing what it holds"));
}

void refuseLongSound(VuString const& path, long maxBytes)
{
    VuDebug::errorLine(VuString("Sound longer than the ") + int(maxBytes) + " bytes allowed refused: " + path);
}

// The Vorbis samples into pcm, block by block, so that an allowance stops
// the decoding where it is reached.
bool decodeVorbis(VuVorbisDecoder& decoder, VuMemoryStream<8>& pcm, long maxBytes, long* decoded)
{
    const int BLOCK_BYTES = 8192;
    char block[BLOCK_BYTES];
    for (;;)
    {
        // A count of 0 or less ends the loop for the end of the data and for a decoding error
        // alike; loadSound tells them apart afterwards with isCutShort and getProblem.
        int n = decoder.decode(block, BLOCK_BYTES);
        if (n <= 0)
            return true;
        // Counted before the limit is tested, so a refused sound also reports the block that broke
        // it. With maxBytes 10000 and full blocks, the first is kept (8192) and the second would
        // make 16384: the result is false, decoded says 16384 and pcm holds 8192.
        if (decoded)
            *decoded += n;
        if (long(pcm.getSize()) + n > maxBytes)
            return false;
        pcm.writeBuffer(block, (unsigned long)n);
    }
}
} // namespace

VuAudioBuffer* loadSound(VuString const& path, long maxBytes, long* decoded)
{
    if (decoded)
        *decoded = 0;
    // Buffers belong to the sound manager's audio engine: without one there
    // is nothing to make them in.
    if (!gSnd)
    {
        gameLog(VuString("No sound manager to load ") + path);
        return nullptr;
    }
    VuFileInputStream file;
    if (!file.open(path.getCString(), VuFileLimits::SOUND))
    {
        VuDebug::errorLine(VuString("Couldn't find sound ") + path + file.getRefusalNote());
        return nullptr;
    }
    int size = file.getSize();
    // A sound decodes whole into memory: without an allowance of the
    // caller's, a few minutes of it is all any sound of the game needs.
    long allowed = maxBytes > 0 ? maxBytes : long(VuFileLimits::SOUND_PCM);

    // The path alone picks the decoder, not the file's contents, and ".wav" is looked for before
    // ".ogg", anywhere in the path.
    if (path.contains(".wav", true))
    {
        VuWavDecoder decoder;
        if (!decoder.init(file, size))
        {
            VuDebug::errorLine(VuString("Couldn't decode WAV sound ") + path + ": " + decoder.mProblem);
            return nullptr;
        }
        // Tested before decoding, so a WAV that is too long takes no sample memory and leaves
        // decoded at 0.
        if (decoder.mBytesLeft > allowed)
        {
            refuseLongSound(path, allowed);
            return nullptr;
        }
        if (decoder.mCutShort)
            sayEndsEarly(path, "is cut short", false);
        VuMemoryStream<8> pcm;
        decoder.decodeAll(pcm);
        if (decoded)
            *decoded = long(pcm.getSize());
        return gSnd->audio.createBuffer(pcm.getData(), pcm.getSize(), decoder.mSampleRate, decoder.mChannels,
                                        decoder.mBitsPerSample);
    }

    if (path.contains(".ogg", true))
    {
        VuVorbisDecoder decoder;
        if (!decoder.init(file, size))
        {
            VuDebug::errorLine(VuString("Couldn't decode Vorbis sound ") + path + ": " + decoder.getProblem());
            return nullptr;
        }
        VuMemoryStream<8> pcm;
        if (!decodeVorbis(decoder, pcm, allowed, decoded))
        {
            refuseLongSound(path, allowed);
            return nullptr;
        }
        if (decoded && maxBytes <= 0)
            *decoded = long(pcm.getSize());
        // One reason at most is reported, a cut file before a decoder problem before a plain lack
        // of samples. A sound that ends early is still kept with what it holds; only an empty one
        // gives null.
        bool empty = pcm.getSize() == 0;
        if (decoder.isCutShort())
            sayEndsEarly(path, "is cut short", empty);
        else if (decoder.getProblem().getLength() > 0)
            sayEndsEarly(path, VuString("stops early (") + decoder.getProblem() + ")", empty);
        else if (empty)
            VuDebug::errorLine(VuString("Sound ") + path + " holds no samples, playing none");
        if (empty)
            return nullptr;
        return gSnd->audio.createBuffer(pcm.getData(), pcm.getSize(), decoder.getFrequency(),
                                        decoder.getChannelCount(), 16);
    }

    VuDebug::errorLine(VuString("Unknown sound format: ") + path);
    return nullptr;
}

// The volume is set to 0 before play, so the loop is not heard until the caller raises it.
VuAudioChannel* startSilentLoop(VuAudioBuffer* sound)
{
    VuAudioChannel* channel = gSnd ? gSnd->audio.acquireChannel() : nullptr;
    if (channel)
    {
        channel->setBuffer(sound);
        channel->setLooping(true);
        channel->setVolume(0.0f);
        channel->play();
    }
    return channel;
}

// Uses the channel's own owner rather than gSnd, so it does not depend on that global; a channel
// without an owner is only stopped.
void stopChannel(VuAudioChannel* channel)
{
    if (!channel)
        return;
    channel->stop();
    if (VuAudio* audio = channel->getOwner())
        audio->releaseChannel(channel);
}
