#include "game/world/LevelBounds.h"

#include "base/VuXmlParser.h"

#include <cstring>

namespace
{
struct Kind
{
    char const* element;
    char const* what;
    int most;
};

// The elements the loader makes something of, each with its bound.
const Kind sKinds[] = {
    { "body", "bodies", LevelBounds::BODIES },        { "material", "materials", LevelBounds::MATERIALS },
    { "joint", "joints", LevelBounds::JOINTS },       { "handle", "handles", LevelBounds::HANDLES },
    { "target", "fires", LevelBounds::FIRES },        { "dude", "dudes", LevelBounds::DUDES },
    { "hut", "huts", LevelBounds::HUTS },             { "liana", "ropes", LevelBounds::ROPES },
};
const int KIND_COUNT = int(sizeof(sKinds) / sizeof(sKinds[0]));

bool named(VuXmlParser const& parser, char const* name)
{
    return strcmp(parser.getName().getCString(), name) == 0;
}

// The vertices of a body's shapes, as readBody takes them.
int outlineVertices(VuXmlParser& parser)
{
    int count = 0;
    parser.enter();
    while (parser.isValid())
    {
        if (named(parser, "shape"))
        {
            parser.enter();
            while (parser.isValid())
            {
                count++;
                parser.next();
            }
            parser.leave();
        }
        parser.next();
    }
    parser.leave();
    return count;
}

VuString past(int count, char const* what, int most)
{
    return VuString() + count + " " + what + ", more than the " + most + " a level may hold";
}
} // namespace

char const* const LevelBounds::IMAGE_ALLOWANCE =
    "pixels one of a level's images may take (4194304 each, 8388608 together)";

long LevelBounds::imageAllowance(long left)
{
    long allowance = left < PIXELS_PER_IMAGE ? left : PIXELS_PER_IMAGE;
    return allowance > 0 ? allowance : 1;
}

VuString LevelBounds::pastBound(VuXmlParser& parser)
{
    int counts[KIND_COUNT] = {};
    int vertices = 0;
    parser.enter();
    while (parser.isValid())
    {
        for (int k = 0; k < KIND_COUNT; k++)
        {
            if (named(parser, sKinds[k].element))
                counts[k]++;
        }
        if (named(parser, "body"))
            vertices += outlineVertices(parser);
        parser.next();
    }
    parser.leave();

    for (int k = 0; k < KIND_COUNT; k++)
    {
        if (counts[k] > sKinds[k].most)
            return past(counts[k], sKinds[k].what, sKinds[k].most);
    }
    if (vertices > OUTLINE_VERTICES)
        return past(vertices, "outline vertices", OUTLINE_VERTICES);
    return VuString();
}
