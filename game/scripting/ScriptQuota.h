#pragma once

// What the scripting API makes, loads and draws for one script. The
// script's Lua state is capped by the engine; these are the game objects the
// natives make on its behalf, which the cap does not see. The counts of a
// load hold until the host loads again (a restart included); the drawing
// limits hold per call of a draw entry point. A call past a limit does
// nothing, and the first refusal of each kind is logged.
class ScriptQuota
{
public:
    enum
    {
        MAX_TEXTURES = 32,
        MAX_SOUNDS = 32,
        MAX_ROCKS = 32,
        // All its textures together, and the decoded samples of all its
        // sounds.
        MAX_TEXTURE_PIXELS = 16 << 20,
        MAX_SOUND_BYTES = 16 << 20,
        // Bytes of a resource's name or path.
        MAX_NAME = 255,
        // Per draw entry point: drawing calls, and the screens they cover.
        MAX_DRAWS = 256,
        MAX_SCREENS = 8
    };

    enum Kind
    {
        TEXTURES,
        SOUNDS,
        ROCKS,
        DRAWS,
        KINDS
    };

    ScriptQuota() { reset(); }

    // A fresh load: nothing made yet.
    void reset();
    // A draw entry point begins.
    void startDrawing();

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
    long mPixels;
    long mSoundBytes;
};
