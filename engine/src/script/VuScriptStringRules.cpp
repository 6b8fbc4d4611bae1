#include "base/VuMemory.h"
#include "script/VuScriptBudget.h"
#include "script/VuScriptGuard.h"
#include "script/VuScriptPatternCost.h"

#include <lua5.1/lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>

// The string library's rules: bytes copied cost a unit per 64, bytes looked
// at one by one a unit per 16, and a pattern what its bound says.

namespace
{
// The widest width or precision string.format takes.
const double MAX_PADDING = 99.0;
// The matcher recurses once per item: a longer pattern could exhaust the C
// stack.
const size_t MAX_PATTERN = 1000;
const double LIMIT = double(VuScriptBudget::UNITS);

// Lua's reading of a string position: from the end when negative.
double relative(double pos, size_t length)
{
    if (pos < 0)
        pos += double(length) + 1.0;
    return pos >= 0 ? pos : 0;
}

// The bytes from position i to j of the subject, as byte and sub read
// them: j defaults to i for byte and to the end for sub.
double sliceLength(lua_State* L, bool toStart)
{
    size_t length = 0;
    if (!lua_isstring(L, 1))
        return 0.0;
    lua_tolstring(L, 1, &length);
    double i = relative(VuScriptClampInt(L, 2, 1.0), length);
    double j = relative(VuScriptClampInt(L, 3, toStart ? i : -1.0), length);
    if (i < 1)
        i = 1;
    if (j > double(length))
        j = double(length);
    return j >= i ? j - i + 1.0 : 0.0;
}

double costByte(lua_State* L)
{
    return 1.0 + sliceLength(L, true);
}

double costSub(lua_State* L)
{
    return 1.0 + sliceLength(L, false) / VuScriptBudget::BYTES_PER_UNIT;
}

double costChar(lua_State* L)
{
    int n = lua_gettop(L);
    for (int i = 1; i <= n; i++)
        VuScriptClampInt(L, i, 0.0);
    return 1.0 + double(n);
}

double costPerByte(lua_State* L)
{
    return 1.0 + VuScriptLength(L, 1) / VuScriptBudget::READ_BYTES_PER_UNIT;
}

// Which conversions of string.format take an integer (cast to long, or to
// int for "c"), and where each conversion's directive ends, as Lua reads
// them.
double costFormat(lua_State* L)
{
    size_t length = 0;
    char const* format = lua_isstring(L, 1) ? lua_tolstring(L, 1, &length) : "";
    char const* end = format + length;
    double bytes = double(length);
    int arg = 1;
    for (char const* p = format; p < end; p++)
    {
        if (*p != '%')
            continue;
        if (++p < end && *p == '%')
            continue;
        while (p < end && strchr("-+ #0", *p))
            p++;
        // Width and precision pad what the directive writes; Lua takes
        // two digits of each at most.
        double padding = 0.0;
        for (int part = 0; part < 2; part++)
        {
            if (part == 1 && (p >= end || *p != '.'))
                break;
            if (part == 1)
                p++;
            double digits = 0.0;
            for (; p < end && *p >= '0' && *p <= '9'; p++)
                digits = digits * 10.0 + double(*p - '0');
            padding += digits < MAX_PADDING ? digits : MAX_PADDING;
        }
        while (p < end && (*p == '.' || (*p >= '0' && *p <= '9')))
            p++;
        if (p >= end)
            break;
        arg++;
        bytes += padding;
        if (*p == 'q')
        {
            // A byte may be written as an escape of up to four.
            bytes += 3.0 * VuScriptLength(L, arg);
        }
        else if (*p == 'f' && lua_isnumber(L, arg))
        {
            // Every digit before the point is written: up to 309 of them.
            double x = fabs(lua_tonumber(L, arg));
            if (x >= 1.0 && x <= DBL_MAX)
                bytes += log10(x) + 1.0;
        }
        if (strchr("diouxX", *p) && lua_isnumber(L, arg))
        {
            // A long holds less than a double may: beyond it, its ends.
            double x = lua_tonumber(L, arg);
            double highest = 9223372036854774784.0;
            double clamped = x != x ? 0.0 : (x > highest ? highest : (x < -highest ? -highest : x));
            if (clamped != x)
            {
                lua_pushnumber(L, clamped);
                lua_replace(L, arg);
            }
        }
        else if (*p == 'c')
        {
            VuScriptClampInt(L, arg, 0.0);
        }
        bytes += VuScriptLength(L, arg);
    }
    // The walk over the directives is paid as made, whatever comes of the
    // call.
    VuScriptBudget::of(L)->pay(L, double(length) / VuScriptBudget::READ_BYTES_PER_UNIT);
    return 1.0 + double(arg) + (bytes - double(length)) / VuScriptBudget::READ_BYTES_PER_UNIT;
}

// The bound of a pattern's steps over the subject from first, at most what
// the entry can pay beside extra. Working it out is paid at once, a unit
// per step it walked, whether the call then runs or not: a pattern past
// what can be paid is refused as too costly, and an entry that retries it
// spends its budget as fast as the estimate spends time.
double patternSteps(lua_State* L, char const* subject, size_t length, char const* pattern, size_t patternLength,
                    size_t first, bool anchored, double extra)
{
    VuScriptBudget* budget = VuScriptBudget::of(L);
    double limit = budget->affordable() - extra;
    // The rest of the call alone is more than the entry has: its charge
    // stops the entry.
    if (limit < 0.0)
        return 0.0;
    double walked = 0.0;
    double steps =
        VuScriptPatternCost::bound(subject, length, pattern, patternLength, first, anchored, limit, &walked);
    budget->pay(L, walked);
    if (steps > limit)
        luaL_error(L, "pattern of %d bytes too costly for a subject of %d bytes", int(patternLength), int(length));
    return steps;
}

// find, match, gmatch and gsub: what the pattern's match costs on top of
// extra, refused when the entry cannot pay it. find's plain search compares
// the pattern at each position.
double patternCost(lua_State* L, bool find, bool fromInit, bool anchors, double extra = 0.0)
{
    size_t length = 0;
    size_t patternLength = 0;
    char const* subject = luaL_checklstring(L, 1, &length);
    char const* pattern = luaL_checklstring(L, 2, &patternLength);
    double first = 0;
    if (fromInit)
    {
        first = relative(VuScriptClampInt(L, 3, 1.0), length) - 1.0;
        if (first < 0)
            first = 0;
        if (first > double(length))
            first = double(length);
    }
    bool plain = find && (lua_toboolean(L, 4) || !strpbrk(pattern, "^$*+?.([%-"));
    if (plain)
        return 1.0 + extra +
               (double(length) - first + 1.0) * (1.0 + double(patternLength) / VuScriptBudget::READ_BYTES_PER_UNIT);
    // Refused at once, before any estimate, where the matcher could
    // exhaust the C stack or where the rest of the call cannot be paid.
    if (patternLength > MAX_PATTERN || extra > LIMIT)
        return luaL_error(L, "pattern of %d bytes too costly for a subject of %d bytes", int(patternLength),
                          int(length));
    bool anchored = anchors && pattern[0] == '^';
    if (anchored)
    {
        pattern++;
        patternLength--;
    }
    return 1.0 + extra + patternSteps(L, subject, length, pattern, patternLength, size_t(first), anchored, extra);
}

double costFind(lua_State* L)
{
    return patternCost(L, true, true, true);
}

double costMatch(lua_State* L)
{
    return patternCost(L, false, true, true);
}

// gmatch's iterator runs the match later, from where the last one ended:
// until it first finds nothing more it tries each start once, so the whole
// bound is charged when it is made. A call after that searches the rest of
// the subject again and pays for it.
double costGmatch(lua_State* L)
{
    return patternCost(L, false, false, false);
}

// The iterator's own upvalues: subject, pattern, where the next search
// starts; its guard's state slot keeps where the last call started.
double costGmatchStep(lua_State* L)
{
    int const own = 3;
    int last = VuScriptGuardStateIndex(own);
    double from = lua_tonumber(L, lua_upvalueindex(3));
    double cost = 1.0;
    if (!lua_isnil(L, last) && lua_tonumber(L, last) == from)
    {
        size_t length = 0;
        size_t patternLength = 0;
        char const* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
        char const* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
        cost += patternSteps(L, subject, length, pattern, patternLength, size_t(from), false, 0.0);
    }
    lua_pushnumber(L, from);
    lua_replace(L, last);
    return cost;
}

VuScriptRule const sGmatchStepRule = {"gmatch iterator", costGmatchStep, nullptr, nullptr};

int guardedGmatch(lua_State* L)
{
    lua_CFunction gmatch = lua_tocfunction(L, lua_upvalueindex(1));
    int results = gmatch(L);
    VuScriptGuardFunction(L, &sGmatchStepRule);
    return results;
}

// Each match, one at every position and one at the end at most, may copy
// the replacement text once more.
double costGsub(lua_State* L)
{
    VuScriptClampInt(L, 4, 0.0);
    double matches = VuScriptLength(L, 1) + 1.0;
    double replacement = lua_type(L, 3) == LUA_TSTRING ? double(lua_objlen(L, 3)) : 0.0;
    return patternCost(L, false, false, true, matches * (1.0 + replacement) / VuScriptBudget::READ_BYTES_PER_UNIT);
}

double costRep(lua_State* L)
{
    double count = VuScriptClampInt(L, 2, 0.0);
    double bytes = VuScriptLength(L, 1) * (count > 0 ? count : 0);
    return 1.0 + bytes / VuScriptBudget::BYTES_PER_UNIT;
}

// string.rep builds the result in one piece outside the state and hands it
// over at once: Lua's own would loop once per copy, even of an empty
// string, and build through pieces that need the memory twice over.
int repeat(lua_State* L)
{
    size_t length = 0;
    char const* s = luaL_checklstring(L, 1, &length);
    lua_Integer count = luaL_checkinteger(L, 2);
    if (length == 0 || count <= 0)
    {
        lua_pushliteral(L, "");
        return 1;
    }
    double total = double(length) * double(count);
    if (total >= double(VuScriptBudget::MAX_BLOCK))
        return luaL_error(L, "string.rep result too long");
    char* block = VuScriptBudget::of(L)->scratch(size_t(total));
    if (!block)
        return luaL_error(L, "not enough memory");
    size_t filled = length;
    memcpy(block, s, length);
    while (filled < size_t(total))
    {
        size_t more = filled < size_t(total) - filled ? filled : size_t(total) - filled;
        memcpy(block + filled, block, more);
        filled += more;
    }
    lua_pushlstring(L, block, size_t(total));
    VuScriptBudget::of(L)->releaseScratch();
    return 1;
}
} // namespace

VuScriptRule const gVuScriptStringRules[] = {
    {"byte", costByte, nullptr, nullptr},
    {"char", costChar, nullptr, nullptr},
    {"find", costFind, nullptr, nullptr},
    {"format", costFormat, nullptr, nullptr},
    {"gmatch", costGmatch, guardedGmatch, nullptr},
    {"gsub", costGsub, nullptr, nullptr},
    {"len", nullptr, nullptr, nullptr},
    {"lower", costPerByte, nullptr, nullptr},
    {"match", costMatch, nullptr, nullptr},
    {"rep", costRep, repeat, nullptr},
    {"reverse", costPerByte, nullptr, nullptr},
    {"sub", costSub, nullptr, nullptr},
    {"upper", costPerByte, nullptr, nullptr},
};
size_t const gVuScriptStringRuleCount = sizeof(gVuScriptStringRules) / sizeof(gVuScriptStringRules[0]);
