#pragma once

// What the scripting API makes, loads, draws and plays for one script. The
// script's Lua state is capped by the engine; these are the game objects the
// natives make on its behalf, which the cap does not see, and the work they
// leave to the rest of the frame, which its share of the frame does not
// see. The counts of a load hold until the host loads again (a restart
// included); the drawing calls hold per call of a draw entry point, the
// screens they fill and the sounds started per frame. A call past a limit
// does nothing, and the first refusal of each kind is logged.
class ScriptQuota
{
public:
    enum
    {
        MAX_TEXTURES = 32,
        MAX_SOUNDS = 32,
        // Alive at once.
        MAX_ROCKS = 32,
        // Sounds started per frame, half the game's 16 channels: each start
        // is work for the audio library and takes a channel over. The
        // shipped scripts start none.
        MAX_PLAYS = 8,
        // All its textures together, and the decoded samples of all its
        // sounds.
        MAX_TEXTURE_PIXELS = 16 << 20,
        MAX_SOUND_BYTES = 16 << 20,
        // Bytes of a resource's name or path.
        MAX_NAME = 255,
        // Drawing calls per draw entry point.
        MAX_DRAWS = 256,
        // Screens the drawing calls of a frame cover, all its draw entry
        // points together. The renderer fills them after the entries, past
        // the script's share of the frame, and a screen costs about what
        // the rest of a level's frame does: a level's script, drawn over the
        // level, gets one (its hints take a quarter at most); a sequence's
        // script draws the whole scene and gets four (the about page and
        // the ending take about three).
        MAX_PLAY_SCREENS = 1,
        MAX_SEQUENCE_SCREENS = 4
    };

    enum Kind
    {
        TEXTURES,
        SOUNDS,
        ROCKS,
        DRAWS,
        PLAYS,
        // Body changes waiting for the water's step (held by the queue).
        BODY_CHANGES,
        KINDS
    };

    // A screen in script pixels, the space drawTexture and getPixelCoord
    // work in: 1024 by 768 from the top left, its centre the world's origin
    // and half its height a world unit.
    static constexpr float SCREEN_WIDTH = 1024.0f;
    static constexpr float SCREEN_HEIGHT = 768.0f;
    static constexpr double SCREEN = double(SCREEN_WIDTH) * double(SCREEN_HEIGHT);

    ScriptQuota() { reset(); }

    // A fresh load: nothing made yet.
    void reset();
    // A draw entry point begins.
    void startDrawing();
    // The script's entries of a new frame begin; they may fill so many
    // screens.
    void startFrame(int screens);

    // Takes one more of the kind; false when the limit is reached. The
    // texture and sound limits count every load asked for, kept or not.
    bool take(Kind kind);
    // Draws what covers area script pixels (at most a screen's worth).
    bool draw(double area);
    // Drawing calls let through in the running (or last) draw entry point.
    int drawn() const { return mCounts[DRAWS]; }

    // What the texture and sound loads may still decode.
    long pixelsLeft() const { return long(MAX_TEXTURE_PIXELS) - mPixels; }
    long soundBytesLeft() const { return long(MAX_SOUND_BYTES) - mSoundBytes; }
    void addPixels(long pixels) { mPixels += pixels; }
    void addSoundBytes(long bytes) { mSoundBytes += bytes; }

    // True the first time a kind is refused after a load: that refusal is
    // the one logged.
    bool firstRefusal(Kind kind);

private:
    int mCounts[KINDS];
    bool mRefused[KINDS];
    double mFill;
    int mScreens;
    long mPixels;
    long mSoundBytes;
};
