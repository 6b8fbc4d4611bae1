#pragma once

// What a script's entries (its frame and its draws) may take of the
// player's time, by the wall clock. A frame is 16 ms; a script's share of
// it is SHARE, and over any WINDOW frames in a row its entries together may
// take WINDOW shares. A script that takes more, and more than MOST of the
// wall time those frames took, has dragged the game frame after frame, and
// its host stops it. A single slow frame (a collection, a texture loaded
// late) fits in the window; a script that is slow in every frame, or in one
// frame by far, does not. The part of the frames' time counts too because a
// busy machine slows the script and the rest of the frame alike: a script
// the game plays well beside on a quiet machine is not stopped on a loaded
// one, while one that takes most of every frame is, however fast the
// machine.
class ScriptShare
{
public:
    enum
    {
        // A second of play.
        WINDOW = 60
    };
    // Seconds a frame, a quarter of the frame: with it a level plays at no
    // less than four fifths of its own frame rate. The heaviest shipped
    // scripts, the intro and the about page (the truck, the fire, the
    // flowers), take 0.7 ms a frame on a machine loaded four times over;
    // the level scripts 0.2 ms.
    static constexpr double SHARE = 0.004;
    // With its entries at a third of every frame a level still plays at two
    // thirds of its own frame rate.
    static constexpr double MOST = 1.0 / 3.0;

    ScriptShare() { reset(); }

    // A fresh load: nothing taken yet.
    void reset();
    // The script's entries of a new frame begin, at now on the clock their
    // time is taken by.
    void startFrame(double now);
    // An entry took seconds and ended at now (a clock that went back counts
    // nothing). False once the window holds more than its shares and more
    // than MOST of the time since its first frame began.
    bool take(double seconds, double now);
    // Seconds the window's frames have taken.
    double taken() const { return mTaken; }

private:
    double mFrames[WINDOW];
    // When each frame of the window began; mBegun frames have since the
    // load, up to WINDOW.
    double mStarts[WINDOW];
    int mBegun;
    int mCursor;
    double mTaken;
};
