#include "platform/linux/ProgramSetup.h"

#include "platform/linux/DataCheck.h"
#include "platform/linux/DataFolder.h"
#include "platform/linux/Foundation.h"
#include "platform/linux/LevelStart.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/SoundLibraryLog.h"

#include "game/Game.h"
#include "game/Globals.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The game takes 2 workers from 3 processors up, 1 from 2, none from 1.
int const PROCESSORS_FOR_WORKERS[] = {1, 2, 3};
} // namespace

bool prepareProgram(ProgramOptions const& options, VuString& error)
{
    quietSoundLibraries();
    char folder[4096];
    // A DRIBBO_ROOT the search passes over is the user's own choice set
    // aside: the user is told, or the data would come from elsewhere unseen.
    char why[160];
    VuString passedOver;
    if (dataRootPassedOver(why, sizeof(why)))
        passedOver = VuString("DRIBBO_ROOT ") + getenv("DRIBBO_ROOT") + " " + why;
    if (!findDataFolder(folder, sizeof(folder)))
    {
        error = VuString("no data folder: ") + (passedOver.getLength() ? passedOver + "; " : VuString("")) +
                "set DRIBBO_ROOT to the folder that holds data/, or install with cmake --install";
        return false;
    }
    if (passedOver.getLength())
        Foundation::log((passedOver + ": the data folder in " + folder + " is used instead").getCString());
    Foundation::setResourcePath(folder);
    if (options.workers >= 0)
        Foundation::setProcessorCount(PROCESSORS_FOR_WORKERS[options.workers]);
    gDeveloperKeys = options.developer;
    VuString levelName;
    if (options.level.getLength() &&
        (!LevelStart::dataName(options.level, VuString(folder), levelName) || !safeDataPath(levelName)))
    {
        error = VuString("the level ") + options.level +
                " is outside the data folder: give a path inside the folder that holds data/";
        return false;
    }
    if (options.level.getLength() && !LevelStart::exists(options.level))
    {
        error = VuString("no level file ") + options.level + " in " + folder;
        return false;
    }
    return checkDataFiles(VuString(folder), error);
}

bool checkProgramShaders(VuString& error)
{
    return checkDataShaders(Foundation::getResourcePath(), error);
}

void reportProgramError(char const* line)
{
    fprintf(stderr, "dribbo: %s\n", line);
}
