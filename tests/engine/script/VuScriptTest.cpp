/*
 * Runs Lua chunks through a fresh script state for each fixture test and checks what crosses
 * between Lua and C++: arguments, results, globals, errors. Natives leave what they saw in one
 * shared record, or answer with results that the chunk itself checks by assert, so a failed assert
 * comes back as a false run. Errors are read from a print stream the fixture captures, one line to
 * each reported error. Many tests end by checking the height of the Lua stack, since a value left
 * behind would pile up over repeated calls. The lifetime test at the end works without the fixture
 * and counts allocations instead.
 */
#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuMemoryStream.h"
#include "script/VuScript.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptRet.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class CaptureStream : public VuDebugStream
    {
    public:
        void print(char const* text) override { lines.push_back(text); }
        std::vector<std::string> lines;
    };

    struct Probe
    {
        int calls = 0;
        int asInt[3] = {};
        bool asBool[3] = {};
        float asFloat[3] = {};
        std::string asString[3];
    };
    // Natives here are plain functions with nowhere to keep state, so the probe records into this
    // global; the fixture resets it before each test.
    Probe sProbe;

    void probe(VuScript*, VuScriptArgs const& args, VuScriptRet&)
    {
        ++sProbe.calls;
        // Always reads three arguments, however many the script passed, so the slots past the last
        // one show the defaults.
        for (int i = 0; i < 3; ++i)
        {
            sProbe.asInt[i] = args.asInt(i);
            sProbe.asBool[i] = args.asBool(i);
            sProbe.asFloat[i] = args.asFloat(i);
            sProbe.asString[i] = args.asString(i).getCString();
        }
    }

    void twoResults(VuScript*, VuScriptArgs const& args, VuScriptRet& ret)
    {
        ret.addBool(args.asBool(0));
        ret.addFloat(args.asFloat(1) * 2.0f);
    }

    void whoAmI(VuScript* script, VuScriptArgs const&, VuScriptRet& ret)
    {
        ret.addBool(script->userData == script);
    }

    class VuScriptTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Set before init, so that anything printed from there on is captured.
            VuDebug::setPrintStream(&capture);
            sProbe = Probe();
            ASSERT_TRUE(script.init());
        }

        // The capture stream dies with the fixture, so the global pointer to it must be dropped
        // first.
        void TearDown() override { VuDebug::setPrintStream(nullptr); }

        bool run(char const* text) { return script.execute(text); }
        int top() { return lua_gettop(script.getState()); }

        CaptureStream capture;
        VuScript script;
    };
}

TEST_F(VuScriptTest, ArgumentsConvertAsLuaDoes)
{
    struct Case
    {
        char const* arg;
        int asInt;
        bool asBool;
        float asFloat;
        char const* asString;
    };
    // Only nil and false are false in Lua, so 0 and the empty string count as true. Integers are
    // cut toward zero: 2.7 gives 2 and -2.7 gives -2. Text that reads as a number converts, spaces
    // around it allowed, yet keeps its own characters as a string. Booleans, tables and functions
    // have no text and give an empty string.
    const Case cases[] = {
        {"nil", 0, false, 0.0f, ""},
        {"true", 0, true, 0.0f, ""},
        {"false", 0, false, 0.0f, ""},
        {"0", 0, true, 0.0f, "0"},
        {"3", 3, true, 3.0f, "3"},
        {"2.7", 2, true, 2.7f, "2.7"},
        {"-2.7", -2, true, -2.7f, "-2.7"},
        {"'12'", 12, true, 12.0f, "12"},
        {"' 2.5 '", 2, true, 2.5f, " 2.5 "},
        {"'abc'", 0, true, 0.0f, "abc"},
        {"''", 0, true, 0.0f, ""},
        {"{}", 0, true, 0.0f, ""},
        {"print", 0, true, 0.0f, ""},
    };
    script.registerFunction("probe", probe);
    for (Case const& c : cases)
    {
        // The argument is pasted in as Lua source, so '12' with its quotes arrives as a string and
        // 3 as a number. A failed run stops the test, since the probe would still hold the
        // previous case.
        ASSERT_TRUE(run((std::string("probe(") + c.arg + ")").c_str())) << c.arg;
        EXPECT_EQ(sProbe.asInt[0], c.asInt) << c.arg;
        EXPECT_EQ(sProbe.asBool[0], c.asBool) << c.arg;
        EXPECT_FLOAT_EQ(sProbe.asFloat[0], c.asFloat) << c.arg;
        EXPECT_EQ(sProbe.asString[0], c.asString) << c.arg;
    }
}

TEST_F(VuScriptTest, MissingArgumentsTakeDefaultsAndExtrasAreIgnored)
{
    script.registerFunction("probe", probe);
    ASSERT_TRUE(run("probe(7)"));
    EXPECT_EQ(sProbe.asInt[0], 7);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(sProbe.asInt[i], 0);
        EXPECT_FALSE(sProbe.asBool[i]);
        EXPECT_EQ(sProbe.asFloat[i], 0.0f);
        EXPECT_EQ(sProbe.asString[i], "");
    }
    ASSERT_TRUE(run("probe(1, 2, 3, 4, 5, 6)"));
    EXPECT_EQ(sProbe.asInt[2], 3);
    EXPECT_EQ(sProbe.calls, 2);
}

TEST_F(VuScriptTest, NativeResultsComeBackInPushOrder)
{
    script.registerFunction("twoResults", twoResults);
    // 0.75 doubled is 1.5, exact in binary, so the script may compare with ==.
    EXPECT_TRUE(run("a, b = twoResults(true, 0.75)"));
    EXPECT_TRUE(run("assert(a == true and b == 1.5)"));
    // Without arguments the native still adds both results, false and 0, and select counts them.
    EXPECT_TRUE(run("assert(select('#', twoResults()) == 2)"));
    EXPECT_EQ(top(), 0);

    // The float result reaches Lua widened, exactly.
    EXPECT_TRUE(run("_, x = twoResults(false, 0.05)"));
    lua_getglobal(script.getState(), "x");
    // 0.05 has no exact float, so the expected value is the float product widened to double, which
    // is not the double 0.1.
    EXPECT_EQ(lua_tonumber(script.getState(), -1), double(0.05f * 2.0f));
    lua_pop(script.getState(), 1);
}

TEST_F(VuScriptTest, NativesReachTheirOwnerThroughTheScript)
{
    EXPECT_EQ(script.userData, nullptr);
    script.userData = &script;
    script.registerFunction("whoAmI", whoAmI);
    EXPECT_TRUE(run("assert(whoAmI())"));

    // Registering again replaces the global.
    script.registerFunction("whoAmI", twoResults);
    // The first native returns one value and the second two, so a count of 2 tells which one
    // answered.
    EXPECT_TRUE(run("assert(select('#', whoAmI()) == 2)"));
}

TEST_F(VuScriptTest, LoadRunsTheChunkAndReportsErrors)
{
    char const* good = "speed = 3\nfunction frame() speed = speed + 1 end\n";
    EXPECT_TRUE(script.load("level.lua", good, int(strlen(good))));
    EXPECT_TRUE(script.hasFunction("frame"));
    EXPECT_TRUE(capture.lines.empty());

    char const* syntax = "x = = 1";
    EXPECT_FALSE(script.load("broken.lua", syntax, int(strlen(syntax))));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("broken.lua"), std::string::npos) << capture.lines[0];
    EXPECT_EQ(capture.lines[0].back(), '\n');
    EXPECT_EQ(top(), 0);

    // A function statement is an assignment carried out in its turn: early exists by the time the
    // error is raised, and late is never reached. Nothing is rolled back.
    char const* failing = "function early() end\nerror('top-level failure')\nfunction late() end\n";
    EXPECT_FALSE(script.load("failing.lua", failing, int(strlen(failing))));
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_NE(capture.lines[1].find("top-level failure"), std::string::npos);
    EXPECT_TRUE(script.hasFunction("early"));
    EXPECT_FALSE(script.hasFunction("late"));
    EXPECT_EQ(top(), 0);
}

TEST_F(VuScriptTest, LoadFromAStream)
{
    VuMemoryStream<16> stream;
    char const* text = "function init() ready = true end";
    stream.writeBuffer(text, strlen(text));
    EXPECT_TRUE(script.load("", static_cast<VuInputStream&>(stream), int(strlen(text))));
    EXPECT_TRUE(script.hasFunction("init"));
    EXPECT_TRUE(run("init()"));
    EXPECT_TRUE(run("assert(ready)"));

    // A stream shorter than the size given runs nothing.
    VuMemoryStream<16> shortStream;
    shortStream.writeBuffer("x = 1", 5);
    // The five bytes present are a valid chunk by themselves, so x staying nil shows that a short
    // read is refused before anything runs.
    EXPECT_FALSE(script.load("short", static_cast<VuInputStream&>(shortStream), 50));
    EXPECT_TRUE(run("assert(x == nil)"));
}

TEST_F(VuScriptTest, CallReportsErrorsQuietlyAndKeepsTheStack)
{
    char const* text = "count = 0\nfunction boom() count = count + 1; error('boom') end\nfunction fine() end\n";
    ASSERT_TRUE(script.load("t", text, int(strlen(text))));
    for (int i = 0; i < 3; ++i)
    {
        // A failed call only returns false: unlike load and execute it prints nothing. The count
        // of 3 below proves that the function did run each time.
        EXPECT_FALSE(script.call("boom"));
        EXPECT_EQ(top(), 0);
    }
    EXPECT_TRUE(run("assert(count == 3)"));
    EXPECT_TRUE(script.call("fine"));
    EXPECT_TRUE(capture.lines.empty());

    // A missing name or a non-function empties the stack.
    lua_pushinteger(script.getState(), 5);
    EXPECT_FALSE(script.call("count"));
    EXPECT_EQ(top(), 0);
    EXPECT_FALSE(script.call("nothing"));
}

TEST_F(VuScriptTest, HasFunctionLeavesTheStackAsFound)
{
    ASSERT_TRUE(run("number = 4; text = 'f'; function f() end"));
    // One value is put there first, so a lookup that popped too much would show as clearly as one
    // that left its result behind.
    lua_pushinteger(script.getState(), 1);
    EXPECT_FALSE(script.hasFunction("number"));
    EXPECT_FALSE(script.hasFunction("text"));
    EXPECT_FALSE(script.hasFunction("missing"));
    EXPECT_TRUE(script.hasFunction("f"));
    EXPECT_TRUE(script.hasFunction("print"));
    EXPECT_EQ(top(), 1);
}

TEST_F(VuScriptTest, ExecuteReportsErrorsAndLeavesNoResults)
{
    EXPECT_TRUE(run("return 1, 2, 3"));
    EXPECT_EQ(top(), 0);
    // One error while running and one while compiling: each prints its own line, which makes the
    // two counted below.
    EXPECT_FALSE(run("undefinedFunction()"));
    EXPECT_FALSE(run("if then"));
    EXPECT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(top(), 0);
}

TEST_F(VuScriptTest, ErrorObjectsThatAreNotTextArePrintedReadably)
{
    struct Case
    {
        char const* statement;
        char const* message;
    };
    // Level 0 keeps Lua from putting the chunk's name and line before the message, so the numbers
    // can be compared whole. Lua adds that position to numbers as well as to strings, but not to
    // other values.
    const Case cases[] = {
        {"error({})", "(error object is a table value)"},
        {"error(nil)", "(error object is a nil value)"},
        {"error(true)", "(error object is a boolean value)"},
        {"error(42, 0)", "42"},
        {"error(2.5, 0)", "2.5"},
    };
    for (Case const& c : cases)
    {
        capture.lines.clear();
        EXPECT_FALSE(run(c.statement));
        ASSERT_EQ(capture.lines.size(), 1u) << c.statement;
        EXPECT_EQ(capture.lines[0], std::string(c.message) + "\n");
    }
    char const* chunk = "error(setmetatable({}, {}))";
    EXPECT_FALSE(script.load("t", chunk, int(strlen(chunk))));
    EXPECT_EQ(top(), 0);
}

TEST_F(VuScriptTest, StrictGlobalsCannotEndTheProcess)
{
    // A globals table whose every miss and every new name raises.
    ASSERT_TRUE(run("setmetatable(_G, {"
                    " __index = function(_, k) error('undeclared global ' .. tostring(k)) end,"
                    " __newindex = function(_, k) error('assignment to ' .. tostring(k)) end })"));
    // An error raised outside a protected call makes Lua end the process, so looking up a missing
    // name must not let this __index raise unguarded.
    EXPECT_FALSE(script.hasFunction("missing"));
    EXPECT_FALSE(script.call("missing"));
    EXPECT_EQ(top(), 0);

    // The engine's own globals still go in.
    script.setGlobalFloat("speed", 0.5f);
    script.registerFunction("twoResults", twoResults);
    EXPECT_TRUE(script.hasFunction("twoResults"));
    // Locals keep the chunk from assigning new globals, which would raise. The speed of 0.5
    // doubled is exactly 1.
    EXPECT_TRUE(run("local a, b = twoResults(true, speed); assert(a and b == 1)"));

    // The script's own undeclared use still fails, as a reported error.
    capture.lines.clear();
    EXPECT_FALSE(run("local y = undeclaredThing"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("undeclared global undeclaredThing"), std::string::npos);
    EXPECT_EQ(top(), 0);
}

TEST_F(VuScriptTest, SetGlobalFloatWidensTheValue)
{
    script.setGlobalFloat("gravity", -9.8f);
    lua_getglobal(script.getState(), "gravity");
    EXPECT_EQ(lua_tonumber(script.getState(), -1), double(-9.8f));
    lua_pop(script.getState(), 1);
}

TEST_F(VuScriptTest, PrintWritesOneLineOnlyWithAStream)
{
    VuScript::print("hello");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], "hello\n");
    VuDebug::setPrintStream(nullptr);
    VuScript::print("dropped");
    EXPECT_EQ(capture.lines.size(), 1u);
}

TEST(VuScriptLifetime, InitReplacesTheStateAndFreesTheOldOne)
{
    int before = VuGetAllocationCount();
    {
        VuScript script;
        EXPECT_EQ(script.getState(), nullptr);
        EXPECT_FALSE(script.call("anything")); // no state: nothing runs, nothing breaks
        EXPECT_FALSE(script.execute("x = 1"));

        ASSERT_TRUE(script.init());
        // The baseline is taken after init, so it holds what an empty state costs.
        int fresh = VuGetAllocationCount();
        ASSERT_TRUE(script.execute("big = {} for i = 1, 1000 do big[i] = 'item' .. i end function f() end"));
        script.registerFunction("twoResults", twoResults);
        // The thousand strings all differ, and each takes an allocation of its own.
        EXPECT_GT(VuGetAllocationCount(), fresh + 1000);

        ASSERT_TRUE(script.init());
        // Exact equality shows both that the old state was freed whole and that the new one costs
        // the same.
        EXPECT_EQ(VuGetAllocationCount(), fresh);
        EXPECT_FALSE(script.hasFunction("f"));
        // Registered natives go with the old state and must be registered again after each init.
        EXPECT_FALSE(script.hasFunction("twoResults"));
        EXPECT_TRUE(script.execute("assert(big == nil)"));
    }
    // Checked outside the block, once the script's destructor has freed the last state.
    EXPECT_EQ(VuGetAllocationCount(), before);
}
