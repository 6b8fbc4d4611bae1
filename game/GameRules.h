#pragma once

class Progression;
struct FirePoint;

// The rules of play: what a level's water earns, when a level is cleared or
// failed, when a world opens and which level ends the game. The frame driver
// and the HUD ask; they keep the clocks and act on the answers, so nothing
// here changes any state.
class GameRules
{
public:
    // Seconds every fire must stay out before the level counts as cleared.
    static constexpr float CLEAR_DELAY = 1.5f;

    // Drops earned, 1 to SCORE_DROPS, for used particles: all of them at win
    // ("amountwin") or fewer, 1 at loose ("amountloose") or more, and
    // SCORE_BANDS equal bands between.
    static int score(int win, int loose, int used);

    // None of the count fire points burns.
    static bool firesOut(FirePoint const* points, int count);
    // Cleared: the fires have been out for outTime seconds, long enough.
    static bool cleared(float outTime);
    // Failed: no water is left to spray and none is in play, and the level
    // is not complete (its fires are not all out).
    static bool failed(bool waterToSpray, int particlesInPlay, bool complete);

    // Every level of world w has all its drops and the next world is not
    // open yet: it opens now.
    static bool opensNextWorld(Progression const& progress, int w);
    // Clearing this level ends the game: it is the last of the last world.
    static bool endsTheGame(int w, int l);
};
