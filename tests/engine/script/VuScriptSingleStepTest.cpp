#include "engine/script/SandboxTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// No single step of the state escapes the fence: not the compile of a chunk,
// not one instruction on the longest string a script can make, not a thread
// that last ran while the state was small.

namespace
{
class VuScriptSingleStepTest : public sandboxtest::Sandbox
{
protected:
    // Loads text under a fence of 100 ms on a clock that moves a
    // millisecond at each reading; the readings it took come back.
    bool loadUnderFakeFence(std::string const& text, VuString& error, int& readings)
    {
        script.setTimeFence(0.1);
        sandboxtest::FakeClock::step = 0.001;
        int before = sandboxtest::FakeClock::readings;
        bool loaded = script.load("hostile.lua", text.data(), int(text.size()), error);
        readings = sandboxtest::FakeClock::readings - before;
        sandboxtest::FakeClock::step = 0.0;
        script.setTimeFence(1.0);
        return loaded;
    }
};

std::string repeated(char const* head, char const* piece, int times, char const* tail)
{
    std::string text = head;
    for (int i = 0; i < times; i++)
        text += piece;
    return text + tail;
}

// The step a thread of the state counts down, read from inside it.
int stepNow(lua_State* L)
{
    lua_pushinteger(L, lua_gethookcount(L));
    return 1;
}

// Makes a string of 900 KB of zero bytes in one step.
int grow(lua_State* L)
{
    std::string zeros(900000, '\0');
    lua_pushlstring(L, zeros.data(), zeros.size());
    return 1;
}
} // namespace

// The compiler runs no instruction and calls no guard: a chunk whose one
// expression chained 100,000 "or" held the level's first frame for seconds
// (the jump list it patches grows with every term), and the fence never
// read its clock. The text reaches the compiler a piece at a time, each
// admitted as a call is: whatever the chunk is made of, a fence of 100 ms
// on a clock that moves a millisecond a reading stops it at the hundredth
// piece, and the time is the state's, which the host's share holds.
TEST_F(VuScriptSingleStepTest, TheCompileOfAChunkIsHeldByTheFence)
{
    struct Case
    {
        char const* what;
        std::string text;
    } const cases[] = {
        {"a chain of or", repeated("x = a", " or a", 50000, "\n")},
        {"names looked up through nested scopes",
         repeated("local a = 1 ", "do local b = 2 ", 150, "") + repeated("", "a = b ", 60000, "") +
             repeated("", "end ", 150, "")},
        {"plain statements", repeated("", "x = 1\n", 60000, "")},
    };
    for (Case const& c : cases)
    {
        ASSERT_TRUE(script.init());
        double seconds = script.getStateSeconds();
        VuString error;
        int readings = 0;
        EXPECT_FALSE(loadUnderFakeFence(c.text, error, readings)) << c.what;
        EXPECT_NE(std::string(error.getCString()).find("script too costly to compile, over 100 ms"),
                  std::string::npos)
            << c.what << ": " << error.getCString();
        EXPECT_TRUE(script.ranOutOfInstructions()) << c.what;
        // The entry's start, a hundred pieces, and its end.
        EXPECT_GE(readings, 100) << c.what;
        EXPECT_LE(readings, 103) << c.what;
        EXPECT_GE(script.getStateSeconds() - seconds, 0.1) << c.what;
        // Nothing of the chunk ran, and the state goes on.
        EXPECT_TRUE(run("assert(x == nil)")) << c.what << ": " << all();
    }
}

// The compiler's work between two readings is what one piece of text asks
// of it: the text is handed over a kilobyte at a time, never whole.
TEST_F(VuScriptSingleStepTest, TheCompilerIsHandedItsTextInSmallPieces)
{
    std::string text = repeated("", "x = 1\n", 20000, "");
    int before = sandboxtest::FakeClock::readings;
    ASSERT_TRUE(load("plain.lua", text)) << all();
    EXPECT_GE(sandboxtest::FakeClock::readings - before, int(text.size()) / int(VuScriptBudget::COMPILE_PIECE));
}

// Every shipped script compiles and runs its chunk well within the fence,
// on a clock that moves a millisecond at each reading.
TEST_F(VuScriptSingleStepTest, EveryShippedScriptStillLoads)
{
    namespace fs = std::filesystem;
    std::string data = std::string(DRIBBO_SOURCE_DIR) + "/data";
    int scripts = 0;
    for (fs::directory_entry const& e : fs::recursive_directory_iterator(data))
    {
        if (e.path().extension() != ".lua")
            continue;
        std::ifstream file(e.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(script.init());
        sandboxtest::FakeClock::step = 0.001;
        EXPECT_TRUE(load("shipped.lua", text.str())) << e.path() << ": " << all();
        sandboxtest::FakeClock::step = 0.0;
        EXPECT_FALSE(script.ranOutOfInstructions()) << e.path();
        scripts++;
    }
    EXPECT_GE(scripts, 29);
}

// The longest string a script can make is a megabyte, however it is made,
// and no part of a table is larger: comparing two strings of zero bytes
// calls the C library once a byte (16 MB each held the game for half a
// second in one instruction), and a table whose keys share one hash is
// filled again, a chain walk per key, at each step of its growth.
TEST_F(VuScriptSingleStepTest, NothingTheStateHoldsIsLongerThanABlock)
{
    ASSERT_TRUE(run("s = string.rep('\\0', 6e5) t = {s, s}"));
    char const* const refused[] = {
        "local r = string.rep('x', 2^20)",
        "local r = s .. s",
        "local r = s .. '' .. s",
        "local r = table.concat(t)",
        "local r = string.format('%s%s', s, s)",
        "local r = string.gsub(s:sub(1, 4e5), '\\0', 'xyz')",
        "local r = s:rep(2)",
        "local r = {} for i = 1, 70000 do r[i] = i end",
        "local r = {} for i = 1, 40000 do r['k' .. i] = i end",
    };
    for (char const* statement : refused)
    {
        capture.lines.clear();
        EXPECT_FALSE(run(statement)) << statement;
        std::string line = all();
        EXPECT_TRUE(line.find("not enough memory") != std::string::npos ||
                    line.find("too long") != std::string::npos || line.find("too costly") != std::string::npos)
            << statement << ": " << line;
    }
    // Up to the longest, all is made as before.
    EXPECT_TRUE(run("local r = string.rep('x', 1e6) .. s:sub(1, 4e4) assert(#r == 104e4)")) << all();
    EXPECT_TRUE(run("local r = {} for i = 1, 60000 do r[i] = i end")) << all();
}

// A thread counts down the step it was given when it last ran: made while
// the state was small, a coroutine kept a thousand instructions between its
// reports after one string.rep had filled the state with strings that one
// comparison takes milliseconds over, and so did the running thread until
// its own next report. The host's look-up of an entry point missing from
// the globals resumed such a coroutine through __index and held the pause
// page for three seconds. Every thread runs with the step the state's size
// allows now: one instruction between reports once it holds a megabyte.
TEST_F(VuScriptSingleStepTest, EveryThreadsStepFollowsTheState)
{
    // The state grows by a megabyte in a few instructions, fewer than a
    // step: through a library call, or through one instruction that makes a
    // string (here a C function outside every guard stands for it).
    char const* const growths[] = {"a = string.rep('\\0', 6e5) b = string.rep('\\0', 6e5 - 1) .. '\\1'",
                                   "a = grow()"};
    for (char const* growth : growths)
    {
        ASSERT_TRUE(script.init());
        lua_register(script.getState(), "stepNow", stepNow);
        lua_register(script.getState(), "grow", grow);
        ASSERT_TRUE(run("created = coroutine.create(function() while true do coroutine.yield(stepNow()) end end)\n"
                        "wrapped = coroutine.wrap(function() while true do coroutine.yield(stepNow()) end end)\n"
                        "local _, a = coroutine.resume(created) local b = wrapped() small = math.min(a, b)"));
        ASSERT_GT(number("small"), 1.0);
        ASSERT_TRUE(run(std::string("local before = stepNow() ") + growth +
                        " running = stepNow() assert(before > running)"))
            << growth << ": " << all();
        EXPECT_EQ(number("running"), 1.0) << growth;
        ASSERT_TRUE(run("local _, s = coroutine.resume(created) resumed = s wrappedStep = wrapped()")) << all();
        EXPECT_EQ(number("resumed"), 1.0) << growth;
        EXPECT_EQ(number("wrappedStep"), 1.0) << growth;
    }
    // The host's own look-up, through a coroutine behind the globals'
    // __index.
    ASSERT_TRUE(script.init());
    lua_register(script.getState(), "stepNow", stepNow);
    ASSERT_TRUE(run("lookup = coroutine.wrap(function()\n"
                    "  while true do rawset(_G, 'seen', stepNow()) coroutine.yield() end end)\n"
                    "lookup() rawset(_G, 'seen', nil)\n"
                    "a = string.rep('\\0', 6e5) b = string.rep('\\0', 6e5 - 1) .. '\\1'\n"
                    "setmetatable(_G, {__index = function(t, k) return lookup() end})"));
    EXPECT_FALSE(script.hasFunction("draw"));
    EXPECT_EQ(number("seen"), 1.0);
}
