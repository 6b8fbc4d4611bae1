/*
 * Maps thread ids to owned heap copies of names; a pointer from get is valid until that id is set
 * again or the map is cleared.
 */
#include "link/LkThreadNames.h"

#include <cstring>

static char* copyText(char const* text)
{
    unsigned long length = strlen(text);
    char* copy = static_cast<char*>(VuAlloc(length + 1, "LkThreadNames"));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

LkThreadNames::~LkThreadNames()
{
    clear();
}

void LkThreadNames::set(int threadId, char const* name)
{
    char* copy = copyText(name ? name : "");
    if (!copy)
        return;
    // Looked up only after the copy succeeded, because indexing a new id inserts a null entry.
    char*& slot = mNames[threadId];
    VuFree(slot);
    slot = copy;
}

char const* LkThreadNames::get(int threadId) const
{
    NameMap::const_iterator it = mNames.find(threadId);
    return it == mNames.end() ? nullptr : it->second;
}

void LkThreadNames::clear()
{
    for (NameMap::iterator it = mNames.begin(); it != mNames.end(); ++it)
        VuFree(it->second);
    mNames.clear();
}
