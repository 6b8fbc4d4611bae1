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
    int world = worldOf(mPath.getCString());
    if (gProgression && world >= 0)
    {
        gProgression->world = world;
        // The level's button on its world page, as the menu read it.
        int level = gHud ? gHud->findLevel(world, mPath) : -1;
        if (level >= 0)
            gProgression->level = level;
    }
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
