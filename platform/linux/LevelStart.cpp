#include "platform/linux/LevelStart.h"

#include "platform/linux/Foundation.h"

#include "base/VuArray.h"
#include "base/VuFileInputStream.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/PlayTuning.h"
#include "game/Progression.h"
#include "game/hud/Hud.h"
#include "game/resources/Snd.h"
#include "game/world/World.h"

#include <climits>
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

// The path with "." steps, doubled slashes and every ".." with the step
// before it taken out, as written; ".." steps that lead above its start stay
// at its front. A leading "/" stays.
VuString lexical(VuString const& path)
{
    struct Step
    {
        int start, length;
    };
    char const* s = path.getCString();
    VuArray<Step> steps;
    int above = 0;
    for (char const* p = s; *p;)
    {
        char const* end = strchr(p, '/');
        Step step = {int(p - s), end ? int(end - p) : int(strlen(p))};
        if (step.length == 2 && p[0] == '.' && p[1] == '.')
        {
            if (steps.getCount() > 0)
                steps.remove(steps.getCount() - 1);
            else
                above++;
        }
        else if (step.length > 0 && !(step.length == 1 && p[0] == '.'))
            steps.add(step);
        p += step.length;
        if (*p == '/')
            p++;
    }
    VuString out = s[0] == '/' ? VuString("/") : VuString("");
    for (int i = 0; i < above; i++)
        out = out + "../";
    for (int i = 0; i < steps.getCount(); i++)
        out = out + (i > 0 ? "/" : "") + path.substring(steps[i].start, steps[i].start + steps[i].length);
    return out;
}

// The part of path below root ("data/..."), when path leads into root.
bool underRoot(VuString const& path, VuString const& root, VuString& inside)
{
    VuString prefix = strcmp(root.getCString(), "/") == 0 ? root : root + "/";
    if (strncmp(path.getCString(), prefix.getCString(), size_t(prefix.getLength())) != 0)
        return false;
    inside = VuString(path.getCString() + prefix.getLength());
    return true;
}
} // namespace

LevelStart::LevelStart() : mPending(false)
{
}

void LevelStart::setPath(VuString const& path)
{
    mPath = "";
    if (path.getLength() > 0 && !dataName(path, Foundation::getResourcePath(), mPath))
        mPath = path;
    mPending = path.getLength() > 0;
}

bool LevelStart::dataName(VuString const& given, VuString const& root, VuString& name)
{
    VuString text = given;
    char const* s = given.getCString();
    if (s[0] == '/')
    {
        // An absolute path names a level of the data folder when it leads
        // into the folder that holds data/, as written or with its links
        // followed.
        VuString inside;
        if (!underRoot(lexical(given), lexical(root), inside))
        {
            char resolvedRoot[PATH_MAX], resolved[PATH_MAX];
            if (!realpath(root.getCString(), resolvedRoot) || !realpath(s, resolved) ||
                !underRoot(VuString(resolved), VuString(resolvedRoot), inside))
                return false;
        }
        text = inside;
    }
    name = lexical(text);
    char const* n = name.getCString();
    // Steps out of the folder stay as ".." at the front.
    return n[0] != 0 && n[0] != '/' && strcmp(n, "..") != 0 && strncmp(n, "../", 3) != 0;
}

bool LevelStart::exists(VuString const& path)
{
    VuString name;
    if (!dataName(path, Foundation::getResourcePath(), name))
        return false;
    VuString full = Foundation::getResourcePath() + "/" + name;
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
