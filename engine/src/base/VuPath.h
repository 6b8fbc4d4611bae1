#pragma once

#include "base/VuString.h"

class VuPath
{
public:
    // True when a file or directory exists there, whatever its permissions.
    static bool exists(VuString const& path);
};
