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

    // The level a --level path names, as the world files name it
    // ("data/worlds/1/level01.xml"), however it is spelled: relative to
    // root (the folder holding data/) as a world file names it
    // (DataFileRules::levelName), or absolute into root. False for a path
    // that leads out of root.
    static bool dataName(VuString const& given, VuString const& root, VuString& name);

    // Before every game frame: starts the level the first time the game is
    // ready for it.
    void beforeFrame();

private:
    VuString mPath;
    bool mPending;
};
