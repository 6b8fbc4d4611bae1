#include "platform/linux/LevelStart.h"

#include "platform/linux/Foundation.h"

#include "base/VuFileInputStream.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/PlayTuning.h"
#include "game/Progression.h"
#include "game/hud/Hud.h"
#include "game/resources/Snd.h"
#include "game/world/World.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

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
} // namespace

LevelStart::LevelStart() : mPending(false)
{
}

void LevelStart::setPath(VuString const& path)
{
    mPath = path;
    mPending = path.getLength() > 0;
}

bool LevelStart::exists(VuString const& path)
{
    // As the level file's own paths: no leading "/", no ".." part.
    if (!safeDataPath(path))
        return false;
    VuString full = Foundation::getResourcePath() + "/" + path;
    struct stat st;
    return stat(full.getCString(), &st) == 0 && S_ISREG(st.st_mode);
}

void LevelStart::beforeFrame()
{
    if (!mPending || !gWorld || gFrame < FIRST_NORMAL_FRAME || (gState != STATE_MENU && gState != STATE_SCRIPTED))
        return;
    mPending = false;
    if (!safeDataPath(mPath))
    {
        Foundation::log((VuString("Level path outside the data folder refused: ") + mPath).getCString());
        return;
    }
    if (gProgression)
        fileUnderItsWorld(*gProgression, mPath);
    gCurrentLevel = mPath;
    VuFileInputStream stream;
    if (!stream.open(getPath(gCurrentLevel).getCString(), VuFileLimits::TEXT))
    {
        Foundation::log((VuString("Couldn't open the level ") + mPath + stream.getRefusalNote()).getCString());
        return;
    }
    gWorld->loadLevel(stream, stream.getSize());
    resetLevel();
    gState = STATE_PLAY;
    if (gSnd && gProgression)
        gSnd->setWorldMusic(getPath(VuString("data/worlds/") + (gProgression->world + 1) + "/music.ogg"));
}
