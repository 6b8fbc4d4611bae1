#include "script/VuScriptTableSlots.h"

#include "base/VuDebug.h"
#include "script/VuScriptBudget.h"

#include <lua5.1/lua.hpp>

#include <atomic>

namespace
{
// The head of a table as Lua 5.1 lays it out: the collector's link, type
// and mark, then the table's own fields.
struct TableHead
{
    void* next;
    unsigned char type;
    unsigned char marked;
    unsigned char flags;
    unsigned char logNodes; // log2 of the hash part's nodes
    void* metatable;
    void* array;
    void* node;
    void* lastFree; // null while the hash part is the shared empty node
    void* grayList;
    int arraySize;
};

enum Layout
{
    UNCHECKED,
    READABLE,
    UNREADABLE
};
std::atomic<int> sLayout(UNCHECKED);

// The bytes one slot takes at least: a value of the array part.
const double SLOT_BYTES = 16.0;

TableHead const* headOf(lua_State* L, int index)
{
    return static_cast<TableHead const*>(lua_topointer(L, index));
}

// Tables made with known parts read back as made: array slots as asked,
// hash nodes the power of two at or above what was asked.
bool readsBack(lua_State* L)
{
    struct Made
    {
        int array;
        int hash;
        int logNodes;
    } const made[] = {{0, 0, 0}, {5, 3, 2}, {17, 9, 4}, {100, 100, 7}, {1, 16, 4}};
    for (Made const& m : made)
    {
        lua_createtable(L, m.array, m.hash);
        TableHead const* t = headOf(L, -1);
        bool same = t->arraySize == m.array && t->logNodes == m.logNodes && (m.hash == 0 || t->lastFree);
        lua_pop(L, 1);
        if (!same)
            return false;
    }
    return true;
}

bool readable(lua_State* L)
{
    int layout = sLayout.load();
    if (layout == UNCHECKED)
    {
        layout = readsBack(L) ? READABLE : UNREADABLE;
        if (layout == UNREADABLE && sLayout.load() == UNCHECKED)
            VuDebug::errorLine("script tables do not read back as made: walks over them are charged by the "
                               "script's memory");
        sLayout.store(layout);
    }
    return layout == READABLE;
}
} // namespace

double VuScriptTableSlots(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE)
        return 0.0;
    if (!readable(L))
        return double(VuScriptBudget::of(L)->memoryUsed()) / SLOT_BYTES;
    TableHead const* t = headOf(L, index);
    double nodes = double(1u << t->logNodes);
    return double(t->arraySize) + nodes;
}
