#include "platform/linux/LevelStart.h"

#include "platform/linux/Foundation.h"

#include "base/VuXmlParser.h"
#include "game/DataFileRules.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/PlayTuning.h"
#include "game/Progression.h"
#include "game/hud/Hud.h"
#include "game/world/World.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// The loading frames end with frame 20; from then on the menus run.
int const FIRST_NORMAL_FRAME = 20;

// "data/worlds/<n>/..." names world n - 1; -1 for other paths.
int worldOf(char const* path)
{
    char const* prefix = "data/worlds/";
    size_t length = strlen(prefix);
    if (strncmp(path, prefix, length) != 0)
        return -1;
    char* stop = nullptr;
    long n = strtol(path + length, &stop, 10);
    if (stop == path + length || *stop != '/' || n < 1 || n > WORLD_COUNT)
        return -1;
    return (int)n - 1;
}

// Makes the level at path the active one of the world whose page lists it,
// its own folder's world first, as the menu read the world files. A level
// that no page lists keeps no score, and takes only its folder's world (for
// the music): its clear is no world level's.
void fileUnderItsWorld(Progression& progress, VuString const& path)
{
    int folderWorld = worldOf(path.getCString());
    for (int k = 0; k < WORLD_COUNT && gHud; k++)
    {
        int w = folderWorld >= 0 ? (folderWorld + k) % WORLD_COUNT : k;
        int level = gHud->findLevel(w, path);
        if (level >= 0)
        {
            progress.world = w;
            progress.level = level;
            progress.unlistedLevel = "";
            return;
        }
    }
    if (folderWorld >= 0)
        progress.world = folderWorld;
    progress.unlistedLevel = path;
    Foundation::log((VuString("Level ") + path + " is on no world's page: its score is not kept").getCString());
}

// The part of an absolute path below an absolute root, both spelt as a
// level's name is (DataFileRules::normalName): true when path leads into root.
bool underRoot(VuString const& path, VuString const& root, VuString& inside)
{
    VuString steps, rootSteps;
    if (path.getCString()[0] != '/' || root.getCString()[0] != '/' ||
        !DataFileRules::normalName(VuString(path.getCString() + 1), steps) ||
        !DataFileRules::normalName(VuString(root.getCString() + 1), rootSteps))
        return false;
    if (rootSteps.getLength() == 0)
    {
        inside = steps; // the root is "/"
        return true;
    }
    VuString prefix = rootSteps + "/";
    if (strncmp(steps.getCString(), prefix.getCString(), size_t(prefix.getLength())) != 0)
        return false;
    inside = VuString(steps.getCString() + prefix.getLength());
    return true;
}
} // namespace

LevelStart::LevelStart() : mPending(false)
{
}

void LevelStart::setPath(VuString const& path)
{
    mPath = "";
    // The program refuses a path out of the data folder before the run; a
    // refused one starts nothing.
    mPending = path.getLength() > 0 && dataName(path, Foundation::getResourcePath(), mPath);
}

bool LevelStart::dataName(VuString const& given, VuString const& root, VuString& name)
{
    char const* s = given.getCString();
    if (s[0] != '/')
        return DataFileRules::levelName(given, name);
    // An absolute path names a level of the data folder when it leads into
    // the folder that holds data/, as written or with its links followed.
    VuString inside;
    if (!underRoot(given, root, inside))
    {
        char resolvedRoot[PATH_MAX], resolved[PATH_MAX];
        if (!realpath(root.getCString(), resolvedRoot) || !realpath(s, resolved) ||
            !underRoot(VuString(resolved), VuString(resolvedRoot), inside))
            return false;
    }
    return DataFileRules::levelName(inside, name);
}

void LevelStart::beforeFrame()
{
    if (!mPending || !gWorld || gFrame < FIRST_NORMAL_FRAME || (gState != STATE_MENU && gState != STATE_SCRIPTED))
        return;
    mPending = false;
    VuXmlParser level;
    if (!openLevel(mPath, level))
        return;
    if (gProgression)
        fileUnderItsWorld(*gProgression, mPath);
    playLevel(mPath, level);
}
