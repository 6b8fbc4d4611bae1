#include "game/LevelScore.h"

LevelScore computeLevelScore(int win, int loose, int used, bool scored, float shownFill)
{
    LevelScore out;
    float left = float(loose) - float(used);

    // A level without water to lose has none left to show.
    out.fill = loose > 0 ? left / float(loose) : 0.0f;
    if (out.fill < 0.0f)
        out.fill = 0.0f;
    if (out.fill > 1.0f)
        out.fill = 1.0f;

    // Levels whose thresholds meet or cross would divide by zero or count
    // backwards: there, staying within "amountwin" is perfect and anything
    // more earns the single drop.
    if (loose > win)
    {
        float q = left / (float(loose) - float(win));
        if (q <= 0.0f)
            out.score = 1;
        else if (q >= 1.0f)
            out.score = 5;
        else
            out.score = int(4.0f * q) + 1;
    }
    else
    {
        out.score = used <= win ? 5 : 1;
    }

    out.shown = scored && shownFill < out.fill ? shownFill : out.fill;
    out.count = out.fill > 0.0f ? int(float(out.score) * (out.fill - out.shown) / out.fill + 0.5f) : 0;
    return out;
}
