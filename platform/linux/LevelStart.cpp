#include "platform/linux/LevelStart.h"

#include "platform/linux/Foundation.h"

#include "base/VuFileInputStream.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/Progression.h"
#include "game/Snd.h"
#include "game/world/World.h"

#include <cstdio>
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
    if (stop == path + length || *stop != '/' || n < 1 || n > Progression::WORLD_COUNT)
        return -1;
    return (int)n - 1;
}

// The level's place among the "level" elements of its world file, as its
// button would give it; -1 when the file does not list it.
int levelIndexOf(char const* path, int world)
{
    VuString worldFile = getPath(VuString("data/worlds/") + (world + 1) + "/world.xml");
    FILE* file = fopen(worldFile.getCString(), "rb");
    if (!file)
        return -1;
    static char text[65536];
    size_t n = fread(text, 1, sizeof(text) - 1, file);
    fclose(file);
    text[n] = 0;
    VuString wanted = VuString("\"") + path + "\"";
    int index = 0;
    for (char const* p = strstr(text, "<level"); p; p = strstr(p + 1, "<level"))
    {
        char const* end = strchr(p, '>');
        char const* hit = strstr(p, wanted.getCString());
        if (hit && (!end || hit < end))
            return index;
        ++index;
    }
    return -1;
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
    VuString full = Foundation::getResourcePath() + "/" + path;
    struct stat st;
    return stat(full.getCString(), &st) == 0 && S_ISREG(st.st_mode);
}

void LevelStart::beforeFrame()
{
    if (!mPending || !gWorld || gFrame < FIRST_NORMAL_FRAME || (gState != STATE_MENU && gState != STATE_SCRIPTED))
        return;
    mPending = false;
    int world = worldOf(mPath.getCString());
    if (gProgression && world >= 0)
    {
        gProgression->world = world;
        int level = levelIndexOf(mPath.getCString(), world);
        if (level >= 0)
            gProgression->level = level;
    }
    gCurrentLevel = mPath;
    VuFileInputStream stream;
    if (!stream.open(getPath(gCurrentLevel).getCString()))
    {
        Foundation::log((VuString("Couldn't open the level ") + mPath).getCString());
        return;
    }
    gWorld->loadLevel(stream, stream.getSize());
    resetLevel();
    gState = STATE_PLAY;
    if (gSnd && gProgression)
        gSnd->setWorldMusic(getPath(VuString("data/worlds/") + (gProgression->world + 1) + "/music.ogg"));
}
