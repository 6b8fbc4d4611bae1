#pragma once

#include "base/VuString.h"

// One setting of a property bag: a key, unique within its bag, and its value
// as text. Made and owned by the bag.
struct Property
{
    VuString key;
    VuString value;
};
