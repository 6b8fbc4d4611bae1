#include "game/GameRules.h"

#include "game/PlayTuning.h"
#include "game/Progression.h"
#include "game/fluid/Fire.h"

int GameRules::score(int win, int loose, int used)
{
    float left = float(loose) - float(used);
    // Levels whose thresholds meet or cross would divide by zero or count
    // backwards: there, staying within "amountwin" is perfect and anything
    // more earns the single drop.
    if (loose > win)
    {
        float q = left / (float(loose) - float(win));
        if (q <= 0.0f)
            return 1;
        if (q >= 1.0f)
            return SCORE_DROPS;
        return int(float(SCORE_BANDS) * q) + 1;
    }
    return used <= win ? SCORE_DROPS : 1;
}

bool GameRules::firesOut(FirePoint const* points, int count)
{
    return Fire::burningCount(points, count) == 0;
}

bool GameRules::cleared(float outTime)
{
    return outTime > CLEAR_DELAY;
}

bool GameRules::failed(bool waterToSpray, int particlesInPlay, bool complete)
{
    return !waterToSpray && particlesInPlay == 0 && !complete;
}

bool GameRules::opensNextWorld(Progression const& progress, int w)
{
    return w + 1 < WORLD_COUNT && !progress.isWorldAvailable(w + 1) && progress.getWorldScore(w) == WORLD_SCORE_MAX;
}

bool GameRules::endsTheGame(int w, int l)
{
    return w == WORLD_COUNT - 1 && l == LEVELS_PER_WORLD - 1;
}
