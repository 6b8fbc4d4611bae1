/*
 * Runs whole level documents through World::loadLevel() and World::saveLevel() and checks the
 * world they leave, the messages they cause and the text written back. load() and save() pass
 * strings through memory streams; boxBody(), level(), levelOf() and ngonBody() build documents
 * from pieces. Everything loaded lands in the global gWorld, and a new load replaces what the last
 * one made, even when the new document is refused. Captures of the log or the error stream are
 * created before the load they watch. Levels with extreme values are also stepped through the
 * physics.
 */
#include "base/VuFileInputStream.h"
#include "base/VuMemoryStream.h"
#include "base/VuXmlParser.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Liana.h"
#include "game/fluid/Rock.h"
#include "game/world/Handle.h"
#include "game/world/Joint.h"
#include "game/world/LevelBounds.h"
#include "game/world/LevelFile.h"
#include "game/world/Target.h"
#include "game/world/BodyTestSupport.h"
#include "game/ImageFixtures.h"
#include "game/TouchControl.h"
#include "support/BrokenFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using gametest::LogCapture;

namespace
{
class LevelFileTest : public bodytest::Scene
{
protected:
    // mReady is set last. If GFX_REQUIRE_GL() leaves this function early, the flag stays false and
    // TearDown() does not take apart a scene that was never set up.
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        gFluid = nullptr;
        Scene::SetUp();
        mReady = true;
    }

    void TearDown() override
    {
        if (!mReady)
            return;
        Scene::TearDown();
        gFluid = nullptr;
    }

    static void load(std::string const& text)
    {
        VuMemoryStream<4096> in;
        // The whole text is put into the stream first, and its length is passed separately:
        // loadLevel() takes the size from its caller and judges it before reading.
        in.writeBuffer(text.data(), (unsigned long)text.size());
        gWorld->loadLevel(in, int(text.size()));
    }

    static std::string save()
    {
        VuMemoryStream<4096> out;
        gWorld->saveLevel(out);
        return std::string(out.getData(), size_t(out.getSize()));
    }
    bool mReady = false;
};

// Written by hand: unknown elements and attributes, a joint of another type,
// a handle on no body, settings left out, numbers in short forms.
const char* const sSource =
    "<level bogus=\"x\" amountwin=\"2500\">\n"
    "  <material name=\"wood\" texture=\"data/gfx/materials/wood.jpg\" density=\"2\" friction=\"0.4\""
    " restitution=\"0.1\" shiny=\"1\"/>\n"
    "  <body id=\"7\" name=\"plank\" dynamic=\"1\" pos=\"1 2\" colour=\"red\">\n"
    "    <shape><v>0 0</v><v>1 0</v><v>1 0.5</v><v>0 0.5</v></shape>\n"
    "    <extra/>\n"
    "  </body>\n"
    "  <body id=\"9\" name=\"floor\" pos=\"0 -1\">\n"
    "    <shape><v>-3 -0.25</v><v>3 -0.25</v><v>3 0.25</v><v>-3 0.25</v></shape>\n"
    "  </body>\n"
    "  <unknown a=\"1\"/>\n"
    "  <joint type=\"revolute\" body0=\"7\" body1=\"0\" point0=\"0.5 0.25\" point1=\"1.5 2.25\"/>\n"
    "  <joint type=\"weld\" body0=\"7\" body1=\"9\"/>\n"
    "  <handle body=\"7\" pos=\"0.25 0.25\"/>\n"
    "  <handle body=\"42\" pos=\"0 0\"/>\n"
    "  <target pos=\"-1.5 2\"/>\n"
    "  <dude pos=\"2 -0.75\"/>\n"
    "  <hut pos=\"0 -0.75\"/>\n"
    "  <liana pos=\"1 3\" size=\"0.8\"/>\n"
    "</level>\n";

// Attributes neither body of sSource gives, apart from the material, which is not named there
// either. The writer puts them out with their defaults, so both bodies end in the same text.
const char* const sBodyTail =
    " rot=\"0.0\" material=\"wood\" density=\"-1\" friction=\"-1\" restitution=\"-1\" texScale=\"1.0 1.0\""
    " texOffset=\"0.0 0.0\" burnable=\"0\" layer=\"3\" thickness=\"0.02\" z=\"0.0\">\n";

// What saveLevel() makes of sSource. Bodies are renumbered from 1 in order, so ids 7 and 9 become
// 1 and 2 and the joint and handle follow. The position of a body, target, hut or liana keeps its
// source text ("1 2"), while vertices and the dude's position are written as numbers with a
// decimal ("2.0 -0.75"). The unknown element and attributes, the weld joint and the handle on body
// 42 are gone.
std::string expectedDocument()
{
    return std::string("<level background=\"data/gfx/background.jpg\" foreground=\"\" script=\"\" firespeed=\"1.0\""
                       " firegrow=\"1.0\" fluidconf=\"0\" amountwin=\"2500\" amountloose=\"5000\">\n"
                       "    <material name=\"wood\" texture=\"data/gfx/materials/wood.jpg\" density=\"2.0\""
                       " friction=\"0.4\" restitution=\"0.1\" />\n"
                       "    <body id=\"1\" name=\"plank\" dynamic=\"1\" hidden=\"0\" pos=\"1 2\"") +
           sBodyTail +
           "        <shape>\n"
           "            <v>0.0 0.0</v>\n"
           "            <v>1.0 0.0</v>\n"
           "            <v>1.0 0.5</v>\n"
           "            <v>0.0 0.5</v>\n"
           "        </shape>\n"
           "    </body>\n"
           "    <body id=\"2\" name=\"floor\" dynamic=\"0\" hidden=\"0\" pos=\"0 -1\"" +
           sBodyTail +
           "        <shape>\n"
           "            <v>-3.0 -0.25</v>\n"
           "            <v>3.0 -0.25</v>\n"
           "            <v>3.0 0.25</v>\n"
           "            <v>-3.0 0.25</v>\n"
           "        </shape>\n"
           "    </body>\n"
           "    <joint type=\"revolute\" body0=\"1\" body1=\"0\" point0=\"0.5 0.25\" point1=\"1.5 2.25\" />\n"
           "    <handle body=\"1\" pos=\"0.25 0.25\" />\n"
           "    <target pos=\"-1.5 2\" />\n"
           "    <dude pos=\"2.0 -0.75\" />\n"
           "    <hut pos=\"0 -0.75\" />\n"
           "    <liana pos=\"1 3\" size=\"0.8\" type=\"0\" />\n"
           "</level>\n";
}
} // namespace

TEST_F(LevelFileTest, ReadsEveryKindAndWritesItBackInTheWritersForm)
{
    LogCapture log;
    load(sSource);

    World& w = *gWorld;
    ASSERT_EQ(w.materials.getCount(), 1);
    ASSERT_EQ(w.bodies.getCount(), 2);
    ASSERT_EQ(w.joints.getCount(), 1);
    ASSERT_EQ(w.handles.getCount(), 1);
    ASSERT_EQ(w.targets.getCount(), 1);
    ASSERT_EQ(w.dudes.getCount(), 1);
    ASSERT_EQ(w.huts.getCount(), 1);
    ASSERT_EQ(w.lianas.getCount(), 1);

    Body* plank = w.bodies[0];
    Body* floor = w.bodies[1];
    EXPECT_EQ(plank->material, w.materials[0]);
    EXPECT_EQ(plank->outline.getCount(), 4);
    EXPECT_FLOAT_EQ(plank->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(plank->pos.y, 2.0f);
    EXPECT_NE(plank->physBody, nullptr);
    // Numbers in the file become pointers: 7 is the plank, and 0, which no body here carries, is
    // the ground, held as null. The two points agree on one place, as the plank's (1, 2) plus its
    // local (0.5, 0.25) is the ground's (1.5, 2.25).
    EXPECT_EQ(w.joints[0]->body0, plank);
    EXPECT_EQ(w.joints[0]->body1, nullptr);
    EXPECT_EQ(w.handles[0]->body, plank);
    EXPECT_FLOAT_EQ(w.targets[0]->x, -1.5f);
    EXPECT_FLOAT_EQ(w.dudes[0]->initialPos.y, -0.75f);
    // The hut names no body in the file. Its place at y = -0.75 is the floor's top edge, -1 +
    // 0.25, and that is the body it ends up with.
    EXPECT_EQ(w.huts[0]->body, floor);
    // The checkerboard that replaces an image that can't be loaded is 32 wide, so a greater width
    // shows that the real picture was read.
    EXPECT_TRUE(w.materials[0]->texture.getWidth() > 32);
    EXPECT_NE(log.all().find("Handle on no body in level (body 42), skipped"), std::string::npos) << log.all();

    std::string first = save();
    EXPECT_EQ(first, expectedDocument());

    // A second round must change nothing: the writer's form, once loaded, gives the same text
    // again, with no further renumbering or reformatting.
    load(first);
    EXPECT_EQ(save(), first);
}

TEST_F(LevelFileTest, BrokenDocumentsLeaveAnEmptyLevelAndSaySo)
{
    struct Case
    {
        const char* text;
        const char* line;
    };
    // Nothing at all, a document cut off before its closing tags, text with no markup, and a
    // well-formed document with the wrong root. The last has its own message because the parser
    // accepts it and only the search for the level element fails.
    const Case cases[] = {
        { "", "Couldn't parse level file, loading an empty level\n" },
        { "<level amountwin=\"1\"><body id=\"1\">", "Couldn't parse level file, loading an empty level\n" },
        { "plain text", "Couldn't parse level file, loading an empty level\n" },
        { "<menu amountwin=\"1\"><material name=\"m\"/></menu>", "Level file has no level element, loading an empty level\n" },
    };
    for (Case const& c : cases)
    {
        // A full level goes in first, so that the counts of zero below prove that the refused
        // document cleared the old world and not merely that it added nothing.
        load(sSource);
        LogCapture log;
        load(c.text);
        EXPECT_EQ(gWorld->bodies.getCount() + gWorld->materials.getCount() + gWorld->joints.getCount() +
                      gWorld->handles.getCount() + gWorld->huts.getCount() + gWorld->lianas.getCount() +
                      gWorld->dudes.getCount() + gWorld->targets.getCount(),
                  0)
            << c.text;
        // 3000 is the default. The 2500 of the level loaded before would show settings left
        // standing, and the 1 of the refused documents would show settings taken from them.
        EXPECT_STREQ(gWorld->properties.getString("amountwin").getCString(), "3000") << c.text;
        ASSERT_FALSE(log.mLines.empty()) << c.text;
        EXPECT_EQ(log.mLines[0], c.line) << c.text;
    }
}

// A size past what a level can hold is refused before a byte is read: the
// level the bytes would have made is not loaded, and the line says why.
TEST_F(LevelFileTest, ASizePastALevelsLimitIsRefusedUnread)
{
    load(sSource);
    VuMemoryStream<4096> in;
    in.writeBuffer(sSource, (unsigned long)strlen(sSource));
    LogCapture log;
    // The stream holds the short, valid sSource; just the size passed in is too large. The refusal
    // thus rests on that number alone, which the message repeats as 4194304 + 1.
    gWorld->loadLevel(in, LEVEL_FILE_LIMIT + 1);
    EXPECT_EQ(gWorld->bodies.getCount() + gWorld->materials.getCount(), 0);
    EXPECT_EQ(in.getReadPosition(), 0) << "bytes were read";
    ASSERT_FALSE(log.mLines.empty());
    EXPECT_EQ(log.mLines[0], "Level file is larger than a level can be (4194305 bytes), loading an empty level\n");
}

TEST_F(LevelFileTest, ABrokenLevelFileIsNamedInItsMessage)
{
    gametest::ScratchDir dir;
    struct Case
    {
        const char* text;
        const char* said;
    } const cases[] = {
        { "plain text", "Couldn't parse level file %s, loading an empty level\n" },
        { "<menu/>", "Level file %s has no level element, loading an empty level\n" },
    };
    for (Case const& c : cases)
    {
        std::string path = dir.write("broken.xml", std::string(c.text));
        // A file stream knows its path, which the memory stream of load() does not. That is why
        // the messages here have a name in them and those of the other broken documents have none.
        VuFileInputStream file(path.c_str());
        ASSERT_TRUE(file.isOpen());
        // The player is told, on the error stream: the level they chose is
        // not the one they get.
        support::ErrorCapture errors;
        gWorld->loadLevel(file, file.getSize());
        char said[512];
        snprintf(said, sizeof(said), c.said, path.c_str());
        // Compares as many characters as the expected line has, so that further output after it
        // does not fail the test.
        EXPECT_EQ(errors.text().substr(0, strlen(said)), said) << c.text;
    }
}

TEST_F(LevelFileTest, HostileValuesFallBackInsteadOfReachingThePhysics)
{
    std::string many = "<level><body id=\"3\" name=\"ring\"><shape>";
    for (int i = 0; i < 300; i++)
        many += "<v>" + std::to_string(i % 7) + " " + std::to_string(i % 5) + "</v>";
    many += "</shape></body></level>";
    LogCapture manyLog;
    // 300 vertices are cut to the first 256, and the body is kept with that shortened outline
    // instead of being dropped.
    load(many);
    ASSERT_EQ(gWorld->bodies.getCount(), 1);
    EXPECT_EQ(gWorld->bodies[0]->outline.getCount(), 256);
    EXPECT_NE(manyLog.all().find("Too many outline vertices on body ring, keeping 256\n"), std::string::npos);

    LogCapture log;
    // Each value is bad in its own way: words for no number or infinity, 1e999, which is beyond
    // the range of a double, and an empty vertex. The body "early" stands before any material in
    // the file, so it gets the built-in one, while the second body can name "wood".
    load("<level background=\"../../secret.jpg\" firespeed=\"nan\">"
         "<body name=\"early\" pos=\"nan 1\" rot=\"1e999\"><shape><v>inf 0</v><v>1 0</v><v>1 1</v><v/></shape></body>"
         "<material name=\"wood\" density=\"x\"/>"
         "<body pos=\"  1.5 \t -2  \" material=\"wood\"><shape><v>0 0</v><v>1 0</v><v>0 1</v></shape></body>"
         "<joint type=\"revolute\" body0=\"0\" point0=\"0 nan\" point1=\"0 0\"/>"
         "<handle body=\"0\" pos=\"0.1 0.2\"/>"
         "<dude pos=\"inf inf\"/>"
         "</level>");
    World& w = *gWorld;
    EXPECT_STREQ(w.properties.getString("background").getCString(), "data/gfx/background.jpg");
    EXPECT_STREQ(w.properties.getString("firespeed").getCString(), "1.0");
    ASSERT_EQ(w.bodies.getCount(), 2);
    Body* early = w.bodies[0];
    // A pair is replaced as a whole: "nan 1" becomes "0.0 0.0", and the usable 1 is not kept.
    EXPECT_STREQ(early->properties.getString("pos").getCString(), "0.0 0.0");
    EXPECT_STREQ(early->properties.getString("rot").getCString(), "0.0");
    // A refused vertex is set to (0, 0), not removed. The outline keeps its four entries, of which
    // the first, from "inf 0", and the last, from the empty element, are now at the origin.
    ASSERT_EQ(early->outline.getCount(), 4);
    EXPECT_EQ(early->outline[0].x, 0.0f);
    EXPECT_EQ(early->outline[3].x, 0.0f);
    EXPECT_EQ(early->outline[3].y, 0.0f);
    EXPECT_EQ(w.materials[0]->density, 0.0f);

    // No id is number 0: the joint and the handle after it name this body.
    Body* spaced = w.bodies[1];
    // Leading, trailing and repeated blanks, tabs included, are allowed around the two numbers.
    EXPECT_FLOAT_EQ(spaced->pos.x, 1.5f);
    EXPECT_FLOAT_EQ(spaced->pos.y, -2.0f);
    ASSERT_EQ(w.joints.getCount(), 1);
    EXPECT_EQ(w.joints[0]->body0, spaced);
    EXPECT_EQ(w.joints[0]->point0.y, 0.0f);
    ASSERT_EQ(w.handles.getCount(), 1);
    EXPECT_EQ(w.handles[0]->body, spaced);
    EXPECT_EQ(w.dudes[0]->initialPos.x, 0.0f);

    std::string all = log.all();
    EXPECT_NE(all.find("No material in the level, using a built-in one\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Bad value in level settings for background: ../../secret.jpg, using data/gfx/background.jpg\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Bad value in level body for pos: nan 1, using 0.0 0.0\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Bad number pair in level vertex: inf 0, using 0.0 0.0\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Bad number pair in level dude: inf inf, using 0.0 0.0\n"), std::string::npos) << all;
}

TEST_F(LevelFileTest, LaterNumbersWinAndEveryShapeChildIsAVertex)
{
    // Two bodies share the number 5 and the joint gets the later one. No body has the number 6, so
    // that end becomes the ground. The children p and q of a shape count like v, the empty q
    // giving (0, 0), and the second shape goes on with the same outline: 2 + 1 = 3 vertices.
    // "Revolute" with a capital is another type, and that joint is left out.
    load("<level><material name=\"wood\"/>"
         "<body id=\"5\" name=\"first\"><shape><v>0 0</v><v>1 0</v><v>0 1</v></shape></body>"
         "<body id=\"5\" name=\"second\"><shape><p>0 0</p><q/></shape><shape><v> 1   1 </v></shape></body>"
         "<joint type=\"revolute\" body0=\"5\" body1=\"6\" point0=\"0 0\" point1=\"0 0\"/>"
         "<joint type=\"Revolute\" body0=\"5\"/>"
         "</level>");
    World& w = *gWorld;
    ASSERT_EQ(w.bodies.getCount(), 2);
    Body* second = w.bodies[1];
    ASSERT_EQ(second->outline.getCount(), 3);
    EXPECT_EQ(second->outline[1].x, 0.0f);
    EXPECT_EQ(second->outline[1].y, 0.0f);
    EXPECT_EQ(second->outline[2].x, 1.0f);
    EXPECT_EQ(second->outline[2].y, 1.0f);
    ASSERT_EQ(w.joints.getCount(), 1);
    EXPECT_EQ(w.joints[0]->body0, second);
    EXPECT_EQ(w.joints[0]->body1, nullptr);
}

TEST_F(LevelFileTest, FallingRocksAreNotWritten)
{
    load(sSource);
    Rock* rock = gWorld->createRock();
    ASSERT_NE(rock, nullptr);
    rock->init(VuVec2(0.0f, 5.0f), VuVec2(0.0f, 0.0f), 3, true);
    // The rock's own body stands in the same list as the two from the file, so the writer has to
    // tell it apart and pass over it.
    ASSERT_EQ(gWorld->bodies.getCount(), 3);
    EXPECT_EQ(save(), expectedDocument());
}

namespace
{
// Gives the corners counterclockwise from (x0, y0). std::to_string writes six decimals, which is
// why a refused 1000 appears in the messages as 1000.000000.
std::string boxBody(std::string const& attributes, float x0, float y0, float x1, float y1)
{
    auto n = [](float v) { return std::to_string(v); };
    return "<body " + attributes + "><shape><v>" + n(x0) + " " + n(y0) + "</v><v>" + n(x1) + " " + n(y0) +
           "</v><v>" + n(x1) + " " + n(y1) + "</v><v>" + n(x0) + " " + n(y1) + "</v></shape></body>";
}

std::string level(std::string const& inside)
{
    return "<level><material name=\"wood\" density=\"2\" friction=\"0.4\" restitution=\"0.1\"/>" + inside +
           "</level>";
}
} // namespace

// Each of these once aborted the game, while loading or at the first physics
// step; now the loader or the body refuses the value, says so, and the level
// plays on.
TEST_F(LevelFileTest, HostileLevelsAreRefusedWithALineAndStillPlay)
{
    // The elements are never closed. The depth limit of 256 stops the parser long before the end
    // of the text could matter.
    std::string deep = "<level>";
    for (int i = 0; i < 40000; i++)
        deep += "<b>";
    struct Case
    {
        char const* what;
        std::string text;
        char const* line;
        int fixtures; // of the first body; -1: no body
    };
    // A refused vertex moves to the origin, which decides the fixture count. With only 1e20 0
    // replaced, the outline is still a full square and gives one fixture. When every vertex is
    // refused, as for the box at 1000 or the outline at 1e19, all points fall together and none is
    // left. A refused position, density or thickness leaves the shape alone, so the count stays 1.
    // The box from 99.9 to 100 has vertices within the bounds, but 0.1 across is too little at
    // that distance, and the body itself turns it down.
    const Case cases[] = {
        { "vertex around 1e20", level("<body dynamic=\"1\"><shape><v>1e20 0</v><v>1 0</v><v>1 1</v><v>0 1</v></shape></body>"),
          "Bad number pair in level vertex: 1e20 0, using 0.0 0.0\n", 1 },
        { "small body far from its position",
          level(boxBody("name=\"speck\" dynamic=\"1\"", 1000.0f, 1000.0f, 1000.1f, 1000.1f)),
          "Bad number pair in level vertex: 1000.000000 1000.000000, using 0.0 0.0\n", 0 },
        { "small body far from its position, inside the bounds",
          level(boxBody("name=\"speck\" dynamic=\"1\"", 99.9f, 99.9f, 100.0f, 100.0f)),
          "Body speck is too small for its distance from its position, left out of the physics\n", 0 },
        { "body too thin for the physics", level(boxBody("name=\"foil\" dynamic=\"1\"", 0.0f, 0.0f, 1.0f, 0.0005f)),
          "Skipping a piece of body foil thinner than the physics can hold\n", 0 },
        { "outline at 1e19", level("<body><shape><v>1e19 1e19</v><v>-1e19 1e19</v><v>0 -1e19</v></shape></body>"),
          "Bad number pair in level vertex: 1e19 1e19, using 0.0 0.0\n", 0 },
        { "position far out", level(boxBody("name=\"far\" pos=\"1e6 0\"", 0.0f, 0.0f, 1.0f, 1.0f)),
          "Bad value in level body for pos: 1e6 0, using 0.0 0.0\n", 1 },
        { "body density far out", level(boxBody("density=\"1e30\" dynamic=\"1\"", 0.0f, 0.0f, 1.0f, 1.0f)),
          "Bad value in level body for density: 1e30, using -1\n", 1 },
        { "material density far out",
          "<level><material name=\"lead\" density=\"1e30\"/>" + boxBody("dynamic=\"1\"", 0.0f, 0.0f, 1.0f, 1.0f) + "</level>",
          "Bad number in level material lead for density: 1e30, using 0.0\n", 1 },
        { "thickness far out", level(boxBody("thickness=\"1e9\"", 0.0f, 0.0f, 1.0f, 1.0f)),
          "Bad value in level body for thickness: 1e9, using 0.02\n", 1 },
        { "dude far out", level("<dude pos=\"0 -5e4\"/>"), "Bad number pair in level dude: 0 -5e4, using 0.0 0.0\n", -1 },
        { "40000 nested elements", deep, "XML document nested deeper than 256 elements, refused\n", -1 },
    };
    for (Case const& c : cases)
    {
        LogCapture log;
        load(c.text);
        // The line may stand anywhere in the log, since one document can cause several, as when
        // all four vertices of a box are refused.
        EXPECT_NE(log.all().find(c.line), std::string::npos) << c.what << "\n" << log.all();
        if (c.fixtures >= 0)
        {
            ASSERT_EQ(gWorld->bodies.getCount(), 1) << c.what;
            EXPECT_EQ(fixtureCount(gWorld->bodies[0]), c.fixtures) << c.what;
        }
        // Some values do their harm not when loaded but when the solver first uses them, so each
        // level is also stepped before its positions are checked.
        for (int i = 0; i < 10; i++)
            TouchControl::stepPhysics();
        for (Body* b : gWorld->bodies)
        {
            EXPECT_TRUE(std::isfinite(b->pos.x) && std::isfinite(b->pos.y)) << c.what;
        }
    }
}

// The largest values the bounds let through load quietly, build and play.
TEST_F(LevelFileTest, ValuesJustInsideTheBoundsLoadAndPlay)
{
    LogCapture log;
    // The box "edge" fills the far corner of the vertex range, up to 100, and its position lies at
    // 1000. At 2 across it is large enough for that distance, unlike the 0.1 box of the test
    // before. "tiny" is the other extreme, 0.01 across.
    load("<level firespeed=\"10000\" amountloose=\"10000000\">"
         "<material name=\"wood\" density=\"10000\" friction=\"10000\" restitution=\"0.5\"/>" +
         boxBody("name=\"edge\" dynamic=\"1\" pos=\"1000 -1000\" rot=\"1000\" thickness=\"100\" z=\"-100\""
                 " texScale=\"10000 -10000\"",
                 98.0f, -100.0f, 100.0f, -98.0f) +
         boxBody("name=\"tiny\" dynamic=\"1\" pos=\"0 0.2\"", 0.0f, 0.0f, 0.01f, 0.01f) +
         boxBody("name=\"floor\" pos=\"0 -1\"", -100.0f, -0.5f, 100.0f, 0.0f) +
         "<dude pos=\"-1000 1000\"/><liana pos=\"1 3\" size=\"100\"/></level>");
    // These are the openings the refusal messages share. Finding none of them shows that the
    // values were taken as given and not quietly replaced by defaults.
    for (char const* refusal : { "Bad ", "too small", "Skipping", "Too many" })
        EXPECT_EQ(log.all().find(refusal), std::string::npos) << log.all();
    ASSERT_EQ(gWorld->bodies.getCount(), 3);
    for (Body* b : gWorld->bodies)
        EXPECT_EQ(fixtureCount(b), 1) << b->name.getCString();
    Body* edge = gWorld->bodies[0];
    EXPECT_FLOAT_EQ(edge->pos.x, 1000.0f);
    for (int i = 0; i < 60; i++)
        TouchControl::stepPhysics();
    for (Body* b : gWorld->bodies)
    {
        EXPECT_TRUE(std::isfinite(b->pos.x) && std::isfinite(b->pos.y)) << b->name.getCString();
    }
    // The tiny box fell onto the floor, whose top lies at -1, and rests there.
    EXPECT_LT(gWorld->bodies[1]->pos.y, -0.99f);
    // The box's lower edge is at its own origin, so pos.y is directly the height of its underside
    // and should settle at the floor's top within 0.01.
    EXPECT_GT(gWorld->bodies[1]->pos.y, -1.01f);
}

// Names that would leave the data folder are refused wherever a level gives
// a path; names that only look alike pass.
TEST_F(LevelFileTest, PathsOutsideTheDataFolderAreRefused)
{
    LogCapture log;
    // "data/../../secret.lua" begins inside the folder and climbs out of it. In "..wood.." the
    // dots belong to a longer name, so no part of that path is a step upwards, and it is kept.
    load("<level foreground=\"/etc/passwd\" script=\"data/../../secret.lua\">"
         "<material name=\"up\" texture=\"../wood.jpg\"/>"
         "<material name=\"root\" texture=\"/usr/share/wood.jpg\"/>"
         "<material name=\"dots\" texture=\"data/gfx/..wood../x.jpg\"/>"
         "</level>");
    World& w = *gWorld;
    // The default of both settings is the empty string, so the message ends right after "using ".
    EXPECT_STREQ(w.properties.getString("foreground").getCString(), "");
    EXPECT_STREQ(w.properties.getString("script").getCString(), "");
    // A refused texture path costs a material its picture and nothing else. All three remain in
    // the list, the first two with an empty path.
    ASSERT_EQ(w.materials.getCount(), 3);
    EXPECT_STREQ(w.materials[0]->texturePath.getCString(), "");
    EXPECT_STREQ(w.materials[1]->texturePath.getCString(), "");
    EXPECT_STREQ(w.materials[2]->texturePath.getCString(), "data/gfx/..wood../x.jpg");
    std::string all = log.all();
    for (char const* line : { "Bad value in level settings for foreground: /etc/passwd, using \n",
                              "Bad value in level settings for script: data/../../secret.lua, using \n",
                              "Bad texture path in level material up: ../wood.jpg\n",
                              "Bad texture path in level material root: /usr/share/wood.jpg\n" })
        EXPECT_NE(all.find(line), std::string::npos) << line << all;
}

namespace
{
// A level of one material and one ground body, then count copies of one
// element (%d: its number from 1, for the bodies' ids and positions).
std::string levelOf(char const* element, int count)
{
    std::string text = "<level>\n"
                       "  <material name=\"wood\" texture=\"data/gfx/materials/wood.jpg\" density=\"1\""
                       " friction=\"0.5\" restitution=\"0\"/>\n"
                       "  <body id=\"1\" name=\"ground\" pos=\"0 -0.9\"><shape><v>-1 -0.1</v><v>1 -0.1</v>"
                       "<v>1 0.1</v><v>-1 0.1</v></shape></body>\n";
    // The room for the filled-in text: the pattern itself plus 256 bytes for the three numbers.
    std::vector<char> line(strlen(element) + 256);
    for (int i = 1; i <= count; i++)
    {
        // Ids start at 2 because the ground has 1. Places run in rows of forty, 0.05 apart: i = 41
        // is column 1 of row 1, at (-0.95, -0.45). The arguments go in by position, so an element
        // must take an integer first and then two floats. Patterns with no use for some of them
        // put them into an attribute "a", which the reader ignores.
        snprintf(line.data(), line.size(), element, i + 1, float(i % 40) * 0.05f - 1.0f, float(i / 40) * 0.05f - 0.5f);
        text += line.data();
        text += "\n";
    }
    return text + "</level>\n";
}

// A body of an n-gon outline, as one element of levelOf.
std::string ngonBody(int n)
{
    // The placeholders stay in the text as they are, since only the vertices are formatted here;
    // levelOf() fills them in later. The vertices must therefore hold no percent sign.
    std::string text = "<body id=\"%d\" pos=\"%.2f %.2f\"><shape>";
    char v[64];
    for (int i = 0; i < n; i++)
    {
        float a = 6.2831853f * float(i) / float(n);
        snprintf(v, sizeof(v), "<v>%.4f %.4f</v>", 0.3f * cosf(a), 0.3f * sinf(a));
        text += v;
    }
    return text + "</shape></body>";
}

// One kind of element and how many of it fit. most counts the copies levelOf() adds, and extra
// what its frame already holds of the same kind, so the level's total is the sum of the two.
struct BoundCase
{
    char const* what;
    std::string element; // printf form: %d the element's number, %.2f %.2f a position
    int most;            // copies that still load
    int extra;           // the ground body and the material the level always has
    int (*count)();      // what the world holds of it once loaded
    char const* line;    // %d the copies past the bound
};

int bodies() { return gWorld->bodies.getCount(); }
int materials() { return gWorld->materials.getCount(); }
int joints() { return gWorld->joints.getCount(); }
int handles() { return gWorld->handles.getCount(); }
// Targets are called fires in the message about the bound, and lianas ropes. The case names follow
// the message, because the expected text is built from them.
int fires() { return gWorld->targets.getCount(); }
int dudes() { return gWorld->dudes.getCount(); }
int huts() { return gWorld->huts.getCount(); }
int ropes() { return gWorld->lianas.getCount(); }
} // namespace

// A level is bounded as a whole: at each bound it loads and plays, one past
// it is refused like a broken file, as an empty level with one line on the
// error stream that says which bound it passed, and the start check's entry
// says the same.
TEST_F(LevelFileTest, ALevelPastABoundAsAWholeIsRefusedWithTheBoundNamed)
{
    char const* box = "<body id=\"%d\" pos=\"%.2f %.2f\"><shape><v>-0.01 -0.01</v><v>0.01 -0.01</v>"
                      "<v>0.01 0.01</v><v>-0.01 0.01</v></shape></body>";
    BoundCase const cases[] = {
        { "bodies", box, LevelBounds::BODIES - 1, 1, bodies, nullptr },
        { "materials", "<material name=\"m%d\" texture=\"data/gfx/materials/wood.jpg\" density=\"%.2f\" friction=\"%.2f\"/>",
          LevelBounds::MATERIALS - 1, 1, materials, nullptr },
        { "joints", "<joint type=\"revolute\" body0=\"1\" body1=\"0\" point0=\"0 0\" point1=\"0 0\" a=\"%d %.2f %.2f\"/>",
          LevelBounds::JOINTS, 0, joints, nullptr },
        { "handles", "<handle body=\"1\" a=\"%d\" pos=\"%.2f %.2f\"/>", LevelBounds::HANDLES, 0, handles, nullptr },
        { "fires", "<target a=\"%d\" pos=\"%.2f %.2f\"/>", LevelBounds::FIRES, 0, fires, nullptr },
        { "dudes", "<dude a=\"%d\" pos=\"%.2f %.2f\"/>", LevelBounds::DUDES, 0, dudes, nullptr },
        { "huts", "<hut a=\"%d\" pos=\"%.2f %.2f\"/>", LevelBounds::HUTS, 0, huts, nullptr },
        { "ropes", "<liana a=\"%d\" pos=\"%.2f %.2f\"/>", LevelBounds::ROPES, 0, ropes, nullptr },
        // The ground's four vertices and fifteen outlines of 256 fill the
        // bound but for 252.
        { "outline vertices", ngonBody(256), 15, 1, bodies, nullptr },
    };
    for (BoundCase const& c : cases)
    {
        // The same document is built twice with one element between them, so a bound that is off
        // by one in either direction fails one of the two rounds.
        for (int copies : { c.most, c.most + 1 })
        {
            std::string text = levelOf(c.element.c_str(), copies);
            support::ErrorCapture errors;
            load(text);
            if (copies == c.most)
            {
                // Every element a level within the bounds holds is kept:
                // none is dropped, and nothing is said.
                EXPECT_EQ(c.count(), copies + c.extra) << c.what;
                EXPECT_EQ(errors.text().find("Level file"), std::string::npos) << c.what << ": " << errors.text();
                EXPECT_EQ(errors.text().find("dropped"), std::string::npos) << c.what << ": " << errors.text();
                continue;
            }
            EXPECT_EQ(gWorld->bodies.getCount() + gWorld->materials.getCount() + gWorld->joints.getCount() +
                          gWorld->targets.getCount() + gWorld->lianas.getCount(),
                      0)
                << c.what;
            // What the message counts is vertices and not bodies in that case: the ground's 4 plus
            // 256 a copy. Fifteen copies make 3844 and pass, sixteen make 4100 and go over the
            // bound of 4096. For the other kinds it is the copies plus what the frame holds.
            int held = strcmp(c.what, "outline vertices") == 0 ? 4 + 256 * copies : copies + c.extra;
            int most = strcmp(c.what, "outline vertices") == 0 ? LevelBounds::OUTLINE_VERTICES : c.most + c.extra;
            std::string bound = std::to_string(held) + " " + c.what + ", more than the " + std::to_string(most) +
                                " a level may hold";
            // Compares the whole of the error stream, so a second message of any sort would fail
            // here too.
            EXPECT_EQ(errors.text(), "Level file holds " + bound + ", loading an empty level\n") << c.what;

            // A new stream, as load() filled and read its own. Called directly,
            // readLevelDocument() hands back the reason as a status and the bare phrase, without
            // the words that loadLevel() puts around it.
            VuMemoryStream<4096> in;
            in.writeBuffer(text.data(), (unsigned long)text.size());
            VuXmlParser parser;
            VuString said;
            EXPECT_EQ(readLevelDocument(parser, in, int(text.size()), &said), LEVEL_PAST_BOUND) << c.what;
            EXPECT_STREQ(said.getCString(), bound.c_str());
        }
    }
}

// A file of many small elements within the byte bound is refused before the
// parser builds a node for each: the nodes would take many times its bytes.
TEST_F(LevelFileTest, ALevelOfTooMuchMarkupIsRefusedBeforeItIsBuilt)
{
    std::string text = "<level>";
    // The level element comes on top of these, so the document holds one node more than the bound.
    for (int i = 0; i < LevelBounds::MARKUP; i++)
        text += "<a/>";
    text += "</level>";
    support::ErrorCapture errors;
    load(text);
    EXPECT_EQ(errors.text(), "Level file holds more than the 32768 XML nodes (elements, attributes, texts, "
                             "comments) a level may hold, loading an empty level\n");

    // Within the bound, the same elements make an ordinary, if odd, level.
    std::string half = "<level>";
    // Together with the level element this makes MARKUP - 1 elements, just below the bound. The
    // reader passes over the unknown elements without a word, so the error stream stays empty.
    for (int i = 0; i < LevelBounds::MARKUP - 2; i++)
        half += "<a/>";
    half += "</level>";
    support::ErrorCapture fine;
    load(half);
    EXPECT_EQ(fine.text(), "");
}

// The level's images share one allowance of pixels, each image at most its
// own share: an image past what is left is refused before it is decoded,
// with a line that says which bound, and draws as the checkerboard.
TEST_F(LevelFileTest, ALevelsImagesShareOneAllowanceOfPixels)
{
    gametest::ScratchDir dir;
    // Lets the level name the images as scratch/..., a path relative to the data folder, although
    // they lie in the temporary directory.
    mDevice.scratch = dir.path();
    // Writes a PNG of four channels (colour type 6) with every byte 200 and returns its full path,
    // which the error messages are expected to quote.
    auto image = [&](char const* name, int w, int h) {
        return dir.write(name, imagetest::png(w, h, 6, std::vector<unsigned char>(size_t(w) * h * 4, 200)));
    };
    image("back.png", 2048, 2048);
    image("fore.png", 2048, 1024);
    image("wide.png", 2049, 2048);
    image("fits.png", 1024, 1024);
    std::string past = image("past.png", 1024, 1025);

    // The background takes 2048 * 2048 = 4194304 pixels, exactly the share of one image, and the
    // foreground 2097152. With the 1048576 of material "a" that makes 7340032 of 8388608 and
    // leaves 1048576. The image of "b" needs 1024 * 1025 = 1049600, which is 1024 too many, so the
    // order of the elements decides which image is refused.
    std::string level = "<level background=\"scratch/back.png\" foreground=\"scratch/fore.png\">"
                        "<material name=\"a\" texture=\"scratch/fits.png\"/>"
                        "<material name=\"b\" texture=\"scratch/past.png\"/></level>";
    support::ErrorCapture errors;
    load(level);
    EXPECT_EQ(gWorld->background.texture.getWidth(), 2048);
    EXPECT_EQ(gWorld->foreground.texture.getHeight(), 1024);
    ASSERT_EQ(gWorld->materials.getCount(), 2);
    EXPECT_EQ(gWorld->materials[0]->texture.getWidth(), 1024);
    EXPECT_EQ(gWorld->materials[1]->texture.getWidth(), 32);
    EXPECT_EQ(errors.text(), "Image of 1024 x 1025 larger than the 1048576 pixels one of a level's images may take "
                             "(4194304 each, 8388608 together): " + past + "\n");

    // One image alone is held to its share, whatever is left.
    support::ErrorCapture wide;
    // A new load starts with the full allowance again. The image has 2049 * 2048 = 4196352 pixels,
    // which would fit into 8388608 but is 2048 over the share of one image, and the message names
    // that smaller limit.
    load("<level background=\"scratch/wide.png\"/>");
    EXPECT_NE(gWorld->background.texture.getWidth(), 2049);
    EXPECT_EQ(wide.text(), "Image of 2049 x 2048 larger than the 4194304 pixels one of a level's images may take "
                           "(4194304 each, 8388608 together): " + dir.file("wide.png") + "\n");
}

// A body takes one small block of its own and as many convex records as its
// outline has pieces: a level of many small bodies costs what they need.
TEST_F(LevelFileTest, ABodyTakesOnlyWhatItsPiecesNeed)
{
    load(levelOf("<body id=\"%d\" pos=\"%.2f %.2f\"><shape><v>-0.01 -0.01</v><v>0.01 -0.01</v>"
                 "<v>0.01 0.01</v><v>-0.01 0.01</v></shape></body>",
                 1));
    ASSERT_EQ(gWorld->bodies.getCount(), 2);
    for (Body const* b : gWorld->bodies)
    {
        EXPECT_EQ(b->convexes.getCount(), 1);
        // The capacity is checked as well as the count: both bodies are rectangles, one convex
        // piece each, and room for further records would be memory no piece uses.
        EXPECT_EQ(b->convexes.getCapacity(), 1);
    }
    // A device with no block of two kilobytes left can still make one: its
    // records are not carried inside it.
    VuSetAllocationLimit(2048);
    Body* body = gWorld->createBody();
    // Taken back before the check, so that neither destroyBody() nor any later test runs under the
    // limit, whatever the result.
    VuSetAllocationLimit(0);
    EXPECT_NE(body, nullptr);
    gWorld->destroyBody(body);
}

// What the level reader leaves out or replaces is said on the error stream,
// naming the level as the game names it and what was wrong, and a refused
// texture path loads no file at all (it once loaded the data root, "a
// folder, not a file").
TEST_F(LevelFileTest, WhatTheReaderRefusesIsOneErrorLineNamingTheLevel)
{
    struct Case
    {
        char const* level; // attributes of the level, then its elements after a material
        char const* element;
        char const* line; // after "data/worlds/9/level01.xml: "
    } const cases[] = {
        {"background=\"/dev/zero\"", "",
         "Bad value in level settings for background: /dev/zero, using data/gfx/background.jpg"},
        {"script=\"data/../../x.lua\"", "", "Bad value in level settings for script: data/../../x.lua, using "},
        {"", "<body id=\"1\" density=\"1e30\"/>", "Bad value in level body for density: 1e30, using -1"},
        {"", "<joint type=\"revolute\" body0=\"7\" body1=\"0\" point0=\"0 0\" point1=\"0 0\"/>",
         "Joint on body 7, which the level does not have, hinged to the ground"},
        {"", "<handle body=\"3\" pos=\"0 0\"/>", "Handle on no body in level (body 3), skipped"},
        {"", "<material name=\"stone\" texture=\"/dev/zero\"/>", "Bad texture path in level material stone: /dev/zero"},
        {"", "<material name=\"mud\" density=\"nan\"/>", "Bad number in level material mud for density: nan, using 0.0"},
    };
    // Messages begin with this name. It is a global and would carry over into other tests, so it
    // is emptied again at the end.
    gCurrentLevel = "data/worlds/9/level01.xml";
    for (Case const& c : cases)
    {
        LogCapture log;
        support::ErrorCapture errors;
        // The material "wood" is always there, so that a body in the element has a material to use
        // and the line under test is the only one said.
        load(std::string("<level ") + c.level + "><material name=\"wood\"/>" + c.element + "</level>");
        std::string expected = std::string("data/worlds/9/level01.xml: ") + c.line;
        // Checks the beginning of the stream only, as the line may go on after the expected words.
        // The count of line breaks below then makes sure that nothing follows it.
        EXPECT_EQ(errors.text().compare(0, expected.size(), expected), 0) << c.element << "\n" << errors.text();
        EXPECT_EQ(std::count(errors.text().begin(), errors.text().end(), '\n'), 1) << errors.text();
        // The refusal is reported once: with both streams captured it appears among the errors and
        // not a second time in the log.
        EXPECT_EQ(log.all().find("Bad "), std::string::npos) << log.all();
        EXPECT_EQ(errors.text().find("Couldn't"), std::string::npos) << errors.text();
    }
    gCurrentLevel = "";
}
