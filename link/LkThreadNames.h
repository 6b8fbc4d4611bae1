#pragma once

#include "link/LkAllocator.h"

#include <map>

// Names of the host program's threads by thread id, in id order. Each name
// is an owned copy.
class LkThreadNames
{
public:
    LkThreadNames() {}
    ~LkThreadNames();

    LkThreadNames(LkThreadNames const&) = delete;
    LkThreadNames& operator=(LkThreadNames const&) = delete;

    void set(int threadId, char const* name);
    // Null when the thread has no name.
    char const* get(int threadId) const;
    int getCount() const { return int(mNames.size()); }
    void clear();

private:
    typedef std::map<int, char*, std::less<int>, LkAllocator<std::pair<int const, char*>>> NameMap;
    NameMap mNames;
};
