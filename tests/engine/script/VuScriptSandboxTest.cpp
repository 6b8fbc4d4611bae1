#include "engine/script/SandboxTestSupport.h"

#include <cstring>

// What a script is kept from: the player's files and programs, code it
// would compile itself, bytecode, and the time and memory of the game.

namespace
{
class VuScriptSandboxTest : public sandboxtest::Sandbox
{
};

// The bytes string.dump makes of a chunk, from a state of Lua's own with
// every library open.
std::string bytecodeOf(char const* text)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string bytes;
    if (luaL_loadstring(L, text) == 0)
    {
        lua_dump(
            L,
            [](lua_State*, void const* p, size_t size, void* out) {
                static_cast<std::string*>(out)->append(static_cast<char const*>(p), size);
                return 0;
            },
            &bytes);
    }
    lua_close(L);
    return bytes;
}
} // namespace

TEST_F(VuScriptSandboxTest, WhatAScriptCanNoLongerReachIsNil)
{
    char const* const gone[] = {"io",      "os",      "package", "debug",       "dofile",
                                "loadfile", "load",   "loadstring", "require",  "module",
                                "newproxy", "string.dump", "getmetatable('').__index.dump",
                                // Old names of gmatch and fmod.
                                "string.gfind", "math.mod", "getmetatable('').__index.gfind"};
    for (char const* name : gone)
    {
        std::string check = std::string("assert(") + name + " == nil)";
        EXPECT_TRUE(run(check.c_str())) << name;
    }
    // What the game's scripts use stays.
    char const* const kept[] = {"math.sin", "math.floor", "string.format", "string.find", "string.rep", "table.insert",
                                "table.sort", "ipairs", "pairs", "pcall", "tostring", "setmetatable"};
    for (char const* name : kept)
    {
        std::string check = std::string("assert(type(") + name + ") == 'function')";
        EXPECT_TRUE(run(check.c_str())) << name;
    }
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(VuScriptSandboxTest, OnlyTextChunksLoad)
{
    std::string bytes = bytecodeOf("function frame() ran = true end");
    ASSERT_GT(bytes.size(), 4u);
    ASSERT_EQ(bytes.compare(0, 4, LUA_SIGNATURE), 0);
    struct Case
    {
        char const* what;
        std::string chunk;
    } const cases[] = {
        {"dumped.lua", bytes},
        // Lua reads anything that starts with the signature's first byte as
        // bytecode.
        {"escape.lua", std::string("\033 x = 1")},
    };
    for (Case const& c : cases)
    {
        capture.lines.clear();
        EXPECT_FALSE(load(c.what, c.chunk)) << c.what;
        ASSERT_EQ(capture.lines.size(), 1u) << c.what;
        EXPECT_EQ(capture.lines[0], std::string("Precompiled script refused, scripts load as text only: ") + c.what + "\n");
        EXPECT_FALSE(script.hasFunction("frame"));
    }
    capture.lines.clear();
    EXPECT_FALSE(run("\033Lua"));
    EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(VuScriptSandboxTest, EndlessLoopsStopAtTheInstructionBudget)
{
    ASSERT_TRUE(load("loops.lua", "function spin() while true do end end\n"
                                  // Catching the budget's error buys no more time.
                                  "function sly() while true do pcall(spin) end end\n"
                                  "function handler() while true do xpcall(spin, function() while true do end end) end end\n"
                                  "function inCoroutine() coroutine.wrap(function() while true do end end)() end\n"
                                  "function recurse() return recurse() end\n"
                                  "function fine() calls = (calls or 0) + 1 end\n"));
    char const* const loops[] = {"spin", "sly", "handler", "inCoroutine", "recurse"};
    for (char const* name : loops)
    {
        VuString error;
        EXPECT_FALSE(script.call(name, error)) << name;
        EXPECT_TRUE(script.ranOutOfInstructions()) << name;
        EXPECT_NE(std::string(error.getCString()).find("instruction budget"), std::string::npos)
            << name << ": " << error.getCString();
        EXPECT_GE(script.getInstructionsUsed(), long(VuScript::INSTRUCTION_BUDGET)) << name;
        EXPECT_EQ(lua_gettop(script.getState()), 0) << name;

        // The next entry has a budget of its own.
        EXPECT_TRUE(script.call("fine")) << name;
        EXPECT_FALSE(script.ranOutOfInstructions()) << name;
    }
    EXPECT_TRUE(run("assert(calls == 5)"));
    EXPECT_TRUE(capture.lines.empty());

    // Loops in the chunk itself, in a statement and in a lookup through the
    // globals' metatable end the same way.
    EXPECT_FALSE(load("toplevel.lua", "while true do end"));
    EXPECT_TRUE(script.ranOutOfInstructions());
    EXPECT_FALSE(run("while true do end"));
    EXPECT_TRUE(run("setmetatable(_G, { __index = function() while true do end end })"));
    EXPECT_FALSE(script.hasFunction("missing"));
    EXPECT_TRUE(script.ranOutOfInstructions());
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST_F(VuScriptSandboxTest, WhatAScriptAllocatesCountsIntoItsBudget)
{
    // Each turn builds and drops 40 kB in a dozen instructions: counted by
    // instructions alone it would copy gigabytes before the budget ends.
    ASSERT_TRUE(load("strings.lua", "turns = 0\n"
                                    "function build() local t = {} while true do turns = turns + 1"
                                    " t[2] = string.rep('x', 40000) .. turns end end\n"));
    EXPECT_FALSE(script.call("build"));
    EXPECT_TRUE(script.ranOutOfInstructions());
    lua_getglobal(script.getState(), "turns");
    double turns = lua_tonumber(script.getState(), -1);
    lua_pop(script.getState(), 1);
    EXPECT_GT(turns, 100.0);
    EXPECT_LT(turns, 2000.0);
}

TEST_F(VuScriptSandboxTest, AScriptThatAllocatesWithoutEndGetsAnError)
{
    ASSERT_TRUE(load("hoard.lua", "function grow()\n"
                                  "  collectgarbage('stop')\n"
                                  "  local hoard, i, kilobyte = {}, 0, string.rep('x', 1000)\n"
                                  "  while true do i = i + 1 hoard[i] = kilobyte .. i end\n"
                                  "end\n"
                                  "function fine() return {} end\n"));
    // Filling 16 MB takes well over a second of processor time under
    // ThreadSanitizer: here the memory budget alone must end the call.
    script.setTimeFence(600.0);
    VuString error;
    EXPECT_FALSE(script.call("grow", error));
    EXPECT_FALSE(script.ranOutOfInstructions());
    EXPECT_NE(std::string(error.getCString()).find("not enough memory"), std::string::npos) << error.getCString();
    // The hoard was the call's own: the memory is back as the call ends,
    // on the call's own units and time, though the script had switched the
    // collector off.
    lua_State* L = script.getState();
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), 1024);
    EXPECT_GE(script.getInstructionsUsed(), long(VuScript::MEMORY_BUDGET / VuScriptBudget::COLLECTED_BYTES_PER_UNIT));
    EXPECT_TRUE(script.call("fine"));
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), 1024);

    // One call that asks for more than the budget at once.
    EXPECT_FALSE(run("local s = string.rep('x', 1e9)"));
    EXPECT_FALSE(run("local s = string.rep('x', 1e6) .. string.rep('y', 1e6) local t = {} for i = 1, 20 do t[i] = s .. i end"));
    EXPECT_TRUE(run("assert(string.rep('', 1e15) == '' and string.rep('ab', 3) == 'ababab')"));
}

TEST_F(VuScriptSandboxTest, TheTimeFenceStopsAnEntryAndTheNextHasItsOwn)
{
    ASSERT_TRUE(load("slow.lua", "function spin() while true do end end\n"
                                 "function fine() return 1 end\n"));
    // With no time to spend, the first report to the hook ends the entry,
    // long before the instruction budget would: here each reading of the
    // clock finds a second gone.
    sandboxtest::FakeClock::step = 1.0;
    script.setTimeFence(0.5);
    VuString error;
    EXPECT_FALSE(script.call("spin", error));
    EXPECT_TRUE(script.ranOutOfInstructions());
    EXPECT_NE(std::string(error.getCString()).find("script ran for over 500 ms"), std::string::npos)
        << error.getCString();
    EXPECT_GT(script.getInstructionsUsed(), 0);
    EXPECT_LT(script.getInstructionsUsed(), 2 * long(VuScriptBudget::COARSE_STEP));
    sandboxtest::FakeClock::step = 0.0;
    EXPECT_TRUE(script.call("fine"));
    EXPECT_FALSE(script.ranOutOfInstructions());
}

TEST_F(VuScriptSandboxTest, PatternsThatCouldRunForAgesAreRefused)
{
    char const* const refused[] = {
        // Backtracking to the power of the quantifiers.
        "string.find(string.rep('a', 40), string.rep('a-', 40) .. 'b')",
        // A recursion per quantifier, deeper than the C stack.
        "string.find(string.rep('a', 1e5), string.rep('a?', 1e5))",
        "string.match('', string.rep('a*', 1e5))",
        "string.gsub(string.rep('a', 1e4), '(a*)*b', '')",
        "for w in string.gmatch(string.rep('a', 1e4), '.-.-.-b') do end",
        // A plain search is a product of the two lengths.
        "string.find(string.rep('a', 1e6), string.rep('a', 1e5) .. 'b', 1, true)",
        // A set of 499 classes is tested class by class at every start.
        "string.find(string.rep('7', 240000), '[' .. string.rep('%a', 498) .. '%d][' .. string.rep('%a', 498) .. "
        "'%d]x')",
    };
    for (char const* statement : refused)
    {
        capture.lines.clear();
        EXPECT_FALSE(run(statement)) << statement;
        ASSERT_EQ(capture.lines.size(), 1u) << statement;
        EXPECT_NE(capture.lines[0].find("too costly"), std::string::npos) << capture.lines[0];
    }
    // Ordinary use is untouched, method calls included.
    EXPECT_TRUE(run("assert(('hello world'):find('o w') == 5)\n"
                    "assert(string.match('level07', '%d+') == '07')\n"
                    "assert(select(2, string.gsub('a,b,c', ',', ';')) == 2)\n"
                    "local n = 0 for w in ('one two three'):gmatch('%a+') do n = n + 1 end assert(n == 3)\n"
                    "assert(string.find('a+b', '+', 1, true) == 2)"));
}
