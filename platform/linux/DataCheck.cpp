#include "platform/linux/DataCheck.h"

#include "base/VuFileInputStream.h"
#include "base/VuXmlParser.h"
#include "game/Globals.h"
#include "game/PlayTuning.h"
#include "game/world/LevelFile.h"
#include "gfx/VuShader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

VuString damaged(VuString const& what)
{
    return VuString("the data folder is damaged: ") + what;
}

// A readable regular file with something in it, of the size st holds; else
// why not, for the line after its path.
bool usable(VuString const& path, VuString& why, struct stat& st)
{
    if (stat(path.getCString(), &st) != 0)
    {
        why = errno == ENOENT ? VuString("is missing") : VuString("cannot be read (") + strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        why = "is not a file";
        return false;
    }
    int fd = open(path.getCString(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        why = VuString("cannot be read (") + strerror(errno) + ")";
        return false;
    }
    close(fd);
    if (st.st_size == 0)
    {
        why = "is empty";
        return false;
    }
    return true;
}

bool usable(VuString const& path, VuString& why)
{
    struct stat st;
    return usable(path, why, st);
}

// A level file the game's own level reader takes, as it will when the level
// is played: else the game would play it as an empty level that never clears.
// The size is judged before the file is opened, so a huge one costs nothing.
bool playable(VuString const& path, VuString& why)
{
    struct stat st;
    if (!usable(path, why, st))
        return false;
    if (st.st_size > LEVEL_FILE_LIMIT)
    {
        char size[96];
        snprintf(size, sizeof(size), "is larger than a level can be: %lld bytes, at most %d", (long long)st.st_size,
                 LEVEL_FILE_LIMIT);
        why = size;
        return false;
    }
    // Opened against the same bound, so that a file swapped since the look
    // above is judged again rather than read whole.
    VuFileInputStream file;
    if (!file.open(path.getCString(), LEVEL_FILE_LIMIT))
    {
        why = VuString("cannot be read (") + file.getRefusal() + ")";
        return false;
    }
    VuXmlParser parser;
    VuString bound;
    LevelDocument document = readLevelDocument(parser, file, file.getSize(), &bound);
    why = document == LEVEL_NOT_LEVEL    ? VuString("is not a level file (a <level> element)")
          : document == LEVEL_PAST_BOUND ? VuString("holds ") + bound
                                         : VuString("does not parse as XML");
    return document == LEVEL_READ;
}

bool checkFile(VuString const& root, char const* name, VuString& error)
{
    VuString path = root + "/" + name;
    VuString why;
    if (usable(path, why))
        return true;
    error = damaged(path + " " + why);
    return false;
}

// Parses the file and enters its root element, and the child element too
// when one is named.
bool enterDocument(VuString const& path, VuXmlParser& parser, char const* rootName, char const* childName)
{
    VuFileInputStream file;
    if (!file.open(path.getCString()) || !parser.parse(file, file.getSize()))
        return false;
    if (!parser.select(rootName) || !parser.enter())
        return false;
    return !childName || (parser.select(childName) && parser.enter());
}

bool checkMenuFile(VuString const& root, VuString& error)
{
    if (!checkFile(root, MENU_FILE, error))
        return false;
    VuString path = root + "/" + MENU_FILE;
    VuXmlParser parser;
    if (enterDocument(path, parser, "game", "gui"))
        return true;
    error = damaged(path + " is not a menu file (a <game> element holding a <gui> one)");
    return false;
}

// The world file, and the level file of every button on its page but the
// way back.
bool checkWorld(VuString const& root, int world, VuString& error)
{
    VuString name = VuString("data/worlds/") + world + "/world.xml";
    if (!checkFile(root, name.getCString(), error))
        return false;
    VuString path = root + "/" + name;
    VuXmlParser parser;
    if (!enterDocument(path, parser, "world", nullptr))
    {
        error = damaged(path + " is not a world file (a <world> element)");
        return false;
    }
    for (; parser.isValid(); parser.next())
    {
        if (strcmp(parser.getName().getCString(), "level") != 0)
            continue;
        VuString level = parser.getAttribute("file");
        if (strcmp(level.getCString(), "back") == 0)
            continue;
        if (!level.getLength() || !safeDataPath(level))
        {
            error = damaged(path + " names a level \"" + level + "\" that is not a file of the data folder");
            return false;
        }
        VuString levelPath = root + "/" + level;
        VuString why;
        if (!playable(levelPath, why))
        {
            error = damaged(levelPath + " " + why + " (a level of " + path + ")");
            return false;
        }
    }
    return true;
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
        if (!checkFile(root, script, error))
            return false;
    }
    for (char const* const* shader = DATA_SHADERS; *shader; ++shader)
    {
        if (!checkFile(root, *shader, error))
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
        {
            error = damaged(path + " does not build into a shader (the compiler's words are on standard output)");
            return false;
        }
    }
    return true;
}
