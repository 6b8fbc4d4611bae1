#pragma once

#include "base/VuString.h"

// The program's --level: once the game has loaded and shows its menu (or
// its intro), the level at a data-relative path is loaded and played as if
// its button had been pressed, so a run starts in play.
class LevelStart
{
public:
    LevelStart();

    void setPath(VuString const& path);
    bool isPending() const { return mPending; }

    // Whether the file is there to be started (checked before the run);
    // false for a path that leaves the data folder.
    static bool exists(VuString const& path);

    // Before every game frame: starts the level the first time the game is
    // ready for it.
    void beforeFrame();

private:
    VuString mPath;
    bool mPending;
};
