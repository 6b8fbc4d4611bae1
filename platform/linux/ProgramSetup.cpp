#include "platform/linux/ProgramSetup.h"

#include "platform/linux/DataCheck.h"
#include "platform/linux/DataFolder.h"
#include "platform/linux/Foundation.h"
#include "platform/linux/LevelStart.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/SoundLibraryLog.h"

#include "base/VuXmlParser.h"
#include "game/DataFileRules.h"
#include "game/Game.h"
#include "game/Globals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The game takes 2 workers from 3 processors up, 1 from 2, none from 1.
int const PROCESSORS_FOR_WORKERS[] = {1, 2, 3};

// The level --level names, judged as the game reads it when it starts it.
bool checkLevelStart(VuString const& level, VuString const& folder, VuString& error)
{
    VuString name;
    if (!LevelStart::dataName(level, folder, name))
    {
        error = VuString("the level ") + level +
                " is outside the data folder: give a path inside the folder that holds data/";
        return false;
    }
    VuXmlParser parser;
    VuString why;
    if (DataFileRules::readLevel(folder + "/" + name, parser, why))
        return true;
    if (strcmp(why.getCString(), "missing") == 0)
        error = VuString("no level file ") + level + " in " + folder;
    else
        error = VuString("the level ") + level + " is " + why;
    return false;
}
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
    if (options.level.getLength() && !checkLevelStart(options.level, VuString(folder), error))
        return false;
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
