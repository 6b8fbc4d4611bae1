#pragma once

#include "base/VuFileLimits.h"
#include "base/VuString.h"

class VuInputStream;
class VuXmlParser;

// The most bytes a level file may hold. The game's levels hold a few
// kilobytes; a file of megabytes is broken or is no level, and is refused
// before a byte of it is read.
const int LEVEL_FILE_LIMIT = int(VuFileLimits::TEXT);

enum LevelDocument
{
    LEVEL_READ,       // the root "level" element is current
    LEVEL_TOO_LARGE,  // past LEVEL_FILE_LIMIT, or a size no file has
    LEVEL_UNPARSED,   // not an XML document
    LEVEL_NOT_LEVEL,  // a document whose root is another element
    LEVEL_PAST_BOUND, // more than a level may hold as a whole (LevelBounds.h)
};

// Reads size bytes of stream into parser as a level document. Anything but
// LEVEL_READ plays as an empty level, so the start check asks this too,
// the same way the game does when it loads the level. For LEVEL_PAST_BOUND
// bound, when given, says which bound and by how much.
LevelDocument readLevelDocument(VuXmlParser& parser, VuInputStream& stream, int size, VuString* bound = nullptr);
