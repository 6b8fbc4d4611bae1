#include "engine/script/SandboxTestSupport.h"

#include <set>
#include <string>

// Every library function a script reaches runs behind a guard that charges
// its cost and keeps its arguments where Lua 5.1 can handle them, while
// ordinary use works as before.

namespace
{
class VuScriptGuardTest : public sandboxtest::Sandbox
{
};

// The C functions of Lua's own libraries, from a state with all of them.
std::set<lua_CFunction> libraryFunctions()
{
    std::set<lua_CFunction> found;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    char const* const tables[] = {"_G", "string", "table", "math", "coroutine", "io", "os", "debug", "package"};
    for (char const* name : tables)
    {
        lua_getglobal(L, name);
        lua_pushnil(L);
        while (lua_next(L, -2))
        {
            if (lua_tocfunction(L, -1))
                found.insert(lua_tocfunction(L, -1));
            if (lua_getupvalue(L, -1, 1))
            {
                if (lua_tocfunction(L, -1))
                    found.insert(lua_tocfunction(L, -1));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // What gmatch hands out is made anew at each call.
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "gmatch");
    lua_pushliteral(L, "");
    lua_pushliteral(L, "");
    lua_call(L, 2, 1);
    found.insert(lua_tocfunction(L, -1));
    lua_pop(L, 2);
    lua_close(L);
    return found;
}
} // namespace

// Whatever a script can get hold of as a function, from the globals, the
// libraries, the strings' methods or what pairs, ipairs, gmatch and
// coroutine.wrap hand out, is a guard and none of Lua's own functions: no old name of one
// (string.gfind, math.mod) leads round its guard.
TEST_F(VuScriptGuardTest, EveryFunctionAScriptCanReachIsGuarded)
{
    ASSERT_TRUE(run("reached = {}\n"
                    "for _, t in ipairs({_G, string, table, math, coroutine, getmetatable('').__index}) do\n"
                    "  for k, v in pairs(t) do if type(v) == 'function' then reached[#reached + 1] = v end end\n"
                    "end\n"
                    "reached[#reached + 1] = pairs({})\n"
                    "reached[#reached + 1] = ipairs({})\n"
                    "reached[#reached + 1] = string.gmatch('', '')\n"
                    "reached[#reached + 1] = coroutine.wrap(function() end)\n"));
    std::set<lua_CFunction> library = libraryFunctions();
    lua_State* L = script.getState();
    lua_getglobal(L, "reached");
    int count = int(lua_objlen(L, -1));
    EXPECT_GT(count, 80);
    for (int i = 1; i <= count; i++)
    {
        lua_rawgeti(L, -1, i);
        lua_CFunction f = lua_tocfunction(L, -1);
        EXPECT_TRUE(f) << "function " << i << " is not a C function";
        EXPECT_EQ(library.count(f), 0u) << "function " << i << " is one of Lua's own, unguarded";
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Lua 5.1 counts ranges in an int and casts numbers to integers without a
// check: a range wider than an int overflowed its count (a crash in
// lua_rawgeti), a position far off moved every element in between (a
// minute and a half in one call), and a number beyond an int became
// another. Each is refused at once or read at the nearest end.
TEST_F(VuScriptGuardTest, RangesLua51CannotCountAreRefusedOrPulledIntoRange)
{
    struct Refused
    {
        char const* statement;
        char const* message;
    } const refused[] = {
        {"unpack({}, -2^31, 2^31 - 1)", "too many results to unpack"},
        {"unpack({1, 2, 3}, 1, 1e300)", "too many results to unpack"},
        {"table.insert({}, -2^31 + 1, 1)", "too costly"},
        {"table.insert({}, 2^31, 1)", "number out of range"},
        {"table.insert({}, 0/0, 1)", "number out of range"},
        {"table.remove({1, 2}, -2^40)", "number out of range"},
        {"table.concat({}, '', -2^31, 2^31 - 1)", "too costly"},
        {"table.concat({'a'}, separator, 1, 1e5)", "too costly"},
        // Every match copies the replacement again.
        {"string.gsub(subject, '.', expansion)", "too costly"},
        {"string.rep('x', 2^31)", "too costly"},
        {"math.random(-2^31, 2^31 - 1)", "interval is too large"},
    };
    ASSERT_TRUE(run("separator = string.rep('x', 1e6) subject = string.rep('a', 1e5)\n"
                    "expansion = string.rep('%0', 1000)"));
    for (Refused const& r : refused)
    {
        capture.lines.clear();
        EXPECT_FALSE(run(r.statement)) << r.statement;
        ASSERT_EQ(capture.lines.size(), 1u) << r.statement;
        EXPECT_NE(capture.lines[0].find(r.message), std::string::npos) << r.statement << ": " << capture.lines[0];
        EXPECT_LT(script.getInstructionsUsed(), 1000) << r.statement;
    }
    // Past the ends, as far as the subject goes; an empty string repeated
    // any number of times is empty at once.
    char const* const pulled[] = {
        "assert(select('#', string.byte(string.rep('x', 10), 1, 1e300)) == 10)",
        "assert(string.sub('hello', 2, math.huge) == 'ello')",
        "assert(string.sub('hello', -1e300) == 'hello')",
        "assert(string.find('hello', 'l', -1e300) == 3)",
        "assert(string.find('hello', 'l', 1e300) == nil)",
        "assert(select(2^31, 1, 2) == nil)",
        "assert(not pcall(select, -2^31, 1, 2))",
        "assert(string.rep('', 2^53) == '' and string.rep('ab', -2^63) == '')",
        "assert(string.format('%d', 2^70) == '9223372036854774784')",
        "assert(string.char(65, 66) == 'AB' and not pcall(string.char, 2^40))",
        "assert(math.ldexp(1, 2^40) == math.huge)",
        "assert(table.concat({'a', 'b'}, ',', 1, 2) == 'a,b')",
    };
    for (char const* statement : pulled)
    {
        capture.lines.clear();
        EXPECT_TRUE(run(statement)) << statement << ": " << all();
    }
}

// What scripts ordinarily do costs little and is never refused: a short
// line matched with several quantifiers was refused as too costly, and a
// string.rep of 7 MB, though the stated limit was 16 MB, ran out of memory; the
// longest string a script may make now (a megabyte) is made at once.
TEST_F(VuScriptGuardTest, OrdinaryUseIsNeitherRefusedNorCostly)
{
    struct Case
    {
        char const* statement;
        long most; // units it may take
    } const cases[] = {
        {"local line = string.rep(' ', 50) .. 'alpha = beta' .. string.rep(' ', 58) assert(#line == 120)\n"
         "local k, v = line:match('%s*(%w+)%s*=%s*(%w+)') assert(k == 'alpha' and v == 'beta')",
         50000},
        {"assert(('  key = value'):find('%s*(%w+)%s*=%s*(%w+)') == 1)", 2000},
        {"local t = {} for i = 1, 2000 do t[i] = 'word' .. i end local text = table.concat(t, ' ')\n"
         "local n = 0 for w in text:gmatch('%a+%d+') do n = n + 1 end assert(n == 2000)",
         400000},
        {"local s = string.rep('a,b;', 4000) assert(select(2, s:gsub('[,;]', '|')) == 8000)", 200000},
        {"assert(('(a(b)c)'):match('%b()') == '(a(b)c)' and ('THE (quick) fox'):find('%f[%a]%a+', 5) == 6)", 2000},
        {"assert(('hello hello'):match('(h%a+) %1') == 'hello')", 2000},
        {"local s = string.rep('x', 1e6) assert(#s == 1e6)", 300000},
        {"local t = {} for i = 1, 1000 do t[i] = (i * 7) % 1000 end table.sort(t) assert(t[1] == 0 and t[1000] == 999)",
         60000},
        {"local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
         "local _, x = coroutine.resume(co, 1) local _, y = coroutine.resume(co, 5) assert(x == 2 and y == 10)",
         5000},
        {"assert(string.format('%5.2f|%s|%q', 3.14159, 'a', 'b\\n') == ' 3.14|a|\"b\\\\\\n\"')", 1000},
        {"local n = 0 for k, v in pairs({a = 1, b = 2, 3}) do n = n + v end assert(n == 6)", 1000},
        {"assert(select('#', unpack({1, 2, 3})) == 3 and tonumber('ff', 16) == 255)", 1000},
    };
    for (Case const& c : cases)
    {
        capture.lines.clear();
        EXPECT_TRUE(run(c.statement)) << c.statement << ": " << all();
        EXPECT_LT(script.getInstructionsUsed(), c.most) << c.statement;
        EXPECT_FALSE(script.ranOutOfInstructions()) << c.statement;
    }
}

// A walk over a table looks at every slot of it, whatever #t says: one of
// 16,000 string keys has #t = 0, and one whose keys were all set to nil
// keeps its slots. table.maxn was charged by #t, and next and table.foreach
// a unit whatever they passed over, so that a thousand of them, called from
// Lua or by the library itself (sort's order function, gsub's lookup, the
// __tostring that print calls), ran for seconds within the budget. Each walk
// pays for the slots it looks at, and every loop below ends by its budget.
TEST_F(VuScriptGuardTest, AWalkOverATablePaysForEverySlotItLooksAt)
{
    ASSERT_TRUE(run("big = {} for i = 1, 16000 do big['k' .. i] = i end\n"
                    "refs = {} for i = 1, 300 do refs[i] = big end\n"
                    "emptied = {} for i = 1, 16000 do emptied['k' .. i] = i end\n"
                    "for k in pairs(emptied) do emptied[k] = nil end\n"
                    "lookup = setmetatable({}, {__index = table.maxn}) for i = 1, 16000 do lookup['k' .. i] = i end\n"
                    "shown = setmetatable({}, {__tostring = table.maxn}) for i = 1, 16000 do shown['k' .. i] = i end\n"
                    "shownRefs = {} for i = 1, 300 do shownRefs[i] = shown end\n"));
    // One walk: at least a unit per key it hands on.
    ASSERT_TRUE(run("assert(#big == 0 and table.maxn(big) == 0)"));
    EXPECT_GE(script.getInstructionsUsed(), 16000);
    char const* const loops[] = {
        "for i = 1, 100 do table.maxn(big) end",
        "table.sort(refs, table.maxn)",
        "string.gsub(string.rep('a', 300), '.', lookup)",
        "print(unpack(shownRefs))",
        "for i = 1, 2000 do next(emptied) end",
        "for i = 1, 2000 do next(big, 'k1') end",
        "for i = 1, 100 do table.foreach(emptied, print) end",
    };
    for (char const* loop : loops)
    {
        capture.lines.clear();
        EXPECT_FALSE(run(loop)) << loop;
        EXPECT_TRUE(script.ranOutOfInstructions()) << loop << ": " << all();
    }
    // A traversal that goes on from the key it was given pays for the
    // slots once: sixteen thousand keys cost some ten units each, in all.
    ASSERT_TRUE(run("local n = 0 for k, v in pairs(big) do n = n + 1 end assert(n == 16000)\n"
                    "local m = 0 local k = next(big) while k do m = m + 1 k = next(big, k) end assert(m == 16000)"))
        << all();
    EXPECT_LT(script.getInstructionsUsed(), 400000);
}

// A call pays for all it hands on or writes, as its arguments say before it
// runs: the values it moves from thread to thread or returns, the padding
// and digits string.format writes, the escapes of "%q", the bytes print
// joins, the calls getfenv steps down. Each was charged a few units, or by
// the length of its arguments only.
TEST_F(VuScriptGuardTest, ACallPaysForWhatItWritesAndHandsOn)
{
    ASSERT_TRUE(run("many = {} for i = 1, 7000 do many[i] = i end\n"
                    "huge = {} for i = 1, 50 do huge[i] = 1e300 end\n"
                    "zeros = string.rep('\\0', 100000)\n"
                    "co = coroutine.wrap(function(...) while true do coroutine.yield(...) end end)\n"));
    struct Case
    {
        char const* statement;
        long least; // units: what it moves, or writes at 16 bytes a unit and keeps at 64
    } const cases[] = {
        {"coroutine.resume(coroutine.create(function() end), unpack(many))", 2 * 7000},
        {"co(unpack(many))", 3 * 7000},
        {"assert(unpack(many))", 2 * 7000},
        {"local s = string.format(('%99.99f'):rep(50), unpack(huge)) assert(#s == 50 * 401)",
         50 * 401 / 16 + 50 * 401 / 64},
        {"local s = string.format('%q', zeros) assert(#s == 400002)", 400002 / 16 + 400002 / 64},
        {"pcall(getfenv, 2^31)", 1000},
    };
    for (Case const& c : cases)
    {
        capture.lines.clear();
        EXPECT_TRUE(run(c.statement)) << c.statement << ": " << all();
        EXPECT_GE(script.getInstructionsUsed(), c.least) << c.statement;
    }
}
