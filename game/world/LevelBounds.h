#pragma once

#include "base/VuString.h"

class VuXmlParser;

// What a level may hold as a whole. The file's byte bound alone lets a level
// of small elements take gigabytes: every body carries a physics body, its
// fixtures, a mesh and a buffer object, every material a texture. Each bound
// is many times what the game's own levels hold (in brackets: the most any
// of them has), and together they keep any level within a few tens of
// megabytes of an ordinary one. A level past one is refused like a broken
// file, by the start check and the loader alike.
namespace LevelBounds
{
const int BODIES = 256;            // [10]
const int OUTLINE_VERTICES = 4096; // all bodies together [46]; one outline has its own bound
const int MATERIALS = 32;          // each loads a texture [4]
const int JOINTS = 128;            // [2]
const int HANDLES = 128;           // [3]
const int FIRES = 64;              // fire targets [4]
const int DUDES = 32;              // [2]
const int HUTS = 16;               // all the game keeps and draws (Hut::MAX_HUTS) [2]
const int ROPES = 12;              // lianas: all the game draws (Liana::MAX_LIANAS) [2]
// The nodes the XML parser would build of the text (elements, attributes,
// texts, comments: VuXmlMeasure), counted before it builds them [207].
const int MARKUP = 32768;

// The elements the loader makes something of, each named once, in
// kindOf's table with its bound: the loader reads by kind and pastBound
// counts by kind.
enum Kind
{
    MATERIAL,
    BODY,
    JOINT,
    HANDLE,
    TARGET,
    DUDE,
    HUT,
    LIANA,
    KIND_COUNT,
    NO_KIND = KIND_COUNT, // an element the loader skips
};
// The kind of the parser's current element.
Kind kindOf(VuXmlParser const& parser);

// Pixels of the level's images (background, foreground, material textures)
// together, and of any one of them [about 1.6 million together; the largest
// image is 1024 x 768].
const long IMAGE_PIXELS = 8L * 1024 * 1024;
const long PIXELS_PER_IMAGE = 4L * 1024 * 1024;

// What an image of the level may take when left pixels of the level's
// allowance remain: the lesser of left and PIXELS_PER_IMAGE, and never 0,
// which would mean no bound at all.
long imageAllowance(long left);
// How the line of a refused image names that bound.
VuString imageAllowanceName();

// Counts the children of the level element, where readLevelDocument leaves
// the parser, as the loader reads them; the cursor is back there after.
// Returns "" when the level is within every bound, else the first bound it
// passes and by how much ("300 bodies, more than the 256 a level may hold").
VuString pastBound(VuXmlParser& parser);
} // namespace LevelBounds
