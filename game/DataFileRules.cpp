#include "game/DataFileRules.h"

#include "base/VuFileInputStream.h"
#include "base/VuXmlParser.h"
#include "script/VuScript.h"

#include <cstring>

namespace DataFileRules
{
bool open(VuFileInputStream& file, VuString const& path, long long maxBytes, char const* kind, VuString& why)
{
    if (file.open(path.getCString(), maxBytes))
    {
        if (file.getSize() > 0)
            return true;
        file.close();
        why = "empty";
        return false;
    }
    char const* refusal = file.getRefusal();
    if (strcmp(refusal, "missing") == 0)
        why = "missing";
    else if (strcmp(refusal, "a folder, not a file") == 0 || strcmp(refusal, "not a regular file") == 0)
        why = "not a file";
    else if (strncmp(refusal, "larger than", 11) == 0)
        why = VuString("larger than ") + kind + " can be: at most " + int(maxBytes) + " bytes";
    else
        why = VuString("unreadable (") + refusal + ")";
    return false;
}

namespace
{
// Parses the file and enters its root element, and the child element too
// when one is named; notWhat is why when the document is another one.
bool readDocument(VuString const& path, long long maxBytes, char const* kind, VuXmlParser& parser,
                  char const* rootName, char const* childName, char const* notWhat, VuString& why)
{
    VuFileInputStream file;
    if (!open(file, path, maxBytes, kind, why))
        return false;
    if (!parser.parse(file, file.getSize()))
    {
        why = "not XML (it does not parse)";
        return false;
    }
    if (parser.select(rootName) && parser.enter() && (!childName || (parser.select(childName) && parser.enter())))
        return true;
    why = notWhat;
    return false;
}
} // namespace

bool readMenu(VuString const& path, VuXmlParser& parser, VuString& why)
{
    return readDocument(path, MENU_BYTES, "a menu file", parser, "game", "gui",
                        "not a menu file (a <game> element holding a <gui> one)", why);
}

bool readWorld(VuString const& path, VuXmlParser& parser, VuString& why)
{
    return readDocument(path, WORLD_BYTES, "a world file", parser, "world", nullptr,
                        "not a world file (a <world> element)", why);
}

bool readLevel(VuString const& path, VuXmlParser& parser, VuString& why)
{
    VuFileInputStream file;
    if (!open(file, path, LEVEL_BYTES, "a level", why))
        return false;
    VuString bound;
    LevelDocument document = readLevelDocument(parser, file, file.getSize(), &bound);
    if (document == LEVEL_NOT_LEVEL)
        why = "not a level file (a <level> element)";
    else if (document == LEVEL_PAST_BOUND)
        why = VuString("past a level's bounds: it holds ") + bound;
    else if (document != LEVEL_READ)
        why = "not XML (it does not parse)";
    return document == LEVEL_READ;
}

bool loadScript(VuScript& script, VuString const& name, VuString const& path, VuString& why)
{
    VuFileInputStream file;
    if (!open(file, path, SCRIPT_BYTES, "a script", why))
        return false;
    VuString error;
    if (script.load(name, file, file.getSize(), error))
        return true;
    why = VuString("not a script that loads: ") + scriptMessage(name, error);
    return false;
}

VuString scriptMessage(VuString const& name, VuString const& message)
{
    // Lua names the chunk as [string "..."]: the file's own name reads better.
    char const* text = message.getCString();
    char const* end = strncmp(text, "[string \"", 9) == 0 ? strstr(text, "\"]:") : nullptr;
    if (!end)
        return name + ": " + message;
    return name + ":" + VuString(end + 3);
}
} // namespace DataFileRules
