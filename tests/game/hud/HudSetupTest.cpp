/*
 * Checks how the HUD is set up from its data files, how it refuses levels it cannot load, and how
 * it works out and queues scores and flowers. Tests that need their own data use a fixture that
 * points the device's data root at a scratch folder. They write XML there before calling init,
 * which reads it, and then call loadLevel with a world and a button number. The figures tests need
 * neither screen nor HUD, since computeFigures is static. The drawing tests inspect the vertex
 * queue between drawScore and commitScore, because committing empties it.
 */
#include "game/hud/HudTestSupport.h"
#include "support/BrokenFiles.h"

#include <cmath>

using gametest::LogCapture;
using gametest::ScratchDir;
using hudtest::HudTest;
using hudtest::str;

namespace
{
// A data folder of fixtures: a menu file, one world file and tiny images.
class HudFixtureTest : public HudTest
{
protected:
    // The base builds the Hud without calling init, so the data root can still be moved to the
    // scratch folder here. A test writes its XML first and then calls init itself. All the
    // pictures are 200 by 100, which the expected region fractions rely on.
    void SetUp() override
    {
        HudTest::SetUp();
        mDevice.root = mData.path();
        std::vector<unsigned char> pixels(200 * 100 * 4, 200);
        std::vector<unsigned char> png = imagetest::png(200, 100, 6, pixels);
        for (char const* name : { "data/gfx/playmenu.png", "data/gfx/options.png", "data/worlds/1/menu.png" })
            mData.write(name, png);
        mData.write("data/gfx/menubg.jpg", imagetest::jpeg(200, 100, imagetest::quadrants(200, 100, 3)));
    }

    ScratchDir mData;
};
} // namespace

TEST_F(HudTest, FreshHudHasEveryFieldSet)
{
    // A second Hud, on the stack and without init, so the values checked are the constructor's
    // own. Stack memory is not cleared by the language, so a field the constructor left out could
    // hold anything.
    Hud hud;
    EXPECT_EQ(hud.starsEmitted, 0);
    EXPECT_FLOAT_EQ(hud.starStamp, 0.0f);
    EXPECT_EQ(hud.flowerCursor, 0);
    EXPECT_FLOAT_EQ(hud.unlockTimer, -1.0f);
    EXPECT_EQ(hud.menuFluid, nullptr);
    EXPECT_EQ(hud.lastScore, 0);
    for (HudFlower const& f : hud.flowers)
        EXPECT_TRUE(f.age == 0.0f && f.life == 0.0f && f.pos.x == 0.0f && f.vel.y == 0.0f);
    EXPECT_FLOAT_EQ(gScorePos.x, -0.65f);
    EXPECT_FLOAT_EQ(gScorePos.y, -0.7f);
}

TEST_F(HudFixtureTest, RegionsAndCommandsComeFromTheMenuAndWorldFiles)
{
    // Four elements name a page, and bogus names none, so its region must turn up in no box. The
    // play element fills the pause menu. Its two-number region tests a list that ends early.
    mData.write("data/game.xml", "<game><gui>"
                                 "<main command=\"movie\" region=\"0 0 100 50\"/>"
                                 "<bogus command=\"x\" region=\"0 0 10 10\"/>"
                                 "<play command=\"resume\" region=\"20 10\"/>"
                                 "<options command=\"musicon\" region=\"100 50 200 100\"/>"
                                 "</gui></game>");
    std::string world = "<world>";
    for (int k = 0; k < 13; k++)
    {
        // Button 2 is the way back instead of a level. It is still given unlock="2", so the 0 read
        // for it later shows that the attribute is passed over for such an entry.
        char const* file = k == 2 ? "back" : "data/worlds/1/level.xml";
        // Button 5 breaks the run of 0, 1, 2 and so on with 70, a score that init reports on the
        // error stream and yet stores as written.
        int unlock = k == 5 ? 70 : k;
        world += "<level file=\"" + std::string(file) + "\" region=\"" + std::to_string(k * 10) +
                 " 0 " + std::to_string(k * 10 + 10) + " 50\" unlock=\"" + std::to_string(unlock) + "\"/>";
        // An element that is not a level, placed between two that are. It must not take a button
        // number, or the count would be 14 and the later unlock scores would shift.
        if (k == 0)
            world += "<note/>";
    }
    mData.write("data/worlds/1/world.xml", world + "</world>");

    // What the menu's files lack is said on the error stream.
    LogCapture print;
    support::ErrorCapture log;
    mHud->init();
    EXPECT_EQ(print.all().find("Unlock score"), std::string::npos) << print.all();
    EXPECT_EQ(print.all().find("Couldn't find menu image"), std::string::npos) << print.all();

    ASSERT_EQ(mHud->mainBox.selections.getCount(), 1);
    EXPECT_EQ(str(mHud->mainBox.getSelection(0)), "movie");
    GuiBox::Selection const& main = *mHud->mainBox.selections[0];
    // Region 0 0 100 50 on a 200 by 100 picture: x runs from 0/200 to 100/200 = 0.5, and y from 1
    // - 50/100 = 0.5 up to 1 - 0/100 = 1.
    EXPECT_FLOAT_EQ(main.min.x, 0.0f);
    EXPECT_FLOAT_EQ(main.max.x, 0.5f);
    EXPECT_FLOAT_EQ(main.min.y, 0.5f); // y measured down from the top
    EXPECT_FLOAT_EQ(main.max.y, 1.0f);
    // Fewer than four numbers: the rest read as 0.
    ASSERT_EQ(mHud->pauseMenu.selections.getCount(), 1);
    // 20/200 = 0.1 for the left edge, while the missing third number gives a right edge of 0. The
    // region is kept although its right edge lies left of its left one.
    EXPECT_FLOAT_EQ(mHud->pauseMenu.selections[0]->min.x, 0.1f);
    EXPECT_FLOAT_EQ(mHud->pauseMenu.selections[0]->max.x, 0.0f);
    EXPECT_EQ(mHud->optionsBox.selections.getCount(), 1);
    EXPECT_EQ(mHud->clearedBox.selections.getCount() + mHud->failedBox.selections.getCount() +
                  mHud->moreBox.selections.getCount(),
              0);
    // Neither command appears in the files written above, so init has to supply both itself.
    EXPECT_EQ(str(mHud->moreIcon.getSelection(0)), "more");
    EXPECT_EQ(str(mHud->pauseBox.getSelection(0)), "pause");

    // Thirteen buttons, unlock scores for the first twelve but the back one.
    EXPECT_EQ(gLevelsInWorld[0], 13);
    EXPECT_EQ(mHud->worldBoxes[0].selections.getCount(), 13);
    EXPECT_EQ(mProgression->getUnlockScore(0, 11), 11);
    EXPECT_EQ(mProgression->getUnlockScore(0, 2), 0);
    EXPECT_EQ(mProgression->getUnlockScore(0, 5), 70);
    EXPECT_NE(log.text().find("Unlock score 70 of level 5 in "), std::string::npos) << log.text();
    // Worlds without a file have no buttons.
    EXPECT_EQ(gLevelsInWorld[1], 0);
    EXPECT_EQ(mHud->worldBoxes[1].selections.getCount(), 0);

    // Every missing background is named; the ones present are not.
    EXPECT_NE(log.text().find("Couldn't find menu image " + mData.file("data/gfx/cleared.png")), std::string::npos);
    EXPECT_NE(log.text().find("Couldn't find menu image " + mData.file("data/worlds/2/menu.png")),
              std::string::npos);
    EXPECT_EQ(log.text().find("Couldn't find menu image " + mData.file("data/gfx/menubg.jpg")), std::string::npos);

    // Half sizes, the more page square from the x extent, placements.
    EXPECT_FLOAT_EQ(mHud->mainBox.halfSize.y, gWorldMaxY);
    EXPECT_FLOAT_EQ(mHud->moreBox.halfSize.y, gWorldMaxX / 2.0f);
    // The fixture sets gCropY to 1, so the button's centre stands at y = 1 - 0.18 = 0.82, measured
    // from the crop and not from the world's full height.
    EXPECT_FLOAT_EQ(mHud->pauseBox.center.x, gWorldMaxX - 0.18f);
    EXPECT_FLOAT_EQ(mHud->pauseBox.center.y, gCropY - 0.18f);
    EXPECT_FLOAT_EQ(mHud->mainBox.alpha, 0.0f);
    EXPECT_FLOAT_EQ(mHud->moreIcon.alpha, 1.0f);
    EXPECT_NE(mHud->menuFluid, nullptr);
    // Room for 32 glyphs: two triangles take six indices, and 32 x 6 = 192. The vertex queue holds
    // four vertices for a glyph, so the two sizes have to change together.
    EXPECT_EQ(mHud->digitIndices.getCount(), 192);
}

TEST_F(HudFixtureTest, ALevelThatDoesNotOpenChangesNothing)
{
    mData.write("data/worlds/1/world.xml", "<world><level file=\"data/worlds/1/gone.xml\" region=\"0 0 10 10\"/>"
                                           "<level file=\"back\" region=\"10 0 20 10\"/></world>");
    mHud->init();
    // Marks planted in the state, the level name, the level number and the world's properties. A
    // load that changed one of them before it knew the file would open would be caught by the
    // checks below, which run after both refused loads.
    gState = STATE_MENU;
    gCurrentLevel = "before";
    mProgression->level = 4;
    gWorld->properties.add("amountwin", "123");
    LogCapture log;
    mHud->loadLevel(0, 0);
    EXPECT_NE(log.all().find("Couldn't load level " + mData.file("data/worlds/1/gone.xml") + "\n"),
              std::string::npos)
        << log.all();
    mHud->loadLevel(0, 1); // the back entry is never a level
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_EQ(str(gCurrentLevel), "before");
    EXPECT_EQ(mProgression->level, 4);
    EXPECT_EQ(str(gWorld->properties.getString("amountwin")), "123");
}

// A level file that is a pipe, a folder or larger than any level's leaves
// the level in play as it was, with one line on the error stream naming it
// and why, at once and without reading it.
TEST_F(HudFixtureTest, ALevelFileThatCannotBeReadChangesNothingWithALine)
{
    using support::Broken;
    mData.write("data/worlds/1/world.xml", "<world><level file=\"data/worlds/1/bad.xml\" region=\"0 0 10 10\"/></world>");
    mHud->init();
    struct Case
    {
        Broken kind;
        char const* why;
    } const cases[] = {
        {Broken::PIPE, "not a file"},
        {Broken::FOLDER, "not a file"},
        {Broken::HUGE, "larger than a level can be: at most 4194304 bytes"},
    };
    for (Case const& c : cases)
    {
        std::string file = mData.file("data/worlds/1/bad.xml");
        ASSERT_TRUE(support::makeBroken(file, c.kind));
        gState = STATE_MENU;
        gCurrentLevel = "before";
        // The watches start after the broken file is made, so the memory growth measured is that
        // of the load and not of the preparation.
        support::ResidentWatch resident;
        // Opening a pipe for reading normally waits until something opens it for writing, so a
        // load that simply opened the file could hang. The watch tells whether that happened.
        support::PipeWatch watch({file});
        support::ErrorCapture errors;
        mHud->loadLevel(0, 0);
        EXPECT_FALSE(watch.stop()) << support::brokenName(c.kind) << ": the load blocked";
        // The whole text is compared, so a second line, or one left over from the previous kind,
        // fails as well.
        EXPECT_EQ(errors.text(), "Couldn't load level " + file + " (" + c.why + ")\n");
        EXPECT_EQ(gState, STATE_MENU) << support::brokenName(c.kind);
        EXPECT_EQ(str(gCurrentLevel), "before");
        EXPECT_LT(resident.growthKilobytes(), 64 * 1024) << support::brokenName(c.kind);
    }
}

// The game reads a world file's levels and their files by the rules the
// start reads them by: a level's name however it is spelt, one that leads
// out of the data folder never opened, and a level file the level reader
// refuses (not XML, another document, past a level's bounds) never played
// as an empty level that could not be cleared.
TEST_F(HudFixtureTest, TheWorldsLevelsAreReadByTheStartsRules)
{
    // The value 77 marks this file, so finding it in the world's properties later proves that this
    // level was the one loaded.
    mData.write("data/worlds/1/level.xml", "<level amountwin=\"77\"/>");
    mData.write("data/worlds/1/text.xml", "plain text");
    mData.write("data/worlds/1/menu.xml", "<world/>");
    // 40000 elements pass the bound of 32768 nodes, yet at four bytes apiece they come to about
    // 160 kB, far below the 4194304 bytes a level file may have. The refusal therefore has to come
    // from the node count and not from the size.
    std::string many = "<level>";
    for (int i = 0; i < 40000; i++)
        many += "<a/>";
    mData.write("data/worlds/1/many.xml", many + "</level>");
    // The first name steps into worlds/2 and back out, and comes down to data/worlds/1/level.xml.
    // The second climbs three folders from data/worlds/1, which takes it out of data altogether.
    mData.write("data/worlds/1/world.xml",
                "<world><level file=\"data/worlds/2/.././1//level.xml\" region=\"0 0 10 10\"/>"
                "<level file=\"data/worlds/1/../../../outside.xml\" region=\"10 0 20 10\"/>"
                "<level file=\"data/worlds/1/text.xml\" region=\"20 0 30 10\"/>"
                "<level file=\"data/worlds/1/menu.xml\" region=\"30 0 40 10\"/>"
                "<level file=\"data/worlds/1/many.xml\" region=\"40 0 50 10\"/></world>");
    support::ErrorCapture errors;
    mHud->init();
    EXPECT_NE(errors.text().find("World file " + mData.file("data/worlds/1/world.xml") +
                                 " names a level \"data/worlds/1/../../../outside.xml\" that is not a file of the "
                                 "data folder\n"),
              std::string::npos)
        << errors.text();
    ASSERT_EQ(mHud->worldBoxes[0].selections.getCount(), 5);
    EXPECT_EQ(str(mHud->worldBoxes[0].getSelection(0)), "data/worlds/1/level.xml");
    // The refused entry keeps its button with an empty name. Dropping it would move the later
    // buttons down by one, and a button number would no longer match its place in the world file.
    EXPECT_EQ(str(mHud->worldBoxes[0].getSelection(1)), "");

    struct Case
    {
        int button;
        char const* why; // null: the level plays
    } const cases[] = {
        {2, "not XML (it does not parse)"},
        {3, "not a level file (a <level> element)"},
        {4, "past a level's bounds: it holds more than the 32768 XML nodes (elements, attributes, texts, comments) "
            "a level may hold"},
        {1, nullptr},
        {0, nullptr},
    };
    // The playable level comes last, so its success also shows that the refusals before it left
    // the game able to load.
    for (Case const& c : cases)
    {
        gState = STATE_MENU;
        gCurrentLevel = "before";
        support::ErrorCapture lines;
        mHud->loadLevel(0, c.button);
        if (c.button == 0)
        {
            EXPECT_EQ(gState, STATE_PLAY);
            EXPECT_EQ(str(gCurrentLevel), "data/worlds/1/level.xml");
            EXPECT_EQ(str(gWorld->properties.getString("amountwin")), "77");
            continue;
        }
        EXPECT_EQ(gState, STATE_MENU) << c.button;
        EXPECT_EQ(str(gCurrentLevel), "before") << c.button;
        // Button 1 has no file name left and its complaint was already made during init, so here
        // it is checked just for leaving the state and the level name alone.
        if (c.why)
        {
            EXPECT_EQ(lines.text(), "Couldn't load level " + mData.file("data/worlds/1/") +
                                        (c.button == 2 ? "text" : c.button == 3 ? "menu" : "many") + ".xml (" +
                                        c.why + ")\n");
        }
    }
}

TEST(HudFiguresTest, DropsFromTheWaterUsed)
{
    // Fill is the share of loose still unused: (5000 - 3001) / 5000 = 0.3998. The score also
    // depends on win: 4000 is halfway from 3000 to 5000 and earns 3. The last case has the same
    // fill of 0.4 as a perfect 3000, but 120 is past its win of 100, so it earns 4.
    struct Case
    {
        int win, loose, used;
        float fill;
        int score;
    } cases[] = {
        { 3000, 5000, 0, 1.0f, 5 },
        { 3000, 5000, 3000, 0.4f, 5 },    // exactly "amountwin": perfect
        { 3000, 5000, 3001, 0.3998f, 4 }, // one particle more
        { 3000, 5000, 4000, 0.2f, 3 },
        { 3000, 5000, 4500, 0.1f, 2 },
        { 3000, 5000, 4999, 0.0002f, 1 },
        { 3000, 5000, 5000, 0.0f, 1 }, // "amountloose" or more: one drop
        { 3000, 5000, 9000, 0.0f, 1 },
        { 100, 200, 120, 0.4f, 4 },
    };
    for (auto const& k : cases)
    {
        Hud::Figures s = Hud::computeFigures(k.win, k.loose, k.used, false, 0.0f);
        EXPECT_NEAR(s.fill, k.fill, 1e-5f) << k.used;
        EXPECT_EQ(s.score, k.score) << k.used;
        // The shownFill passed in is 0, yet shown comes back as the fill, so the argument has no
        // effect while the flag is false.
        EXPECT_FLOAT_EQ(s.shown, s.fill) << k.used; // not counting out: nothing earned shown yet
        EXPECT_EQ(s.count, 0) << k.used;
    }
}

TEST(HudFiguresTest, TheCountRisesAsTheShownWaterDrains)
{
    // 2000 of 5000 used: fill 0.6, five drops.
    struct Case
    {
        float shownFill;
        float shown;
        int count;
    } cases[] = {
        { 0.9f, 0.6f, 0 }, // the first frames: shownFill starts above the fill
        { 0.6f, 0.6f, 0 }, { 0.45f, 0.45f, 1 }, { 0.33f, 0.33f, 2 }, { 0.1f, 0.1f, 4 }, { 0.0f, 0.0f, 5 },
    };
    for (auto const& k : cases)
    {
        // The counts fit the share of the fill drained so far, times the score, rounded down. At
        // 0.45 a quarter of 0.6 is gone, and 0.25 x 5 = 1.25 gives one drop; at 0.1 it is 4.17,
        // giving four.
        Hud::Figures s = Hud::computeFigures(3000, 5000, 2000, true, k.shownFill);
        EXPECT_EQ(s.score, 5);
        EXPECT_NEAR(s.shown, k.shown, 1e-6f) << k.shownFill;
        EXPECT_EQ(s.count, k.count) << k.shownFill;
    }

    // Cleared with no water left: one drop registered, none counted out.
    Hud::Figures dry = Hud::computeFigures(3000, 5000, 5200, true, 0.0f);
    EXPECT_EQ(dry.score, 1);
    EXPECT_EQ(dry.count, 0);
}

TEST(HudFiguresTest, ThresholdsThatMeetOrCrossGiveFiniteFigures)
{
    // Where the thresholds cross, win decides first: 300 is past a loose of 200 but within a win
    // of 500, and still earns 5. Past both, as with 600, the score is 1.
    struct Case
    {
        int win, loose, used;
        int score;
    } cases[] = {
        { 200, 200, 150, 5 }, { 200, 200, 250, 1 }, { 500, 200, 300, 5 },
        { 500, 200, 600, 1 }, { 3000, 0, 10, 5 },   { 0, 0, 0, 5 },
    };
    for (auto const& k : cases)
    {
        Hud::Figures s = Hud::computeFigures(k.win, k.loose, k.used, true, 0.5f);
        // Equal thresholds leave a span of zero and a loose of 0 leaves nothing to divide by, so
        // plain divisions would give infinity or not-a-number here.
        EXPECT_TRUE(std::isfinite(s.fill) && s.fill >= 0.0f && s.fill <= 1.0f) << k.win << " " << k.loose;
        EXPECT_EQ(s.score, k.score) << k.win << " " << k.loose << " " << k.used;
        EXPECT_GE(s.count, 0);
        EXPECT_LE(s.count, s.score);
    }
}

TEST_F(HudTest, ScoresQueueTheirGlyphsAtTheRightPlaces)
{
    mHud->init();
    // 7: the lead at pos.x - (0.8 + 0.55) size/12, the 7 one lead advance on.
    mHud->drawScore(&mRenderer, VuVec2(0.3f, 0.1f), 7, 0.6f, 1.0f);
    // A reference to the HUD's own queue, so the counts read below follow what drawScore adds and
    // commitScore takes away.
    VuVertexBuffer const& v = mHud->digitVertices;
    ASSERT_EQ(v.getCount(), 8);
    float const* f = reinterpret_cast<float const*>(v.getData());
    // The stride is in bytes, and dividing by the four bytes of a float lets f be indexed in
    // floats. A vertex starts with x, y and then the two texture coordinates; vertex 4 is the
    // first of the second glyph.
    int stride = v.getStride() / 4;
    float lead = 0.3f - 0.5f * (0.8f + 0.55f) * 0.1f;
    EXPECT_NEAR(f[0], lead, 1e-6f);
    EXPECT_NEAR(f[1], 0.1f, 1e-6f);
    EXPECT_NEAR(f[2], 0.5f, 1e-6f); // glyph 10: column 2, top band
    EXPECT_NEAR(f[3], 0.25f, 1e-6f);
    // The advance is 0.08, or 0.8 of the 0.1 wide square, so neighbouring squares overlap a
    // little. With the lead at 0.2325, the 7 starts at 0.3125.
    EXPECT_NEAR(f[4 * stride], lead + 0.1333336f * 0.6f, 1e-6f);
    EXPECT_NEAR(f[4 * stride + 2], 0.75f, 1e-6f); // glyph 7: column 3, second band
    EXPECT_NEAR(f[4 * stride + 3], 0.5f, 1e-6f);
    EXPECT_NEAR(f[2 * stride], lead + 0.1f, 1e-6f); // one size/6 square
    mHud->commitScore(&mRenderer, 1.0f);
    EXPECT_EQ(v.getCount(), 0);

    // Style below 1 leads with glyph 11; values are kept to 0..99.
    struct Case
    {
        // 42 gives the lead and two digits. 150 is held to 99, so its last digit is 9, and -4 is
        // held to 0, which still draws one digit after the lead.
        int value;
        int glyphs;
        int last;
    } cases[] = { { 42, 3, 2 }, { 150, 3, 9 }, { -4, 2, 0 } };
    for (auto const& k : cases)
    {
        mHud->drawScore(&mRenderer, VuVec2(0.0f, 0.0f), k.value, 0.6f, 0.6f);
        ASSERT_EQ(v.getCount(), 4 * k.glyphs) << k.value;
        f = reinterpret_cast<float const*>(v.getData());
        EXPECT_NEAR(f[2], 0.75f, 1e-6f); // glyph 11
        EXPECT_NEAR(f[3], 0.25f, 1e-6f);
        float const* last = f + 4 * (k.glyphs - 1) * stride;
        // Glyphs sit four to a row: the remainder picks the column and the quotient the row. For 9
        // that is column 1 and row 2, so 0.25 across and 0.75 - 0.5 = 0.25 for the other
        // coordinate.
        EXPECT_NEAR(last[2], (k.last % 4) * 0.25f, 1e-6f) << k.value;
        EXPECT_NEAR(last[3], 0.75f - (k.last / 4) * 0.25f, 1e-6f) << k.value;
        mHud->commitScore(&mRenderer, 0.6f);
    }
}

TEST_F(HudTest, APageOfTwoDigitRequirementsDrawsEveryGlyph)
{
    mHud->init();
    mHud->mainBox.alpha = 1.0f;
    // Twelve two-digit numbers: 36 glyphs through a queue of 32.
    for (int i = 0; i < 12; i++)
        mHud->drawScore(&mRenderer, VuVec2(-1.0f + 0.18f * i, 0.0f), 10 + i, 0.6f, 0.6f);
    // The queue is drawn when it is full, even inside a number. Ten numbers make 30 glyphs, the
    // eleventh puts two more in the first batch and its third in the next, and the twelfth adds
    // three.
    EXPECT_EQ(mHud->digitVertices.getCount(), 4 * 4); // 32 drawn, 4 still queued
    mHud->commitScore(&mRenderer, 0.6f);
    EXPECT_EQ(mHud->digitVertices.getCount(), 0);
}

TEST_F(HudTest, FlowersLiveTheirLifeAndTheRingWraps)
{
    mHud->init();
    srand(3);
    // The last slot of the ring: the first flower goes into 255 and the second wraps round to slot
    // 0, which leaves the cursor at 1.
    mHud->flowerCursor = 255;
    mHud->emitFlower(VuVec2(0.1f, 0.2f), VuVec2(0.01f, 0.0f));
    mHud->emitFlower(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    EXPECT_EQ(mHud->flowerCursor, 1);
    HudFlower const& f = mHud->flowers[255];
    // The life is random, so its range is checked instead: from 2 x 0.7^4, about 0.48, up to 2.
    EXPECT_GE(f.life, 2.0f * powf(0.7f, 4.0f) - 1e-5f);
    EXPECT_LE(f.life, 2.0f + 1e-5f);
    mHud->renderFlowers(&mRenderer);
    // Rendering also moves the flowers on by one step: x goes from 0.1 to 0.11 by its velocity,
    // and the vertical velocity drops by 0.0002. Rendering twice in a frame would therefore age
    // them twice.
    EXPECT_NEAR(f.pos.x, 0.11f, 1e-6f);
    EXPECT_NEAR(f.vel.y, -0.0002f, 1e-7f);
    EXPECT_EQ(mHud->flowerRenderer.getCount(), 2);
    mHud->clearFlowers();
    mHud->renderFlowers(&mRenderer);
    EXPECT_EQ(mHud->flowerRenderer.getCount(), 0);
    // Clearing ends the flowers but leaves the cursor where it was, so the next one emitted goes
    // into slot 1.
    EXPECT_EQ(mHud->flowerCursor, 1);
}
