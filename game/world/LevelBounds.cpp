/*
 * Tallies what a parsed level holds and words the refusal when a limit is passed. One table ties
 * an element name to its kind, wording and limit, so the counting here and the loader sort
 * elements alike. The count is a single walk over the root's children that looks inside bodies for
 * their vertices, and the comparisons come after it.
 */
#include "game/world/LevelBounds.h"

#include "base/VuXmlParser.h"

#include <cstring>

namespace
{
struct KindBound
{
    char const* element;
    // Wording for the refusal, which can differ from the element: a "target" is reported as
    // "fires".
    char const* what;
    int most;
};

// By LevelBounds::Kind.
const KindBound sKinds[] = {
    { "material", "materials", LevelBounds::MATERIALS }, { "body", "bodies", LevelBounds::BODIES },
    { "joint", "joints", LevelBounds::JOINTS },          { "handle", "handles", LevelBounds::HANDLES },
    { "target", "fires", LevelBounds::FIRES },           { "dude", "dudes", LevelBounds::DUDES },
    { "hut", "huts", LevelBounds::HUTS },                { "liana", "ropes", LevelBounds::ROPES },
};
static_assert(sizeof(sKinds) / sizeof(sKinds[0]) == LevelBounds::KIND_COUNT, "one bound for each kind");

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
                // Any child of a shape counts, whatever its name, because readBody makes a vertex
                // of each one.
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

VuString LevelBounds::imageAllowanceName()
{
    return VuString("pixels one of a level's images may take (") + int(PIXELS_PER_IMAGE) + " each, " +
           int(IMAGE_PIXELS) + " together)";
}

LevelBounds::Kind LevelBounds::kindOf(VuXmlParser const& parser)
{
    for (int k = 0; k < KIND_COUNT; k++)
    {
        if (named(parser, sKinds[k].element))
            return Kind(k);
    }
    return NO_KIND;
}

long LevelBounds::imageAllowance(long left)
{
    long allowance = left < PIXELS_PER_IMAGE ? left : PIXELS_PER_IMAGE;
    // The loader's subtractions can bring left to zero or below, which gives 1; 6000000 left gives
    // 4194304, and 1000000 gives 1000000.
    return allowance > 0 ? allowance : 1;
}

VuString LevelBounds::pastBound(VuXmlParser& parser)
{
    // The extra slot takes NO_KIND, which equals KIND_COUNT, so skipped elements need no test and
    // the check below passes over them.
    int counts[KIND_COUNT + 1] = {};
    int vertices = 0;
    parser.enter();
    while (parser.isValid())
    {
        Kind kind = kindOf(parser);
        counts[kind]++;
        if (kind == BODY)
            vertices += outlineVertices(parser);
        parser.next();
    }
    parser.leave();

    for (int k = 0; k < KIND_COUNT; k++)
    {
        // The limit itself is allowed: 256 bodies pass, 257 do not.
        if (counts[k] > sKinds[k].most)
            return past(counts[k], sKinds[k].what, sKinds[k].most);
    }
    if (vertices > OUTLINE_VERTICES)
        return past(vertices, "outline vertices", OUTLINE_VERTICES);
    return VuString();
}
