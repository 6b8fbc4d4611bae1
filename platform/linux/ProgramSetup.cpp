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

namespace
{
// The game takes 2 workers from 3 processors up, 1 from 2, none from 1.
int const PROCESSORS_FOR_WORKERS[] = {1, 2, 3};
} // namespace

bool prepareProgram(ProgramOptions const& options, VuString& error)
{
    quietSoundLibraries();
    char folder[4096];
    if (!findDataFolder(folder, sizeof(folder)))
    {
        error = "no data folder: set DRIBBO_ROOT to the folder that holds data/, or install with cmake --install";
        return false;
    }
    Foundation::setResourcePath(folder);
    if (options.workers >= 0)
        Foundation::setProcessorCount(PROCESSORS_FOR_WORKERS[options.workers]);
    gDeveloperKeys = options.developer;
    if (options.level.getLength() && !safeDataPath(options.level))
    {
        error = VuString("the level ") + options.level +
                " is outside the data folder: give a data-relative path without \"..\"";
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
