#include "platform/linux/DataCheck.h"

#include "base/VuFileInputStream.h"
#include "base/VuXmlParser.h"
#include "game/DataFileRules.h"
#include "game/PlayTuning.h"
#include "gfx/VuShader.h"
#include "script/VuScript.h"

#include <cstring>

char const* const DATA_SHADERS[] = {
    "data/shaders/2d.glsl",    "data/shaders/2dtex.glsl", "data/shaders/2dtexalpha.glsl",
    "data/shaders/fluid.glsl", "data/shaders/hose.glsl",  "data/shaders/plain.glsl",
    "data/shaders/smoke.glsl", nullptr,
};

namespace
{
char const* const MENU_FILE = "data/game.xml";
// The intro, the about page and the ending play nothing without these.
char const* const SEQUENCE_SCRIPTS[] = {"data/movie/intro.lua", "data/about/about.lua", "data/done/done.lua"};

// Each check judges its file with the game's own reader for that kind
// (DataFileRules), so that what passes here is what the game then loads.
// False, with the line for a file the game cannot use: its path and what
// is wrong with it ("is missing").
bool damaged(VuString const& path, VuString const& what, VuString& error)
{
    error = VuString("the data folder is damaged: ") + path + " " + what;
    return false;
}

bool checkMenuFile(VuString const& root, VuString& error)
{
    VuString path = root + "/" + MENU_FILE;
    VuXmlParser parser;
    VuString why;
    return DataFileRules::readMenu(path, parser, why) || damaged(path, VuString("is ") + why, error);
}

// The world file, and the level file of every button on its page but the
// way back.
bool checkWorld(VuString const& root, int world, VuString& error)
{
    VuString path = root + "/data/worlds/" + world + "/world.xml";
    VuXmlParser parser;
    VuString why;
    if (!DataFileRules::readWorld(path, parser, why))
        return damaged(path, VuString("is ") + why, error);
    for (; parser.isValid(); parser.next())
    {
        if (strcmp(parser.getName().getCString(), "level") != 0)
            continue;
        VuString given = parser.getAttribute("file");
        if (strcmp(given.getCString(), "back") == 0)
            continue;
        VuString level;
        if (!DataFileRules::levelName(given, level))
            return damaged(path, VuString("names a level \"") + given + "\" that is not a file of the data folder",
                           error);
        VuString levelPath = root + "/" + level;
        VuXmlParser levelParser;
        if (!DataFileRules::readLevel(levelPath, levelParser, why))
            return damaged(levelPath, VuString("is ") + why + " (a level of " + path + ")", error);
    }
    return true;
}

// A sequence's script, loaded in a bare state as the game loads it.
bool checkScript(VuString const& root, char const* name, VuString& error)
{
    VuString path = root + "/" + name;
    VuScript script;
    if (!script.init())
        return true;
    VuFileInputStream file;
    VuString why;
    if (!DataFileRules::openScript(file, path, why))
        return damaged(path, VuString("is ") + why, error);
    return DataFileRules::runScript(script, file, VuString(name), why) ||
           damaged(path, VuString("is not a script that loads: ") + why, error);
}

bool checkShaderFile(VuString const& root, char const* name, VuString& error)
{
    VuString path = root + "/" + name;
    VuFileInputStream file;
    VuString why;
    return DataFileRules::open(file, path, VuFileLimits::SHADER, "a shader", why) || damaged(path, VuString("is ") + why, error);
}
} // namespace

bool checkDataFiles(VuString const& root, VuString& error)
{
    if (!checkMenuFile(root, error))
        return false;
    for (int world = 1; world <= WORLD_COUNT; ++world)
    {
        if (!checkWorld(root, world, error))
            return false;
    }
    for (char const* script : SEQUENCE_SCRIPTS)
    {
        if (!checkScript(root, script, error))
            return false;
    }
    for (char const* const* shader = DATA_SHADERS; *shader; ++shader)
    {
        if (!checkShaderFile(root, *shader, error))
            return false;
    }
    return true;
}

bool checkDataShaders(VuString const& root, VuString& error)
{
    for (char const* const* name = DATA_SHADERS; *name; ++name)
    {
        VuString path = root + "/" + *name;
        VuShader shader;
        if (!shader.load(path.getCString()))
            return damaged(path, "does not build into a shader (the compiler's words are on standard output)", error);
    }
    return true;
}
