#pragma once

// What a script's entries (its frame and its draws) may take of the
// player's time, by the wall clock. A frame is 16 ms; a script's share of
// it is SHARE, and over any WINDOW frames in a row its entries together may
// take WINDOW shares. A script that takes more has dragged the game frame
// after frame, and its host stops it. A single slow frame (a collection, a
// texture loaded late) fits in the window; a script that is slow in every
// frame, or in one frame by far, does not.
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

    ScriptShare() { reset(); }

    // A fresh load: nothing taken yet.
    void reset();
    // The script's entries of a new frame begin.
    void startFrame();
    // An entry took seconds (a clock that went back counts nothing). False
    // once the window holds more than its shares.
    bool take(double seconds);
    // What the window's frames took, the running one included.
    double taken() const { return mTaken; }

private:
    double mFrames[WINDOW];
    int mCursor;
    double mTaken;
};
