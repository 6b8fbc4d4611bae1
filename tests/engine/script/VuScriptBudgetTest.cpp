#include "engine/script/SandboxTestSupport.h"

#include <string>

// One budget per entry into script code, shared by every coroutine and paid
// by every library call before it starts, and a fence that sees slow
// instructions soon.

namespace
{
class VuScriptBudgetTest : public sandboxtest::Sandbox
{
protected:
    // Calls a global function that must be stopped by the budget.
    void expectStopped(char const* name)
    {
        VuString error;
        EXPECT_FALSE(script.call(name, error)) << name;
        EXPECT_TRUE(script.ranOutOfInstructions()) << name << ": " << error.getCString();
        EXPECT_NE(std::string(error.getCString()).find("instruction budget"), std::string::npos)
            << name << ": " << error.getCString();
    }
};
} // namespace

// Each new thread starts a count of its own: a tree of short coroutines, or
// a stream of them, each under the hook's step, ran for ever unseen.
TEST_F(VuScriptBudgetTest, EveryCoroutineCountsIntoTheEntrysBudget)
{
    script.setTimeFence(600.0);
    ASSERT_TRUE(load("coroutines.lua",
                     "function stream()\n"
                     "  for i = 1, 20000 do coroutine.wrap(function() for j = 1, 300 do end end)() end\n"
                     "end\n"
                     "function tree(depth) if depth == 0 then for j = 1, 300 do end return end\n"
                     "  for k = 1, 2 do coroutine.resume(coroutine.create(tree), depth - 1) end end\n"
                     "function forest() tree(15) end\n"
                     "function yielding() local co = coroutine.wrap(function() while true do\n"
                     "  for j = 1, 100 do end coroutine.yield() end end)\n"
                     "  for i = 1, 100000 do co() end end\n"
                     "function fine() return coroutine.wrap(function() return 1 end)() end\n"));
    // Some 12, 20 and 20 million instructions.
    expectStopped("stream");
    expectStopped("forest");
    expectStopped("yielding");
    EXPECT_TRUE(script.call("fine"));
    EXPECT_FALSE(script.ranOutOfInstructions());
}

// One library call can cost what thousands of instructions do: each pays
// for its work before it starts, so that the budget, and not a fence far
// off, ends an entry that repeats them. Every loop below ran to its end
// unstopped, taking up to seconds, when only instructions counted.
TEST_F(VuScriptBudgetTest, EachLibraryCallPaysForItsWorkBeforeItRuns)
{
    struct Case
    {
        char const* what;
        char const* setup;
        char const* call;
        int times;
    } const cases[] = {
        {"sorting numbers", "t = {} for i = 1, 100000 do t[i] = (i * 7919) % 100000 end", "table.sort(t)", 3},
        {"sorting one long string", "s = string.rep('x', 1e6) t = {} for i = 1, 200 do t[i] = s end",
         "table.sort(t)", 2},
        {"repeating", "", "local s = string.rep('x', 4e6)", 30},
        {"collecting", "t = {} for i = 1, 100000 do t[i] = {} end", "collectgarbage('collect')", 20},
        {"stepping the collector", "t = {} for i = 1, 100000 do t[i] = {} end", "collectgarbage('step', 1e6)", 20},
        {"changing case", "s = string.rep('x', 2e6)", "local u = s:upper()", 80},
        {"formatting", "s = string.rep('x', 4e6)", "local u = string.format('%s', s)", 40},
        {"joining", "t = {} for i = 1, 1000 do t[i] = string.rep('x', 1000) end", "local u = table.concat(t, ',')",
         100},
        {"moving elements", "t = {} for i = 1, 100000 do t[i] = i end", "table.insert(t, 1, 0) table.remove(t, 1)", 20},
        {"unpacking", "t = {} for i = 1, 7000 do t[i] = i end", "local a = select('#', unpack(t))", 500},
    };
    script.setTimeFence(600.0);
    for (Case const& c : cases)
    {
        ASSERT_TRUE(script.init());
        ASSERT_TRUE(run(c.setup)) << c.what << ": " << all();
        std::string loop = std::string("function loop() for i = 1, ") + std::to_string(c.times) + " do " + c.call +
                           " end end";
        ASSERT_TRUE(run(loop)) << c.what;
        VuString error;
        EXPECT_FALSE(script.call("loop", error)) << c.what;
        EXPECT_TRUE(script.ranOutOfInstructions()) << c.what << ": " << error.getCString();
    }
}

// Comparing two long strings is one instruction that no count sees. While
// the state holds little, the hook looks every thousand instructions; once
// it holds megabytes, every few, so that the fence stops such a loop at
// once rather than hundreds of comparisons late.
TEST_F(VuScriptBudgetTest, TheFenceSeesSlowInstructionsSoon)
{
    ASSERT_TRUE(run("a = string.rep('x', 4e6) b = string.rep('x', 4e6 - 1) .. 'y' n = 0\n"
                    "function compare() for i = 1, 300 do local z = a < b n = n + 1 end end"));
    script.setTimeFence(0.0);
    VuString error;
    EXPECT_FALSE(script.call("compare", error));
    EXPECT_TRUE(script.ranOutOfInstructions());
    EXPECT_NE(std::string(error.getCString()).find("script ran for over 0 ms"), std::string::npos)
        << error.getCString();
    EXPECT_LT(number("n"), 50.0);
}

// A host that enters a script several times a frame shares one fence among
// those entries: together they hold the frame no longer than the fence, and
// the next window has a fence of its own.
TEST_F(VuScriptBudgetTest, TheEntriesOfAFenceWindowShareOneFence)
{
    ASSERT_TRUE(run("a = string.rep('x', 4e6) b = string.rep('x', 4e6 - 1) .. 'y'\n"
                    "function compare() n = 0 while true do local z = a < b n = n + 1 end end"));
    script.setTimeFence(0.1);
    double turns[3] = {};
    for (int i = 0; i < 3; i++)
    {
        // The first and the third begin a window.
        if (i != 1)
            script.startFenceWindow();
        VuString error;
        EXPECT_FALSE(script.call("compare", error)) << i;
        EXPECT_NE(std::string(error.getCString()).find("script ran for over 100 ms"), std::string::npos)
            << i << ": " << error.getCString();
        turns[i] = number("n");
    }
    EXPECT_GT(turns[0], 20.0);
    EXPECT_LT(turns[1], 20.0);
    EXPECT_GT(turns[2], 20.0);
}

// At the cap, the collection that starts the next entry can be refused the
// string table it shrinks into; outside a protected call Lua would end the
// process for it.
TEST_F(VuScriptBudgetTest, TheHostsOwnCollectionCannotEndTheProgram)
{
    ASSERT_TRUE(run("names = {} function make(from) for i = from, from + 39999 do names[i] = 'name' .. i end end\n"
                    "function fine() return 1 end"));
    for (int from = 1; from < 160000; from += 40000)
        ASSERT_TRUE(run("make(" + std::to_string(from) + ")")) << all();
    // The names die; the string table halves once per collection, so it
    // stays far larger than what it holds.
    ASSERT_TRUE(run("names = nil collectgarbage('collect')"));
    ASSERT_TRUE(run("collectgarbage('collect')"));
    lua_State* L = script.getState();
    unsigned long held = (unsigned long)lua_gc(L, LUA_GCCOUNT, 0) * 1024 + (unsigned long)lua_gc(L, LUA_GCCOUNTB, 0);
    script.setMemoryCap(held);
    // Refused, so the next entry collects first.
    EXPECT_FALSE(run("local t = {} for i = 1, 1000 do t[i] = {} end"));
    EXPECT_FALSE(script.call("fine"));
    script.setMemoryCap(VuScript::MEMORY_BUDGET);
    EXPECT_TRUE(script.call("fine"));
    EXPECT_TRUE(run("assert(type(string.rep) == 'function')"));
}

namespace
{
int sCalls = 0;
bool sPaid = false;

void costly(VuScript* script, VuScriptArgs const&, VuScriptRet&)
{
    sCalls++;
    sPaid = script->spend(400000.0);
}

void plain(VuScript*, VuScriptArgs const&, VuScriptRet&)
{
    sCalls++;
}
} // namespace

// A native pays before it runs (its registered cost and its strings' bytes)
// and may spend more as it works; one the entry cannot pay any more does
// nothing, and the entry stops as it returns, never inside its own code.
TEST_F(VuScriptBudgetTest, NativesPayForTheirCallsAndStopTheEntryWhenTheyCannot)
{
    script.registerFunction("costly", costly);
    script.registerFunction("dear", costly, 200000);
    script.registerFunction("plain", plain);
    ASSERT_TRUE(run("s = string.rep('x', 8e6) calls = 0\n"
                    "function spending() while true do pcall(costly) calls = calls + 1 end end\n"
                    "function costlier() while true do pcall(dear) calls = calls + 1 end end\n"
                    "function strings() while true do pcall(plain, s, s) calls = calls + 1 end end"));
    struct Case
    {
        char const* entry;
        int natives;  // calls that reached the native before the entry stopped
        int returned; // calls that returned to the script
        bool spends;
    } const cases[] = {
        {"spending", 3, 2, true},
        {"costlier", 2, 1, true},
        // Two strings of 8 MB cost 262,144 units to hand over.
        {"strings", 3, 3, false},
    };
    for (Case const& c : cases)
    {
        sCalls = 0;
        ASSERT_TRUE(run("calls = 0"));
        VuString error;
        EXPECT_FALSE(script.call(c.entry, error)) << c.entry;
        EXPECT_TRUE(script.ranOutOfInstructions()) << c.entry << ": " << error.getCString();
        EXPECT_EQ(sCalls, c.natives) << c.entry;
        if (c.spends)
        {
            EXPECT_FALSE(sPaid) << c.entry;
        }
        EXPECT_EQ(number("calls"), double(c.returned)) << c.entry;
    }
}
