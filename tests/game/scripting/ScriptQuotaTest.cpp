#include "game/scripting/ScriptTestSupport.h"

#include "game/fluid/Rock.h"
#include "game/world/World.h"
#include "support/BrokenFiles.h"

#include <string>
#include <vector>

using gametest::LogCapture;

// The game objects the API makes, loads and draws for a script lie outside
// its Lua state's cap: each has a quota, and what the API refuses it writes
// within the script's log budget.

namespace
{
class ScriptQuotaTest : public scripttest::Scene
{
protected:
    size_t bytesOf(LogCapture const& log)
    {
        size_t n = 0;
        for (std::string const& line : log.mLines)
            n += line.size();
        return n;
    }
};
} // namespace

// Under new names every frame, a script made textures, sounds and rocks
// without end: 500 textures of 1 MB paths grew the game to 744 MB, 1000
// rocks a frame to 2.2 GB. Each kind stops at its quota with one line, and
// a fresh load has its quotas back.
TEST_F(ScriptQuotaTest, WhatTheApiMakesForAScriptHasQuotas)
{
    std::string text = "function init()\n"
                       "  for i = 1, 100 do\n"
                       "    loadTexture('t' .. i, 'data/about/drop.png', false)\n"
                       "    loadSound('s' .. i, 'data/snd/click.ogg')\n"
                       "    spawnRock(0, 1, 0.1 * (i % 10), -0.5, 1, false)\n"
                       "  end\n"
                       "  loadTexture(string.rep('n', 1e6), 'data/about/drop.png', false)\n"
                       "  loadSound('long', 'data/' .. string.rep('x/', 5e5) .. 'a.ogg')\n"
                       "end\n";
    for (int load = 0; load < 2; load++)
    {
        gWorld->clear();
        LogCapture log;
        support::ErrorCapture errors;
        run(text);
        applyPhysicsChanges();
        int textures = 0;
        int sounds = 0;
        for (Scripting::Resource* r : mHost->resources)
            (r->type == Scripting::Resource::TEXTURE ? textures : sounds)++;
        EXPECT_EQ(textures, int(ScriptQuota::MAX_TEXTURES)) << load;
        EXPECT_EQ(sounds, int(ScriptQuota::MAX_SOUNDS)) << load;
        EXPECT_EQ(gWorld->rocks.getCount(), int(ScriptQuota::MAX_ROCKS)) << load;
        // A rock in a level without materials says so on the print stream;
        // every line about the script is on the error stream.
        for (std::string const& line : log.mLines)
        {
            EXPECT_NE(line.rfind("Script", 0), 0u) << line;
        }
        EXPECT_EQ(errors.text(), "Script texture past its quota refused, in scratch/test.lua\n"
                                 "Script sound past its quota refused, in scratch/test.lua\n"
                                 "Script rock past its quota refused, in scratch/test.lua\n"
                                 "Script resource name or path that is not a string of at most 255 bytes refused, in "
                                 "scratch/test.lua\n"
                                 "Script resource name or path that is not a string of at most 255 bytes refused, in "
                                 "scratch/test.lua\n");
    }
}

// Drawing is held per draw entry point, so many calls, and per frame, so
// many screens of pixels for all the frame's draw entry points together: at
// eight screens for each of three, a level played at 2.7 frames a second.
// A level's script gets a screen; a sequence's draws the whole scene and
// gets more (the about page takes about three). Every frame, each draw
// entry point starts again with its calls, and each frame with its screens.
TEST_F(ScriptQuotaTest, DrawingHasAQuotaPerDrawEntryPoint)
{
    struct Case
    {
        char const* what;
        char const* draw;
        GameState state;
        // Drawing calls let through in drawFirst and in draw.
        int first, then;
    } const cases[] = {
        {"many small", "for i = 1, 1000 do drawTexture('drop', 1, 10, 10, 0, 0.01) end", STATE_PLAY,
         ScriptQuota::MAX_DRAWS, ScriptQuota::MAX_DRAWS},
        {"few huge", "for i = 1, 100 do drawTexture('drop', 1, 512, 384, 0, 100) end", STATE_PLAY,
         ScriptQuota::MAX_PLAY_SCREENS, 0},
        {"zoomed", "setCamera(0, 0, 1e6) for i = 1, 100 do drawTexture('drop', 1, 512, 384, 0, 1) end", STATE_PLAY,
         ScriptQuota::MAX_PLAY_SCREENS, 0},
        {"not a number", "for i = 1, 100 do drawTexture('drop', 1, 512, 384, 0, 0/0) end", STATE_PLAY,
         ScriptQuota::MAX_PLAY_SCREENS, 0},
        {"few huge in a sequence", "for i = 1, 100 do drawTexture('drop', 1, 512, 384, 0, 100) end",
         STATE_SCRIPTED, ScriptQuota::MAX_SEQUENCE_SCREENS, 0},
    };
    for (Case const& c : cases)
    {
        gState = c.state;
        LogCapture log;
        run(std::string("function init() loadTexture('drop', 'data/about/drop.png', false) end\n"
                        "function drawFirst() ") +
            c.draw + " end\nfunction draw() " + c.draw + " end");
        for (int frame = 0; frame < 3; frame++)
        {
            // What reaches the renderer shows what was let through.
            mRenderer.resetGlCallCount();
            mHost->drawFirst(&mRenderer);
            EXPECT_EQ(mHost->quota.drawn(), c.first) << c.what << ", frame " << frame;
            EXPECT_GE(mRenderer.getGlCallCount(), c.first) << c.what << ", frame " << frame;
            mRenderer.resetGlCallCount();
            mHost->draw(&mRenderer);
            EXPECT_EQ(mHost->quota.drawn(), c.then) << c.what << ", frame " << frame;
            EXPECT_EQ(mRenderer.getGlCallCount() > 0, c.then > 0) << c.what << ", frame " << frame;
        }
        ASSERT_EQ(log.mLines.size(), 1u) << c.what << ": " << log.all();
        EXPECT_EQ(log.mLines[0], "Script drawing past its quota refused, in scratch/test.lua\n");
    }
}

// The rocks a script drops stay until the level restarts: the quota is of
// rocks alive, whatever loads of the script came between.
TEST_F(ScriptQuotaTest, TheRockQuotaIsOfRocksAlive)
{
    std::string text = "function init() for i = 1, 100 do spawnRock(0, 1, 0.1 * (i % 10), -0.5, 1, false) end end";
    for (int load = 0; load < 2; load++)
    {
        run(text);
        applyPhysicsChanges();
        EXPECT_EQ(gWorld->rocks.getCount(), int(ScriptQuota::MAX_ROCKS)) << load;
    }
    gWorld->destroyRock(gWorld->rocks[0]);
    exec("spawnRock(0, 1, 0.5, -0.5, 1, false) spawnRock(0, 1, 0.5, -0.5, 1, false)");
    applyPhysicsChanges();
    EXPECT_EQ(gWorld->rocks.getCount(), int(ScriptQuota::MAX_ROCKS));
}

// What a texture or a sound may decode is what is left of the script's
// allowance: a larger image is refused before it is decoded, a longer sound
// as its decoding reaches the allowance, which it then has spent.
TEST_F(ScriptQuotaTest, TexturesAndSoundsDecodeWithinWhatIsLeft)
{
    run("function init() end");
    mHost->quota.addPixels(mHost->quota.pixelsLeft() - 100);
    mHost->quota.addSoundBytes(mHost->quota.soundBytesLeft() - 1000);
    LogCapture log;
    exec("loadTexture('big', 'data/about/drop.png', false) loadSound('long', 'data/snd/fire.ogg')");
    ASSERT_EQ(mHost->resources.getCount(), 2);
    Scripting::Texture* texture = static_cast<Scripting::Texture*>(mHost->resources[0]);
    // The placeholder.
    EXPECT_EQ(texture->rect.texture.getWidth(), 32);
    Scripting::Sound* sound = static_cast<Scripting::Sound*>(mHost->resources[1]);
    EXPECT_EQ(sound->buffer, nullptr);
    EXPECT_LE(mHost->quota.soundBytesLeft(), 0);
    ASSERT_EQ(log.mLines.size(), 2u) << log.all();
    EXPECT_EQ(log.mLines[0].rfind("Image of ", 0), 0u) << log.mLines[0];
    EXPECT_NE(log.mLines[0].find(" larger than the 100 pixels allowed: "), std::string::npos) << log.mLines[0];
    EXPECT_EQ(log.mLines[1].rfind("Sound longer than the 1000 bytes allowed refused: ", 0), 0u) << log.mLines[1];

    // Nothing is left to decode: refused before any work.
    log.mLines.clear();
    exec("loadSound('more', 'data/snd/click.ogg')");
    EXPECT_EQ(mHost->resources.getCount(), 2);
    EXPECT_EQ(log.all(), "Script sound past its quota refused, in scratch/test.lua\n");
}

// 2,000,000 refusals (122 MB) in 40 frames through loadTexture with a bad
// path, and 28 MB through print: a script's log stops at its budget with
// one line, and the next load has a budget of its own.
TEST_F(ScriptQuotaTest, RefusalsAndPrintsOfAScriptStayWithinItsLogBudget)
{
    std::string text = "function frame()\n"
                       "  for i = 1, 1000 do\n"
                       "    loadTexture('x' .. i, '/nowhere/' .. i, false)\n"
                       "    print(string.rep('p', 100))\n"
                       "  end\n"
                       "end\n";
    for (int load = 0; load < 2; load++)
    {
        LogCapture log;
        support::ErrorCapture errors;
        run(text);
        for (int frame = 0; frame < 40; frame++)
            mHost->tick();
        // The refusals go to the error stream, the prints stay on the print
        // stream, and both draw on the one budget: one suppressed line in
        // all, after which neither stream gets more.
        ASSERT_GT(log.mLines.size(), 10u);
        std::string const refused = "Script resource outside the data folder refused: /nowhere/";
        EXPECT_EQ(errors.text().rfind(refused + "1\n", 0), 0u) << errors.text().substr(0, 200);
        EXPECT_EQ(log.all().find(refused), std::string::npos);
        std::string const suppressed = "further output of scratch/test.lua suppressed\n";
        std::string const both = log.all() + errors.text();
        size_t at = both.find(suppressed);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(both.find(suppressed, at + 1), std::string::npos);
        bool lastOnPrint = log.mLines.back() == suppressed;
        bool lastOnError = errors.text().size() >= suppressed.size() &&
                           errors.text().compare(errors.text().size() - suppressed.size(), suppressed.size(),
                                                 suppressed) == 0;
        EXPECT_TRUE(lastOnPrint || lastOnError);
        EXPECT_LE(both.size(), size_t(VuScriptLog::BUDGET) + 100);
    }
}
