#include "engine/script/SandboxTestSupport.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptRet.h"

#include <chrono>
#include <string>
#include <thread>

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

    // Calls a global function under a fence of 100 ms on a clock that moves
    // a millisecond at each reading; false when it was stopped. The
    // readings it took come back in readings.
    bool callUnderFakeFence(char const* name, VuString& error, int& readings)
    {
        script.setTimeFence(0.1);
        sandboxtest::FakeClock::step = 0.001;
        int before = sandboxtest::FakeClock::readings;
        bool ran = script.call(name, error);
        readings = sandboxtest::FakeClock::readings - before;
        sandboxtest::FakeClock::step = 0.0;
        script.setTimeFence(1.0);
        return ran;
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
        {"sorting numbers", "t = {} for i = 1, 60000 do t[i] = (i * 7919) % 60000 end", "table.sort(t)", 3},
        {"sorting one long string", "s = string.rep('x', 1e6) t = {} for i = 1, 200 do t[i] = s end",
         "table.sort(t)", 2},
        {"repeating", "", "local s = string.rep('x', 1e6)", 100},
        {"collecting", "t = {} for i = 1, 60000 do t[i] = {} end", "collectgarbage('collect')", 40},
        {"stepping the collector", "t = {} for i = 1, 60000 do t[i] = {} end", "collectgarbage('step', 1e6)", 40},
        {"changing case", "s = string.rep('x', 1e6)", "local u = s:upper()", 80},
        {"formatting", "s = string.rep('x', 1e6)", "local u = string.format('%s', s)", 80},
        {"joining", "t = {} for i = 1, 1000 do t[i] = string.rep('x', 1000) end", "local u = table.concat(t, ',')",
         100},
        {"moving elements", "t = {} for i = 1, 60000 do t[i] = i end", "table.insert(t, 1, 0) table.remove(t, 1)", 40},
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

namespace
{
// Time passes for the fence only when a script says so: pass(ms).
void pass(VuScript*, VuScriptArgs const& args, VuScriptRet&)
{
    sandboxtest::FakeClock::now += args.asFloat(0) / 1000.0;
}

// Real time passes, and the processor rests: nap(ms).
void nap(VuScript*, VuScriptArgs const& args, VuScriptRet&)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(args.asInt(0)));
}
} // namespace

// A refused call was free: the guard worked out the pattern's cost over a
// long subject, copying arrays of a million entries, refused it, and
// charged nothing, so a script retrying it under pcall held a frame for
// seconds. What the estimate walked is paid whether the call then runs or
// not, and each caught error pays for raising it, so that retrying ends
// the entry by its budget after a few tries. The clock stands still here:
// only units decide.
TEST_F(VuScriptBudgetTest, EveryRefusalPaysForDecidingIt)
{
    struct Case
    {
        char const* what;
        char const* setup;
        char const* call;
        long paid; // units one refused try pays at least; it paid nothing
    } const cases[] = {
        // The estimate walks half a million steps before it gives up.
        {"a run tried at every start", "s = string.rep('a', 160000)", "string.find(s, 'a*b')", 400000},
        {"a capture of a run", "s = string.rep('a', 120000)", "string.match(s, '(a*)b')", 400000},
        // Having found nothing, each call searches the rest again.
        {"gmatch's iterator searching again", "s = string.rep('a', 700) it = s:gmatch('a-b') it()", "it()",
         400000},
        // More starts than the budget, or arguments too long: refused
        // before any walk, each try pays the error it raises.
        {"more starts than can be paid", "s = string.rep('a', 990000)", "string.find(s, '(a*)b')",
         long(VuScriptBudget::CAUGHT_ERROR)},
        {"a call too costly by its arguments",
         "s = string.rep('x', 1e6) f = ('%s'):rep(20) t = {} for i = 1, 20 do t[i] = s end",
         "string.format(f, unpack(t))",
         long(VuScriptBudget::CAUGHT_ERROR)},
    };
    for (Case const& c : cases)
    {
        ASSERT_TRUE(script.init());
        ASSERT_TRUE(run(c.setup)) << c.what << ": " << all();
        std::string once = std::string("pcall(function() return ") + c.call + " end)";
        EXPECT_TRUE(run(once)) << c.what << ": " << all();
        ASSERT_GE(script.getInstructionsUsed(), c.paid) << c.what;
        // Retried, the entry ends by its budget; every try ran before.
        std::string loop = "function retry() tries = 0 for i = 1, 20000 do tries = i " + once + " end end";
        ASSERT_TRUE(run(loop)) << c.what;
        VuString error;
        EXPECT_FALSE(script.call("retry", error)) << c.what;
        EXPECT_TRUE(script.ranOutOfInstructions()) << c.what << ": " << error.getCString();
        EXPECT_NE(std::string(error.getCString()).find("instruction budget"), std::string::npos)
            << c.what << ": " << error.getCString();
        EXPECT_LT(number("tries"), 20000.0) << c.what;
    }
}

// The fence was the thread's processor time: a script whose natives wait
// (or a machine so busy that the script's thread rarely runs) held the
// player far past it. The fence is the wall clock: however slowly naps
// come round, four of 30 ms pass a fence of 100 ms, a whole nap to spare;
// a busy or emulated machine only makes each nap longer.
TEST_F(VuScriptBudgetTest, TheFenceIsTheTimeThePlayerWaits)
{
    script.setClock(nullptr);
    script.registerFunction("nap", nap);
    ASSERT_TRUE(run("naps = 0 function rest() for i = 1, 50 do nap(30) naps = i end end"));
    script.setTimeFence(0.1);
    VuString error;
    EXPECT_FALSE(script.call("rest", error));
    EXPECT_TRUE(script.ranOutOfInstructions());
    EXPECT_NE(std::string(error.getCString()).find("script ran for over 100 ms"), std::string::npos)
        << error.getCString();
    EXPECT_LT(number("naps"), 5.0);
}

// An entry that began with nothing left of its window's fence ran until
// the clock was first read, a thousand instructions on. It runs nothing
// now, whatever its first step: an instruction, a library call or a
// native. Looking a function up is not the script's code and still works.
TEST_F(VuScriptBudgetTest, AnEntryThatBeginsPastTheFenceRunsNothing)
{
    script.registerFunction("pass", pass);
    ASSERT_TRUE(run("function spend() pass(120) spent = true end\n"
                    "function instruction() ran = true end\n"
                    "libraryCall = string.rep\n"
                    "native = pass\n"));
    script.setTimeFence(0.1);
    script.startFenceWindow();
    VuString error;
    EXPECT_FALSE(script.call("spend", error));
    EXPECT_NE(std::string(error.getCString()).find("script ran for over 100 ms"), std::string::npos)
        << error.getCString();
    char const* const entries[] = {"instruction", "libraryCall", "native"};
    for (char const* entry : entries)
    {
        double before = sandboxtest::FakeClock::now;
        EXPECT_TRUE(script.hasFunction(entry)) << entry;
        EXPECT_FALSE(script.call(entry, error)) << entry;
        EXPECT_TRUE(script.ranOutOfInstructions()) << entry;
        EXPECT_NE(std::string(error.getCString()).find("script ran for over 100 ms"), std::string::npos)
            << entry << ": " << error.getCString();
        EXPECT_LE(script.getInstructionsUsed(), 1) << entry;
        EXPECT_EQ(sandboxtest::FakeClock::now, before) << entry;
    }
    EXPECT_FALSE(run("ran = true"));
    // A window of its own: all of it runs.
    script.startFenceWindow();
    EXPECT_TRUE(run("assert(spent == nil and ran == nil) ran = true"));
    EXPECT_TRUE(script.call("instruction"));
}

// Between two readings of the clock no step outruns the fence by more than
// a small part of it: the clock is read every thousand units of work, the
// more often the more the state holds (comparing two long strings is one
// instruction no count sees), down to every few instructions once it holds
// megabytes, and after every native, whose work its units do not show.
// Each reading here moves the clock by a millisecond, so a fence of 100 ms
// stops the entry at its hundredth.
TEST_F(VuScriptBudgetTest, TheFenceIsReadOftenEnoughThatNoStepOutrunsIt)
{
    struct Case
    {
        char const* what;
        char const* setup;
        char const* body;
        long most; // units of work between two readings
    } const cases[] = {
        {"instructions", "", "local x = 0", 1000},
        // Each instruction is a report now; the fence's message is a unit
        // more.
        {"slow instructions", "a = string.rep('x', 1e6) b = string.rep('x', 1e6 - 1) .. 'y'", "local z = a < b",
         long(VuScriptBudget::FINE_STEP) + 1},
        // Strings of a quarter megabyte: a thousand comparisons took tens
        // of milliseconds between two readings.
        {"slower instructions", "a = string.rep('x', 128e3) b = string.rep('x', 128e3 - 1) .. 'y'",
         "local z = a < b", 64},
        {"library calls", "", "local s = string.rep('x', 64000)", 2100},
        {"natives", "", "quiet()", 20},
    };
    for (Case const& c : cases)
    {
        ASSERT_TRUE(script.init());
        script.registerFunction("quiet", [](VuScript*, VuScriptArgs const&, VuScriptRet&) {});
        ASSERT_TRUE(run(c.setup)) << c.what;
        ASSERT_TRUE(run(std::string("function spin() while true do ") + c.body + " end end")) << c.what;
        VuString error;
        int readings = 0;
        EXPECT_FALSE(callUnderFakeFence("spin", error, readings)) << c.what;
        EXPECT_NE(std::string(error.getCString()).find("script ran for over 100 ms"), std::string::npos)
            << c.what << ": " << error.getCString();
        // The entry's start, a hundred readings, and its end.
        EXPECT_GE(readings, 100) << c.what;
        EXPECT_LE(readings, 103) << c.what;
        EXPECT_LE(script.getInstructionsUsed(), long(readings) * c.most) << c.what;
    }
}

// A library function that C code calls runs no VM instruction, so no count
// hook sees it, and it was charged a unit or so whatever it walked: table.maxn
// over a table of 200,000 keys held the frame for seconds as an order
// function of table.sort, a metamethod run by gsub or print, or a call
// through __call. Every call a guard admits reads the clock now. Each
// reading here moves the clock by a millisecond: the hundredth stops the
// entry, where the old readings, every thousand units, let each of these
// single calls run to its end.
TEST_F(VuScriptBudgetTest, WorkThatCCodeRunsIsHeldByTheFence)
{
    struct Case
    {
        char const* what;
        char const* call;
    } const cases[] = {
        {"an order function", "table.sort(refs, table.maxn)"},
        {"a comparison metamethod", "table.sort(ordered)"},
        {"an index metamethod of gsub", "string.gsub(letters, '.', replacements)"},
        {"print's tostring", "print(unpack(shown))"},
        {"a protected call", "pcall(table.sort, refs, table.maxn)"},
    };
    for (Case const& c : cases)
    {
        ASSERT_TRUE(script.init());
        ASSERT_TRUE(run("keys = {} for i = 1, 100 do keys[i + 0.5] = true end\n"
                        "refs = {} for i = 1, 3000 do refs[i] = keys end\n"
                        "local lt = {__lt = table.maxn}\n"
                        "ordered = {} for i = 1, 3000 do ordered[i] = setmetatable({}, lt) end\n"
                        "letters = string.rep('a', 3000)\n"
                        "replacements = setmetatable({}, {__index = table.maxn})\n"
                        "local named = {__tostring = table.maxn}\n"
                        "shown = {} for i = 1, 4000 do shown[i] = setmetatable({}, named) end\n"))
            << c.what << ": " << all();
        ASSERT_TRUE(run(std::string("function once() ") + c.call + " end")) << c.what;
        VuString error;
        int readings = 0;
        EXPECT_FALSE(callUnderFakeFence("once", error, readings)) << c.what;
        // Stopped at the hundredth reading; under pcall the fence's error
        // is caught and the next instruction stops the entry.
        EXPECT_TRUE(script.ranOutOfInstructions()) << c.what << ": " << error.getCString();
        EXPECT_GE(readings, 100) << c.what;
        EXPECT_LE(readings, 103) << c.what;
    }
}

// After a refused allocation the whole state is collected. The entry of
// the host's that came next did it, before its budget and its clock began:
// a script whose live data sat under the cap and whose last entry ended on
// one refusal had the game collect it all in the host's store of "time",
// every frame, unpaid and untimed. The refused entry collects before it
// ends now, charged a full collection's units, so the entry after it finds
// the garbage gone and pays nothing for it; and every entry's time, the
// host's store and look-up as much as a call, adds up in the state's
// seconds that the host's share of the frame takes.
TEST_F(VuScriptBudgetTest, TheCollectionAfterARefusalIsPaidByTheEntryRefused)
{
    ASSERT_TRUE(run("live = {} for i = 1, 8 do live[i] = string.rep(string.char(64 + i), 1e6) end\n"
                    "function refused() pcall(function() local t = {} for i = 1, 1e6 do t[i] = {} end end) end\n"
                    "function fine() return 1 end"));
    lua_State* L = script.getState();
    auto held = [L] {
        return (unsigned long)lua_gc(L, LUA_GCCOUNT, 0) * 1024 + (unsigned long)lua_gc(L, LUA_GCCOUNTB, 0);
    };
    ASSERT_TRUE(run("collectgarbage('collect')"));
    unsigned long live = held();
    const unsigned long ROOM = 256 << 10;
    script.setMemoryCap(live + ROOM);
    // Nothing stops the garbage but the cap.
    ASSERT_TRUE(run("collectgarbage('stop')"));
    for (int frame = 0; frame < 3; frame++)
    {
        EXPECT_TRUE(script.call("refused")) << frame;
        EXPECT_FALSE(script.ranOutOfInstructions()) << frame;
        // The garbage went before the entry ended, on its units.
        EXPECT_LT(held(), live + ROOM / 4) << frame;
        EXPECT_GE(script.getInstructionsUsed(), long(live / VuScriptBudget::COLLECTED_BYTES_PER_UNIT)) << frame;
        // The host's store after it collects nothing (it may add a few
        // bytes of its own) and pays nothing.
        unsigned long before = held();
        sandboxtest::FakeClock::step = 0.001;
        double seconds = script.getStateSeconds();
        script.setGlobalFloat("time", float(frame));
        EXPECT_NEAR(script.getStateSeconds() - seconds, 0.001, 1e-9) << frame;
        sandboxtest::FakeClock::step = 0.0;
        EXPECT_GE(held(), before) << frame;
        EXPECT_LE(script.getInstructionsUsed(), 1) << frame;
    }
    script.setMemoryCap(VuScript::MEMORY_BUDGET);
    EXPECT_TRUE(script.call("fine"));
}

// A host that enters a script several times a frame shares one fence among
// those entries: together they hold the frame no longer than the fence,
// and the next window has a fence of its own. Time passes here only as the
// script says, so the turns are what the fence decides, on any machine.
TEST_F(VuScriptBudgetTest, TheEntriesOfAFenceWindowShareOneFence)
{
    script.registerFunction("pass", pass);
    ASSERT_TRUE(run("function early() pass(31.25) pass(31.25) end\n"
                    "function turns() n = 0 for i = 1, 20 do pass(15.625) n = i end end\n"
                    "function late() ran = true end"));
    script.setTimeFence(0.125);
    script.startFenceWindow();
    EXPECT_TRUE(script.call("early"));
    // 62.5 ms spent: the fourth turn reaches the fence.
    VuString error;
    EXPECT_FALSE(script.call("turns", error));
    EXPECT_NE(std::string(error.getCString()).find("script ran for over 125 ms"), std::string::npos)
        << error.getCString();
    EXPECT_EQ(number("n"), 3.0);
    EXPECT_FALSE(script.call("late"));
    EXPECT_EQ(number("ran"), 0.0);
    // A window of its own: eight turns.
    script.startFenceWindow();
    EXPECT_FALSE(script.call("turns"));
    EXPECT_EQ(number("n"), 7.0);
}

// At the cap, the collection that ends a refused entry can be refused the
// string table it shrinks into; outside a protected call Lua would end the
// process for it.
TEST_F(VuScriptBudgetTest, TheHostsOwnCollectionCannotEndTheProgram)
{
    ASSERT_TRUE(run("names = {} function make(from) local t = {} names[#names + 1] = t\n"
                    "  for i = from, from + 29999 do t[#t + 1] = 'name' .. i end end\n"
                    "function fine() return 1 end"));
    for (int from = 1; from < 90000; from += 30000)
        ASSERT_TRUE(run("make(" + std::to_string(from) + ")")) << all();
    // The names die; the string table halves once per collection, so it
    // stays far larger than what it holds.
    ASSERT_TRUE(run("names = nil collectgarbage('collect')"));
    ASSERT_TRUE(run("collectgarbage('collect')"));
    lua_State* L = script.getState();
    unsigned long held = (unsigned long)lua_gc(L, LUA_GCCOUNT, 0) * 1024 + (unsigned long)lua_gc(L, LUA_GCCOUNTB, 0);
    script.setMemoryCap(held);
    // Refused, so the entry collects before it ends.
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
    ASSERT_TRUE(run("s = string.rep('x', 1e6) many = {} for i = 1, 16 do many[i] = s end calls = 0\n"
                    "function spending() while true do pcall(costly) calls = calls + 1 end end\n"
                    "function costlier() while true do pcall(dear) calls = calls + 1 end end\n"
                    "function strings() while true do pcall(plain, unpack(many)) calls = calls + 1 end end"));
    struct Case
    {
        char const* entry;
        int natives;  // calls that reached the native before the entry stopped
        int returned; // calls that returned to the script
        bool spends;
    } const cases[] = {
        {"spending", 3, 2, true},
        {"costlier", 2, 1, true},
        // Sixteen strings of 1 MB cost 250,000 units to hand over.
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

namespace
{
int sOrderCalls = 0;

void before(VuScript*, VuScriptArgs const& args, VuScriptRet& ret)
{
    sOrderCalls++;
    ret.addBool(args.asFloat(0) < args.asFloat(1));
}

// Time that passes in C code no reading saw (a library call's own work
// after its charge, say): warp(ms), outside every guard.
int warp(lua_State* L)
{
    sandboxtest::FakeClock::now += lua_tonumber(L, 1) / 1000.0;
    return 0;
}
} // namespace

// Each charge a call pays for what it does beyond its arguments' length:
// the padding string.format writes, the replacement gsub copies at its
// match at the end of the subject, the line print joins, the steps sorting
// takes around each call of an order function (here a native that costs
// nothing of its own). Without it, each of these cost a few units.
TEST_F(VuScriptBudgetTest, EachCallPaysForTheWorkItsArgumentsDoNotShow)
{
    script.registerFunction("before", before, 0);
    ASSERT_TRUE(run("empties = {} for i = 1, 200 do empties[i] = '' end\n"
                    "long = string.rep('x', 1e6)\n"
                    "numbers = {} for i = 1, 200 do numbers[i] = (i * 37) % 200 end"));
    struct Case
    {
        char const* what;
        char const* statement;
        long least; // units; 0: two a comparison
    } const cases[] = {
        // What it writes at 16 bytes a unit, and keeps at 64.
        {"string.format's padding", "local s = string.format(('%99s'):rep(200), unpack(empties))",
         200 * 99 / 16 + 200 * 99 / 64},
        {"gsub's match at the end", "local s = string.gsub('', '', long)", 1000000 / 16},
        {"print's join", "print(long)", 1000000 / 64},
        {"an order function's steps", "table.sort(numbers, before)", 0},
    };
    for (Case const& c : cases)
    {
        sOrderCalls = 0;
        EXPECT_TRUE(run(c.statement)) << c.what << ": " << all();
        long least = c.least > 0 ? c.least : 2 * long(sOrderCalls);
        EXPECT_GE(script.getInstructionsUsed(), least) << c.what;
    }
    EXPECT_TRUE(run("for i = 1, 199 do assert(numbers[i] < numbers[i + 1]) end"));
}

// A native is admitted as a library call is: the clock is read before it
// runs, so that one reached after work no reading saw does not run past
// the fence (the reading after it would stop the entry only once the
// native had done its work).
TEST_F(VuScriptBudgetTest, ANativeReachedPastTheFenceDoesNotRun)
{
    script.registerFunction("count", plain);
    lua_register(script.getState(), "warp", warp);
    ASSERT_TRUE(run("function late() warp(200) count() end"));
    script.setTimeFence(0.1);
    sCalls = 0;
    VuString error;
    EXPECT_FALSE(script.call("late", error));
    EXPECT_EQ(sCalls, 0);
    EXPECT_NE(std::string(error.getCString()).find("script ran for over 100 ms"), std::string::npos)
        << error.getCString();
}
