/*
 * Opens and checks the game's menu, world, level and script files, and turns each failure into a
 * short phrase. The readers all go through open before they parse, and on success leave the parser
 * placed at the element their caller starts from. Level names are reduced to one spelling by text
 * work alone, without touching the disk. A script is opened by openScript first and then handed to
 * runScript, whose errors pass through scriptMessage.
 */
#include "game/DataFileRules.h"

#include "base/VuArray.h"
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
        // The empty file did open, so it is closed here: after false the caller holds no open
        // stream.
        file.close();
        why = "empty";
        return false;
    }
    // These texts are matched literally, so rewording one in the stream would drop its case into
    // the last branch.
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
        // A refusal text means the parser stopped at one of its limits; without one the text
        // itself is malformed.
        bool refused = parser.getRefusal().getLength() > 0;
        why = refused ? VuString("past what it may hold: XML ") + parser.getRefusal() : VuString("not XML (it does not parse)");
        return false;
    }
    // The order matters: the child is selected only after the root is entered, so it is looked for
    // inside the root.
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

// name must not be the same string as given, which is still read after name is cleared. On false
// name is left as it was. A leading slash is lost here, so a caller that refuses absolute paths
// must test given itself.
bool normalName(VuString const& given, VuString& name)
{
    struct Step
    {
        int start, length;
    };
    char const* s = given.getCString();
    VuArray<Step> steps;
    // For "data//a/./../b.xml" the steps kept are "data" and "a"; the ".." takes "a" out again,
    // and "b.xml" makes the result "data/b.xml".
    for (char const* p = s; *p;)
    {
        char const* end = strchr(p, '/');
        Step step = {int(p - s), end ? int(end - p) : int(strlen(p))};
        if (step.length == 2 && p[0] == '.' && p[1] == '.')
        {
            if (steps.getCount() == 0)
                return false;
            steps.remove(steps.getCount() - 1);
        }
        else if (step.length > 0 && !(step.length == 1 && p[0] == '.'))
            steps.add(step);
        p += step.length;
        if (*p == '/')
            p++;
    }
    name = "";
    for (int i = 0; i < steps.getCount(); i++)
        name = name + (i > 0 ? "/" : "") + given.substring(steps[i].start, steps[i].start + steps[i].length);
    return true;
}

// The prefix is tested on the normalised name, so "data/../x" becomes "x" and is refused. name may
// have been written even when the answer is false.
bool levelName(VuString const& given, VuString& name)
{
    // Only the data folder's files: nothing beside it (the whole checkout,
    // when the game runs from its sources) is a level.
    return given.getCString()[0] != '/' && normalName(given, name) && strncmp(name.getCString(), "data/", 5) == 0 &&
           name.getCString()[5] != 0;
}

bool openScript(VuFileInputStream& file, VuString const& path, VuString& why)
{
    return open(file, path, SCRIPT_BYTES, "a script", why);
}

bool runScript(VuScript& script, VuFileInputStream& file, VuString const& name, VuString& error)
{
    // The chunk has no name of its own: Lua's messages are given the file's
    // by scriptMessage.
    VuString message;
    if (script.load(VuString(""), file, file.getSize(), message))
        return true;
    error = scriptMessage(name, message);
    return false;
}

VuString scriptMessage(VuString const& name, VuString const& message)
{
    // Lua names the chunk as [string "..."]: the file's own name reads better.
    char const* text = message.getCString();
    // With the name "a.lua", the message [string ""]:3: oops has its text after the third
    // character of "]: kept, which gives "a.lua:3: oops".
    char const* end = strncmp(text, "[string \"", 9) == 0 ? strstr(text, "\"]:") : nullptr;
    if (!end)
        return name + ": " + message;
    return name + ":" + VuString(end + 3);
}

VuString refusalNote(VuString const& why)
{
    return strcmp(why.getCString(), "missing") == 0 ? VuString("") : VuString(" (") + why + ")";
}
} // namespace DataFileRules
