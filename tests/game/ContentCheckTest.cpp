// The content the game ships. Every level file loads without a word in the
// log, every file it names is there, its outlines run counter-clockwise, its
// huts, dudes and fires find the ground they stand on, its loose bodies
// come to rest inside the view instead of falling out of it, its fires
// and the bodies a player deals with lie inside both the tablet's and the
// phone's screen, and the rocks its script throws find their material.
// Every piece of music plays for a minute or two and loops without a
// click, and the intro's lasts the whole intro.

#include "game/LevelScene.h"

#include "audio/VuVorbisDecoder.h"
#include "base/VuFileInputStream.h"
#include "base/VuMemoryStream.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Rock.h"
#include "game/world/ClosestPoint.h"
#include "game/world/Material.h"
#include "game/world/Target.h"
#include "game/world/BodyTestSupport.h"
#include "gfx/VuViewport.h"
#include "platform/ios/ScreenViewport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using gametest::LogCapture;

namespace
{
using contentfiles::dataFileExists;
using contentfiles::dataRoot;
using contentfiles::levelFiles;

const float kPhysicsStep = 0.024f;
const int kFrames = 300;
// The play area in landscape: what the view shows.
const float kViewX = 4.0f / 3.0f;
const float kViewY = 1.0f;
// A fire's flames reach about this far from its point, up and to the sides.
const float kFlameRoom = 0.1f;
// Scenery that runs at least this far past the play area's edge goes on
// beyond the screen on purpose.
const float kSceneryRun = 0.05f;

float signedArea(VuArray<VuVec2> const& outline)
{
    float area = 0.0f;
    int n = outline.getCount();
    for (int i = 0; i < n; i++)
    {
        VuVec2 a = outline[i];
        VuVec2 b = outline[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5f * area;
}

class ContentCheck : public contentfiles::LevelScene
{
};

TEST_P(ContentCheck, LoadsNamesOnlyFilesThatExistAndSettles)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(dataFileExists(name)) << name << " is named but missing";
    std::string text = testfiles::readWholeFile(contentfiles::fs::path(dataRoot()) / name);
    size_t firstBody = text.find("<body");
    if (firstBody != std::string::npos)
    {
        EXPECT_LT(text.find("<material"), firstBody) << name << ": a body before the first material";
    }

    LogCapture log;
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    World& w = *gWorld;

    for (char const* key : { "background", "foreground", "script" })
    {
        std::string value = w.properties.getString(key).getCString();
        if (!value.empty())
        {
            EXPECT_TRUE(dataFileExists(value)) << name << ": " << key << " " << value;
        }
    }
    ASSERT_GT(w.materials.getCount(), 0) << name;
    for (int i = 0; i < w.materials.getCount(); i++)
        EXPECT_TRUE(dataFileExists(w.materials[i]->texturePath.getCString()))
            << name << ": material " << w.materials[i]->name.getCString();

    // A level with no fire would be cleared the moment it starts.
    EXPECT_GT(w.targets.getCount(), 0) << name;
    for (int i = 0; i < w.bodies.getCount(); i++)
    {
        Body* body = w.bodies[i];
        EXPECT_GT(signedArea(body->outline), 0.0f) << name << ": body " << body->name.getCString();
        EXPECT_GT(body->convexes.getCount(), 0) << name << ": body " << body->name.getCString() << " has no pieces";
    }
    for (int i = 0; i < w.targets.getCount(); i++)
    {
        Target* t = w.targets[i];
        EXPECT_TRUE(std::fabs(t->x) < kViewX && std::fabs(t->y) < kViewY)
            << name << ": fire " << i << " outside the view";
        ClosestPoint nearest;
        nearest.point = VuVec2(t->x, t->y);
        b2AABB box;
        box.lowerBound = b2Vec2(t->x - 0.1f, t->y - 0.1f);
        box.upperBound = b2Vec2(t->x + 0.1f, t->y + 0.1f);
        gPhysWorld->QueryAABB(&nearest, box);
        EXPECT_NE(nearest.body, nullptr) << name << ": fire " << i << " burns on nothing";
    }
    for (int i = 0; i < w.huts.getCount(); i++)
        EXPECT_NE(w.huts[i]->body, nullptr) << name << ": hut " << i << " stands on nothing";
    for (int i = 0; i < w.dudes.getCount(); i++)
    {
        w.dudes[i]->setInitialPos(w.dudes[i]->initialPos);
        EXPECT_NE(w.dudes[i]->body, nullptr) << name << ": dude " << i << " has no ground below";
    }

    for (int frame = 0; frame < kFrames; frame++)
    {
        gPhysWorld->Step(kPhysicsStep, 10, 3);
        for (int i = 0; i < w.bodies.getCount(); i++)
            w.bodies[i]->tick();
    }
    for (int i = 0; i < w.bodies.getCount(); i++)
    {
        Body* body = w.bodies[i];
        if (body->dynamic == 0)
            continue;
        VuVec2 p = body->pos;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name << ": body " << body->name.getCString();
        EXPECT_TRUE(std::fabs(p.x) < kViewX && std::fabs(p.y) < kViewY)
            << name << ": body " << body->name.getCString() << " left the view at " << p.x << " " << p.y;
        b2Vec2 v = body->physBody->GetLinearVelocity();
        EXPECT_LT(v.Length(), 0.05f) << name << ": body " << body->name.getCString() << " does not come to rest";
    }
    EXPECT_EQ(log.all(), "") << name;
}

// How far p lies outside the screen that shows y within +-crop (0 inside);
// room keeps it that far in from the sides and the top.
float outside(VuVec2 p, float crop, float room)
{
    float x = std::fabs(p.x) - (kViewX - room);
    float y = std::max(p.y - (crop - room), -crop - p.y);
    return std::max(std::max(x, y), 0.0f);
}

std::vector<VuVec2> worldOutline(Body const& body)
{
    std::vector<VuVec2> out;
    float c = cosf(body.angle), s = sinf(body.angle);
    for (int k = 0; k < body.outline.getCount(); k++)
    {
        VuVec2 v = body.outline[k];
        out.push_back(body.pos + VuVec2(v.x * c - v.y * s, v.x * s + v.y * c));
    }
    return out;
}

std::string text(VuVec2 p)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, "(%.3f %.3f)", p.x, p.y);
    return buffer;
}

// What a player must see of a level as it starts, on the tablet's screen and
// on the phone's narrower one: every fire with room for its flames, and the
// whole of every body but the scenery that runs on past the edge (a body that
// moves or burns is never scenery).
TEST_P(ContentCheck, FiresAndTheBodiesThatMatterLieInsideBothScreens)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    World& w = *gWorld;
    VuViewport phone;
    float phoneCrop = shapeScreenViewport(phone, 320, 480);
    ASSERT_LT(phoneCrop, 1.0f);
    for (float crop : { 1.0f, phoneCrop })
    {
        for (int i = 0; i < w.targets.getCount(); i++)
        {
            VuVec2 p(w.targets[i]->x, w.targets[i]->y);
            EXPECT_EQ(outside(p, crop, kFlameRoom), 0.0f)
                << name << ": fire " << i << " at " << text(p) << " is cut off on the screen cropped to " << crop;
        }
        for (int i = 0; i < w.bodies.getCount(); i++)
        {
            Body* body = w.bodies[i];
            std::vector<VuVec2> outline = worldOutline(*body);
            float beyond = 0.0f;
            for (VuVec2 p : outline)
                beyond = std::max(beyond, outside(p, kViewY, 0.0f));
            // Ground, cliffs and caves run on past the play area's edge; a
            // body that ends just past it looks cut off.
            bool scenery = body->dynamic == 0 && !body->burnable && beyond > kSceneryRun;
            if (body->hidden || scenery)
                continue;
            for (VuVec2 p : outline)
            {
                if (outside(p, crop, 0.0f) > 0.0f)
                {
                    ADD_FAILURE() << name << ": body " << body->name.getCString() << " reaches " << text(p)
                                  << ", off the screen cropped to " << crop;
                    break;
                }
            }
        }
    }
}

// A burning rock's body names its material exactly, as every body does, and
// takes the level's first material when the level has none of that name:
// mud or ice instead of stone, while its impact sounds still pick stone's.
// So the levels name their stone as the rocks do, and a level whose script
// throws rocks lists it.
TEST_P(ContentCheck, RocksFindTheLevelsStone)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    World& w = *gWorld;
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    for (int i = 0; i < w.materials.getCount(); i++)
    {
        std::string material = w.materials[i]->name.getCString();
        if (lower(material) == lower(Rock::MATERIAL))
        {
            EXPECT_EQ(material, Rock::MATERIAL) << name << ": its stone is not named as the rocks name theirs";
        }
    }
    std::string script = w.properties.getString("script").getCString();
    if (script.empty() || !dataFileExists(script))
        return;
    if (testfiles::readWholeFile(contentfiles::fs::path(dataRoot()) / script).find("spawnRock") == std::string::npos)
        return;
    EXPECT_STREQ(w.findMaterial(Rock::MATERIAL)->name.getCString(), Rock::MATERIAL)
        << name << ": its script throws rocks, which find no material of theirs";
}

// Decodes the whole of a data-relative Ogg Vorbis file into pcm.
::testing::AssertionResult decodeWhole(std::string const& name, VuVorbisDecoder& decoder, VuMemoryStream<8>& pcm)
{
    VuFileInputStream in;
    if (!in.open((dataRoot() + "/" + name).c_str()))
        return ::testing::AssertionFailure() << name << " cannot be opened";
    if (!decoder.init(in, int(in.getSize())) || !decoder.decodeAll(pcm))
        return ::testing::AssertionFailure() << name << " does not decode";
    return ::testing::AssertionSuccess();
}

// The menu's and every world's music: Ogg Vorbis the game decodes, a minute
// to two long, not clipped, and its end meeting its start without a jump
// larger than the sound's own steps around the seam.
TEST(ContentMusic, EveryPieceDecodesLastsAndLoopsWithoutAJump)
{
    std::vector<std::string> pieces = { "data/snd/menu.ogg" };
    for (int world = 1; world <= 4; world++)
        pieces.push_back("data/worlds/" + std::to_string(world) + "/music.ogg");
    for (std::string const& name : pieces)
    {
        VuVorbisDecoder decoder;
        VuMemoryStream<8> pcm;
        ASSERT_TRUE(decodeWhole(name, decoder, pcm));
        int channels = decoder.getChannelCount();
        int frames = int(pcm.getSize() / (2 * channels));
        ASSERT_GT(frames, 400) << name;
        double seconds = double(frames) / decoder.getFrequency();
        EXPECT_GE(seconds, 60.0) << name;
        EXPECT_LE(seconds, 120.0) << name;

        short const* samples = reinterpret_cast<short const*>(pcm.getData());
        auto mono = [&](int frame) {
            int sum = 0;
            for (int c = 0; c < channels; c++)
                sum += samples[size_t(frame) * channels + c];
            return sum / channels;
        };
        int clipped = 0;
        for (int i = 0; i < frames * channels; i++)
            clipped += (samples[i] >= 32767 || samples[i] <= -32768) ? 1 : 0;
        EXPECT_EQ(clipped, 0) << name;
        int largestStep = 0;
        for (int i = 1; i < 200; i++)
        {
            largestStep = std::max(largestStep, std::abs(mono(i) - mono(i - 1)));
            largestStep = std::max(largestStep, std::abs(mono(frames - i) - mono(frames - i - 1)));
        }
        EXPECT_LE(std::abs(mono(0) - mono(frames - 1)), largestStep) << name << ": the loop jumps at its seam";
    }
}

// The intro's fanfare plays under the whole movie, which ends by itself
// after the length its script names.
TEST(ContentMusic, TheIntroMusicLastsTheWholeIntro)
{
    std::string script = testfiles::readWholeFile(contentfiles::fs::path(dataRoot()) / "data/movie/intro.lua");
    std::smatch length;
    ASSERT_TRUE(std::regex_search(script, length, std::regex("local LENGTH = ([0-9.]+)")));
    VuVorbisDecoder decoder;
    VuMemoryStream<8> pcm;
    ASSERT_TRUE(decodeWhole("data/snd/intro.ogg", decoder, pcm));
    double seconds = double(pcm.getSize()) / (2.0 * decoder.getChannelCount() * decoder.getFrequency());
    EXPECT_GE(seconds + 0.05, std::stod(length[1].str())) << "the intro's music ends before the intro";
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentCheck, ::testing::ValuesIn(levelFiles()), contentfiles::levelTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentCheck);
} // namespace
