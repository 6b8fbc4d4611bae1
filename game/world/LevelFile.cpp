#include "game/world/LevelFile.h"

#include "game/world/World.h"

#include "base/VuDebug.h"
#include "base/VuInputStream.h"
#include "base/VuXmlParser.h"
#include "base/VuXmlWriter.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Liana.h"
#include "game/resources/LoadTexture.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "game/world/Joint.h"
#include "game/world/LevelBounds.h"
#include "game/world/Target.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// Real outlines have a few dozen vertices; a file with far more is broken or
// hostile, and the decomposition would take far too long on it.
const int MAX_OUTLINE_VERTICES = 256;

// Bounds on what a level's numbers can mean, far beyond any real level (the
// play area is a few units across). Numbers past them are refused like
// non-finite ones: positions that far out, or outlines that far from their
// body, leave the physics library nothing but rounding to work with.
const float MAX_POSITION = 1000.0f;
const float MAX_ANGLE = 1000.0f; // radians: sines and cosines stay exact enough
const float MAX_OUTLINE_EXTENT = 100.0f;
const float MAX_FACTOR = 10000.0f; // densities, frictions, texture scales, fire speeds
const float MAX_SIZE = 100.0f;     // depths, thicknesses, rope lengths
const float MAX_OTHER = 10000000.0f; // counts, flags and layers

struct KeyLimit
{
    char const* key;
    float limit;
};

const KeyLimit sKeyLimits[] = {
    { "pos", MAX_POSITION },       { "rot", MAX_ANGLE },        { "density", MAX_FACTOR },
    { "friction", MAX_FACTOR },    { "restitution", MAX_FACTOR }, { "texScale", MAX_FACTOR },
    { "texOffset", MAX_FACTOR },   { "firespeed", MAX_FACTOR }, { "firegrow", MAX_FACTOR },
    { "thickness", MAX_SIZE },     { "z", MAX_SIZE },           { "size", MAX_SIZE },
};

float limitOf(char const* key)
{
    for (KeyLimit const& k : sKeyLimits)
    {
        if (strcmp(k.key, key) == 0)
            return k.limit;
    }
    return MAX_OTHER;
}

// The level being read as the game names it ("data/worlds/1/level01.xml"),
// for the lines about what in it was refused.
VuString sLevelName;

// A line on the error stream about something in the level that the game
// left out or replaced, naming the level file first.
void levelLine(VuString const& text)
{
    VuDebug::errorLine(sLevelName.getLength() > 0 ? sLevelName + ": " + text : text);
}

bool withinLimit(float value, float limit)
{
    return std::isfinite(value) && fabsf(value) <= limit;
}

bool same(VuString const& text, char const* other)
{
    return strcmp(text.getCString(), other) == 0;
}

bool isKey(Property const* p, char const* key)
{
    return same(p->key, key);
}

bool pairWithin(VuString const& text, float limit)
{
    return withinLimit(text.getWord(0).toFloat(), limit) && withinLimit(text.getWord(1).toFloat(), limit);
}

// x and y from words 0 and 1; a word that is no finite number, or one past
// the limit, would poison the physics world, so the pair falls back to (0, 0).
VuVec2 readPair(VuString const& text, char const* what, float limit = MAX_POSITION)
{
    if (!pairWithin(text, limit))
    {
        levelLine(VuString("Bad number pair in level ") + what + ": " + text + ", using 0.0 0.0");
        return VuVec2(0.0f, 0.0f);
    }
    return VuVec2(text.getWord(0).toFloat(), text.getWord(1).toFloat());
}

// Reads the element's attributes into the bag. Values that the owner will
// read as numbers and that are not finite, and paths that leave the data
// folder, go back to what the bag held before (its defaults), logged.
void readBag(VuXmlParser& parser, PropertyBag& bag, char const* const* textKeys, char const* const* pathKeys,
             char const* what)
{
    PropertyBag before;
    for (Property const* p : bag.properties)
        before.add(p->key, p->value);

    bag.readXml(parser);

    for (int i = 0; i < bag.properties.getCount() && i < before.properties.getCount(); i++)
    {
        Property* p = bag.properties[i];
        bool text = false;
        for (char const* const* k = textKeys; *k; k++)
            text = text || isKey(p, *k);
        bool path = false;
        for (char const* const* k = pathKeys; *k; k++)
            path = path || isKey(p, *k);

        bool bad = path ? !safeDataPath(p->value) : (!text && !pairWithin(p->value, limitOf(p->key.getCString())));
        if (bad)
        {
            levelLine(VuString("Bad value in level ") + what + " for " + p->key + ": " + p->value + ", using " +
                    before.properties[i]->value);
            p->value = before.properties[i]->value;
        }
    }
}

char const* const sNoKeys[] = { nullptr };
char const* const sLevelPaths[] = { "background", "foreground", "script", nullptr };
char const* const sBodyTexts[] = { "name", "material", nullptr };

struct BodyNumber
{
    int number;
    Body* body;
};

Body* lookUp(VuArray<BodyNumber> const& numbers, int number)
{
    for (BodyNumber const& n : numbers)
    {
        if (n.number == number)
            return n.body;
    }
    return nullptr;
}

// Whether the file gave a body that number (0, the ground, is always there).
bool numbered(VuArray<BodyNumber> const& numbers, int number)
{
    for (BodyNumber const& n : numbers)
    {
        if (n.number == number)
            return true;
    }
    return false;
}

void enterNumber(VuArray<BodyNumber>& numbers, int number, Body* body)
{
    for (BodyNumber& n : numbers)
    {
        if (n.number == number)
        {
            n.body = body;
            return;
        }
    }
    BodyNumber n = { number, body };
    numbers.add(n);
}

void readBody(VuXmlParser& parser, Body* body)
{
    readBag(parser, body->properties, sBodyTexts, sNoKeys, "body");

    bool tooMany = false;
    parser.enter();
    while (parser.isValid())
    {
        if (same(parser.getName(), "shape"))
        {
            parser.enter();
            while (parser.isValid())
            {
                if (body->outline.getCount() < MAX_OUTLINE_VERTICES)
                    body->outline.add(readPair(parser.getValue(), "vertex", MAX_OUTLINE_EXTENT));
                else
                    tooMany = true;
                parser.next();
            }
            parser.leave();
        }
        parser.next();
    }
    parser.leave();

    if (tooMany)
        levelLine(VuString("Too many outline vertices on body ") + body->properties.getString("name") + ", keeping " +
                MAX_OUTLINE_VERTICES);
    body->loadFromProperties();
}

void readElement(World& world, VuXmlParser& parser, VuArray<BodyNumber>& numbers)
{
    LevelBounds::Kind kind = LevelBounds::kindOf(parser);
    if (kind == LevelBounds::MATERIAL)
    {
        Material* m = world.createMaterial();
        if (!m)
            return;
        m->name = parser.getAttribute("name");
        m->texturePath = parser.getAttribute("texture");
        if (!safeDataPath(m->texturePath))
        {
            levelLine(VuString("Bad texture path in level material ") + m->name + ": " + m->texturePath);
            m->texturePath = "";
        }
        float values[3];
        char const* keys[3] = { "density", "friction", "restitution" };
        for (int i = 0; i < 3; i++)
        {
            VuString text = parser.getAttribute(keys[i]);
            values[i] = text.toFloat();
            if (!withinLimit(values[i], MAX_FACTOR))
            {
                levelLine(VuString("Bad number in level material ") + m->name + " for " + keys[i] + ": " + text +
                        ", using 0.0");
                values[i] = 0.0f;
            }
        }
        m->density = values[0];
        m->friction = values[1];
        m->restitution = values[2];
    }
    else if (kind == LevelBounds::BODY)
    {
        Body* body = world.createBody();
        if (!body)
            return;
        enterNumber(numbers, parser.getAttribute("id").toInt(), body);
        readBody(parser, body);
    }
    else if (kind == LevelBounds::JOINT)
    {
        if (!same(parser.getAttribute("type"), "revolute"))
            return;
        // A number that no body of the file has stands for the ground, as 0
        // does; said, for it is most likely a body left out by mistake.
        VuString number0 = parser.getAttribute("body0");
        VuString number1 = parser.getAttribute("body1");
        for (VuString const* number : { &number0, &number1 })
        {
            if (!numbered(numbers, number->toInt()))
                levelLine(VuString("Joint on body ") + *number + ", which the level does not have, hinged to the ground");
        }
        Body* body0 = lookUp(numbers, number0.toInt());
        Body* body1 = lookUp(numbers, number1.toInt());
        VuVec2 point0 = readPair(parser.getAttribute("point0"), "joint");
        VuVec2 point1 = readPair(parser.getAttribute("point1"), "joint");
        if (Joint* joint = world.createJoint())
            joint->initRevolute(body0, body1, point0, point1);
    }
    else if (kind == LevelBounds::HANDLE)
    {
        // Drawing, picking and dragging all read the handle's body, so a
        // handle on no body is of no use and is left out.
        VuString number = parser.getAttribute("body");
        Body* body = lookUp(numbers, number.toInt());
        if (!body)
        {
            levelLine(VuString("Handle on no body in level (body ") + number + "), skipped");
            return;
        }
        VuVec2 pos = readPair(parser.getAttribute("pos"), "handle");
        if (Handle* handle = world.createHandle())
        {
            handle->body = body;
            handle->x = pos.x;
            handle->y = pos.y;
        }
    }
    else if (kind == LevelBounds::TARGET)
    {
        if (Target* target = world.createTarget())
        {
            readBag(parser, target->properties, sNoKeys, sNoKeys, "target");
            target->init();
        }
    }
    else if (kind == LevelBounds::DUDE)
    {
        VuVec2 pos = readPair(parser.getAttribute("pos"), "dude");
        if (Dude* dude = world.createDude())
            dude->initialPos = pos;
    }
    else if (kind == LevelBounds::HUT)
    {
        if (Hut* hut = world.createHut())
        {
            readBag(parser, hut->properties, sNoKeys, sNoKeys, "hut");
            hut->init();
        }
    }
    else if (kind == LevelBounds::LIANA)
    {
        if (Liana* liana = world.createLiana())
        {
            readBag(parser, liana->properties, sNoKeys, sNoKeys, "liana");
            liana->init();
        }
    }
}

VuString pairText(float x, float y)
{
    return VuString() + x + " " + y;
}

// Bodies are numbered from 1 in array order, leaving out the bodies of
// falling rocks, which scripts make during play and which the file does not
// hold. 0 stands for no body (the ground).
int numberOf(World const& world, Body const* body)
{
    if (!body)
        return 0;
    int number = 0;
    for (Body const* b : world.bodies)
    {
        if (b->rock)
            continue;
        number++;
        if (b == body)
            return number;
    }
    return 0;
}

// The kinds a level file holds as their property bags alone: one element
// each, its attributes the bag.
template <typename T> void writeBags(VuXmlWriter& writer, char const* element, VuArray<T*> const& objects)
{
    for (T const* object : objects)
    {
        writer.enter(element);
        object->properties.writeXml(writer);
        writer.leave();
    }
}
} // namespace

LevelDocument readLevelDocument(VuXmlParser& parser, VuInputStream& stream, int size, VuString* bound)
{
    if (size < 0 || size > LEVEL_FILE_LIMIT)
        return LEVEL_TOO_LARGE;
    if (!parser.parse(stream, size, LevelBounds::MARKUP))
    {
        if (parser.getRefusal().getLength() == 0)
            return LEVEL_UNPARSED;
        if (bound && parser.markupRefused())
            *bound = VuString("more than the ") + LevelBounds::MARKUP +
                     " XML nodes (elements, attributes, texts, comments) a level may hold";
        else if (bound)
            *bound = VuString("XML ") + parser.getRefusal();
        return LEVEL_PAST_BOUND;
    }
    // A root of another name must not be read as if it were the level.
    if (!parser.select("level"))
        return LEVEL_NOT_LEVEL;
    VuString past = LevelBounds::pastBound(parser);
    if (past.getLength() == 0)
        return LEVEL_READ;
    if (bound)
        *bound = past;
    return LEVEL_PAST_BOUND;
}

void World::loadLevel(VuInputStream& stream, int size)
{
    VuXmlParser parser;
    VuString bound;
    LevelDocument document = readLevelDocument(parser, stream, size, &bound);
    if (document == LEVEL_READ)
    {
        loadLevel(parser, stream.getName());
        return;
    }
    VuString name = stream.getName()[0] ? VuString(" ") + stream.getName() : VuString("");
    if (document == LEVEL_PAST_BOUND)
        VuDebug::errorLine(VuString("Level file") + name + " holds " + bound + ", loading an empty level");
    else if (document == LEVEL_TOO_LARGE)
        VuDebug::errorLine(VuString("Level file") + name + " is larger than a level can be (" + size +
                           " bytes), loading an empty level");
    else if (document == LEVEL_NOT_LEVEL)
        VuDebug::errorLine(VuString("Level file") + name + " has no level element, loading an empty level");
    else
        VuDebug::errorLine(VuString("Couldn't parse level file") + name + ", loading an empty level");
    // The level is empty, with its settings' defaults.
    VuXmlParser none;
    loadLevel(none, stream.getName());
}

void World::loadLevel(VuXmlParser& level, char const* fileName)
{
    clear();
    sLevelName = gCurrentLevel.getLength() > 0 ? gCurrentLevel : VuString(fileName);
    if (level.isValid())
    {
        readBag(level, properties, sNoKeys, sLevelPaths, "settings");

        VuArray<BodyNumber> numbers;
        enterNumber(numbers, 0, nullptr);

        level.enter();
        while (level.isValid())
        {
            readElement(*this, level, numbers);
            level.next();
        }
        level.leave();
    }

    updateLevel();

    // The materials' images take what the background and the foreground
    // left of the level's pixels, in the order the file lists them.
    long pixelsLeft = LevelBounds::IMAGE_PIXELS - background.getPixels() - foreground.getPixels();
    for (Material* m : materials)
    {
        // A refused path was said as the file was read; it loads no file.
        loadTexture(m->texture, m->texturePath.getLength() > 0 ? getPath(m->texturePath) : VuString(""),
                    LevelBounds::imageAllowance(pixelsLeft), LevelBounds::imageAllowanceName().getCString());
        m->texture.enableRepeat(true);
        pixelsLeft -= long(m->texture.getWidth()) * m->texture.getHeight();
    }
}

void World::saveLevel(VuOutputStream& stream)
{
    VuXmlWriter writer;
    writer.enter("level");
    properties.writeXml(writer);

    for (Material const* m : materials)
    {
        writer.enter("material");
        writer.setAttribute("name", m->name);
        writer.setAttribute("texture", m->texturePath);
        writer.setAttribute("density", VuString() + m->density);
        writer.setAttribute("friction", VuString() + m->friction);
        writer.setAttribute("restitution", VuString() + m->restitution);
        writer.leave();
    }

    int number = 0;
    for (Body const* b : bodies)
    {
        if (b->rock)
            continue;
        number++;
        writer.enter("body");
        writer.setAttribute("id", VuString() + number);
        b->properties.writeXml(writer);
        writer.enter("shape");
        for (VuVec2 const& v : b->outline)
        {
            writer.enter("v");
            writer.setValue(pairText(v.x, v.y));
            writer.leave();
        }
        writer.leave();
        writer.leave();
    }

    for (Joint const* j : joints)
    {
        writer.enter("joint");
        writer.setAttribute("type", "revolute");
        writer.setAttribute("body0", VuString() + numberOf(*this, j->body0));
        writer.setAttribute("body1", VuString() + numberOf(*this, j->body1));
        writer.setAttribute("point0", pairText(j->point0.x, j->point0.y));
        writer.setAttribute("point1", pairText(j->point1.x, j->point1.y));
        writer.leave();
    }

    for (Handle const* h : handles)
    {
        writer.enter("handle");
        writer.setAttribute("body", VuString() + numberOf(*this, h->body));
        writer.setAttribute("pos", pairText(h->x, h->y));
        writer.leave();
    }

    writeBags(writer, "target", targets);
    for (Dude const* d : dudes)
    {
        writer.enter("dude");
        writer.setAttribute("pos", pairText(d->initialPos.x, d->initialPos.y));
        writer.leave();
    }
    writeBags(writer, "hut", huts);
    writeBags(writer, "liana", lianas);

    writer.leave();
    writer.write(stream);
}
