#pragma once

// The figures of a level's water, worked out afresh every HUD frame from the
// level's "amountwin" and "amountloose" and the particles used so far.
struct LevelScore
{
    float fill;  // share of the level's water still available, 0..1
    int score;   // 1 to 5 drops: 5 at "amountwin" used or fewer, 1 at "amountloose" or more
    float shown; // water shown in the gauge while the earned drops are counted out
    int count;   // earned drops counted out so far, 0..score
};

// scored and shownFill are the HUD's count-out state: while the cleared
// screen counts the drops out, the shown water drains from shownFill and the
// count rises with it.
LevelScore computeLevelScore(int win, int loose, int used, bool scored, float shownFill);
