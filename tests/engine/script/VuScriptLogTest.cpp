#include "engine/script/SandboxTestSupport.h"

#include <string>

// A script's print, its errors and what the natives refuse it share one
// budget of log bytes from a load to the next.

namespace
{
class VuScriptLogTest : public sandboxtest::Sandbox
{
};

void refusing(VuScript* script, VuScriptArgs const&, VuScriptRet&)
{
    script->log("Script resource outside the data folder refused: /etc/passwd");
}

// What a native refuses about a file goes where every such line goes.
void refusingFile(VuScript* script, VuScriptArgs const&, VuScriptRet&)
{
    script->log("Script resource outside the data folder refused: /etc/passwd");
}

size_t bytesOf(std::vector<std::string> const& lines)
{
    size_t n = 0;
    for (std::string const& line : lines)
        n += line.size();
    return n;
}
} // namespace

TEST_F(VuScriptLogTest, AScriptsOutputStopsAtItsBudgetWithOneLine)
{
    // print goes into the game's log, as Lua's own would go to the console.
    ASSERT_TRUE(load("flood.lua", "function hello() print('hello', 1, nil, true) end\n"
                                  "function flood() for i = 1, 100 do print(string.rep('x', 1000)) refuse() end end\n"
                                  "function fail() error(string.rep('y', 100)) end\n"));
    script.registerFunction("refuse", refusing);
    ASSERT_TRUE(script.call("hello"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], "hello\t1\tnil\ttrue\n");

    for (int frame = 0; frame < 40; frame++)
        script.call("flood");
    EXPECT_FALSE(run("fail()"));
    ASSERT_GT(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines.back(), "further output of flood.lua suppressed\n");
    EXPECT_LE(bytesOf(capture.lines), size_t(VuScriptLog::BUDGET) + 100);
    EXPECT_GT(bytesOf(capture.lines), size_t(VuScriptLog::BUDGET) - 2000);

    // A fresh state has a fresh budget.
    ASSERT_TRUE(script.init());
    capture.lines.clear();
    EXPECT_FALSE(run("error('once more')"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("once more"), std::string::npos);
}

// A line of megabytes, an error or a print, is cut to a line's length and
// marked as cut; a line longer than what is left of the budget is the one
// that says the rest is gone.
TEST_F(VuScriptLogTest, AHugeLineIsCutToALinesLength)
{
    std::string const cut = std::string(VuScriptLog::LINE - 6, 'z') + " [cut]\n";
    EXPECT_FALSE(run("error(string.rep('z', 1e6), 0)"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], cut);
    EXPECT_TRUE(run("print(string.rep('z', 1e6))"));
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[1], cut);
    // Exactly a line's length is not cut.
    EXPECT_TRUE(run("print(string.rep('y', " + std::to_string(VuScriptLog::LINE) + "))"));
    ASSERT_EQ(capture.lines.size(), 3u);
    EXPECT_EQ(capture.lines[2], std::string(VuScriptLog::LINE, 'y') + "\n");
    for (int i = 0; i < 100; i++)
        run("print(string.rep('z', 1e6))");
    EXPECT_EQ(capture.lines.back(), "further output of the script suppressed\n");
    EXPECT_LE(bytesOf(capture.lines), size_t(VuScriptLog::BUDGET) + 100);
}

// A refused file goes to the error stream, the script's prints stay on the
// print stream, and both draw on the one budget: a flood of either stops
// with one suppressed line, on the stream of the line it replaces.
TEST_F(VuScriptLogTest, RefusedFilesGoToTheErrorStreamWithinTheSameBudget)
{
    sandboxtest::CaptureStream errors;
    VuDebug::setErrorStream(&errors);
    ASSERT_TRUE(load("flood.lua", "function flood() for i = 1, 100 do print(string.rep('x', 400)) refuse() end end\n"
                                  "function once() refuse() end\n"));
    script.registerFunction("refuse", refusingFile);
    ASSERT_TRUE(script.call("once"));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "Script resource outside the data folder refused: /etc/passwd\n");
    EXPECT_TRUE(capture.lines.empty()) << all();

    for (int frame = 0; frame < 40; frame++)
        script.call("flood");
    VuDebug::setErrorStream(nullptr);
    std::string const suppressed = "further output of flood.lua suppressed\n";
    size_t said = 0;
    for (std::string const& line : errors.lines)
    {
        said += line == suppressed;
        if (line != suppressed)
        {
            EXPECT_EQ(line, errors.lines[0]);
        }
    }
    for (std::string const& line : capture.lines)
    {
        said += line == suppressed;
        if (line != suppressed)
        {
            EXPECT_EQ(line, std::string(400, 'x') + "\n");
        }
    }
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(capture.lines.back() == suppressed || errors.lines.back() == suppressed);
    EXPECT_GT(errors.lines.size(), 2u);
    EXPECT_LE(bytesOf(capture.lines) + bytesOf(errors.lines), size_t(VuScriptLog::BUDGET) + 100);
}
