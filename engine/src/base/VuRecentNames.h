#pragma once

#include "base/VuString.h"

#include <cstring>

// The last few names noted, for a thing done once a name (a line said, a
// file read) among the handful a caller meets over and over: the game plays
// six music files. Past that many the oldest is forgotten, so the memory it
// takes stays fixed whatever names come.
class VuRecentNames
{
public:
    enum { COUNT = 8 };

    VuRecentNames() : mNext(0) {}

    bool has(VuString const& name) const
    {
        for (VuString const& noted : mNames)
        {
            if (noted.getLength() == name.getLength() && strcmp(noted.getCString(), name.getCString()) == 0)
                return true;
        }
        return false;
    }

    // Notes the name; false when it was noted already.
    bool note(VuString const& name)
    {
        if (has(name))
            return false;
        mNames[mNext] = name;
        mNext = (mNext + 1) % COUNT;
        return true;
    }

private:
    VuString mNames[COUNT];
    int mNext;
};
