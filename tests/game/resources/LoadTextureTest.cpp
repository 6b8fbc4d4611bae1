#include "game/resources/LoadTexture.h"

#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/ImageFixtures.h"
#include "gfx/VuGlExtensions.h"
#include "gfx/VuJpegDecoder.h"
#include "gfx/VuPngDecoder.h"
#include "game/resources/TexRect.h"
#include "gfx/VuTexture.h"
#include "support/BrokenFiles.h"

#include <memory>
#include <string>
#include <unistd.h>

using gametest::LogCapture;
using gametest::ScratchDir;

namespace
{
struct Rgba
{
    int r, g, b, a;
};

Rgba texel(std::vector<unsigned char> const& p, int width, int x, int y)
{
    unsigned char const* q = &p[(size_t(y) * width + x) * 4];
    return Rgba{q[0], q[1], q[2], q[3]};
}

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance)
{
    if (abs(got.r - want.r) <= tolerance && abs(got.g - want.g) <= tolerance && abs(got.b - want.b) <= tolerance &&
        abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << ")";
}

// Top row first: red, green / blue, white quadrants, as the fixtures hold them.
void expectQuadrants(VuTexture const& t, int alpha, int tolerance)
{
    std::vector<unsigned char> p = imagetest::readTexture(t.getName(), t.getWidth(), t.getHeight());
    ASSERT_FALSE(p.empty());
    int w = t.getWidth(), h = t.getHeight();
    EXPECT_TRUE(near(texel(p, w, 1, 1), {255, 0, 0, alpha}, tolerance));
    EXPECT_TRUE(near(texel(p, w, w - 2, 1), {0, 255, 0, alpha}, tolerance));
    EXPECT_TRUE(near(texel(p, w, 1, h - 2), {0, 0, 255, alpha}, tolerance));
    EXPECT_TRUE(near(texel(p, w, w - 2, h - 2), {255, 255, 255, alpha}, tolerance));
}

void expectCheckerboard(VuTexture const& t)
{
    EXPECT_EQ(t.getWidth(), 32);
    EXPECT_EQ(t.getHeight(), 32);
    EXPECT_EQ(t.getFormat(), GL_RGBA);
    std::vector<unsigned char> p = imagetest::readTexture(t.getName(), 32, 32);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(near(texel(p, 32, 0, 0), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(near(texel(p, 32, 4, 0), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(near(texel(p, 32, 4, 4), {0, 0, 0, 255}, 0));
}

class LoadTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
    }
    ScratchDir mDir;
};
} // namespace

TEST_F(LoadTextureTest, ChoosesTheLoaderByTheName)
{
    mDir.write("photo.PNG", imagetest::jpeg(16, 8, imagetest::quadrants(16, 8, 3)));
    mDir.write("photo.jpg", imagetest::jpeg(16, 8, imagetest::quadrants(16, 8, 3)));
    mDir.write("photo", imagetest::jpeg(16, 8, imagetest::quadrants(16, 8, 3)));
    mDir.write("icon.png", imagetest::png(8, 4, 6, imagetest::quadrants(8, 4, 4, 128)));
    mDir.write("icon.png.backup", imagetest::png(8, 4, 6, imagetest::quadrants(8, 4, 4, 128)));

    struct Case
    {
        char const* name;
        bool result;
        int width, height, format;
    } cases[] = {
        {"photo.PNG", true, 16, 8, GL_RGB}, // the test is case-sensitive: JPEG
        {"photo.jpg", true, 16, 8, GL_RGB},
        {"photo", true, 16, 8, GL_RGB},
        {"icon.png", true, 8, 4, GL_RGBA},
        {"icon.png.backup", true, 8, 4, GL_RGBA}, // ".png" anywhere in the name
        {"missing.png", false, 32, 32, GL_RGBA},
        {"missing.jpg", false, 32, 32, GL_RGBA},
    };
    for (Case const& c : cases)
    {
        LogCapture log;
        VuTexture texture;
        std::string path = mDir.file(c.name);
        EXPECT_EQ(loadTexture(texture, path.c_str()), c.result) << c.name;
        EXPECT_EQ(texture.getWidth(), c.width) << c.name;
        EXPECT_EQ(texture.getHeight(), c.height) << c.name;
        EXPECT_EQ(texture.getFormat(), c.format) << c.name;
        EXPECT_NE(texture.getName(), 0u) << c.name;
        if (c.result)
        {
            EXPECT_EQ(texture.getData(), nullptr) << c.name; // CPU copy released
        }
        if (c.result)
        {
            for (std::string const& line : log.mLines)
                EXPECT_EQ(line.find("Couldn't"), std::string::npos) << c.name << ": " << line;
        }
    }
}

TEST_F(LoadTextureTest, ImagesArriveTopRowFirst)
{
    std::string rgba = mDir.write("a.png", imagetest::png(8, 6, 6, imagetest::quadrants(8, 6, 4, 200)));
    std::string rgb = mDir.write("b.png", imagetest::png(8, 6, 2, imagetest::quadrants(8, 6, 3)));
    std::string jpg = mDir.write("c.jpg", imagetest::jpeg(16, 16, imagetest::quadrants(16, 16, 3)));
    VuTexture a, b, c;
    ASSERT_TRUE(loadTexture(a, rgba.c_str()));
    expectQuadrants(a, 200, 0);
    // An RGB PNG becomes RGBA with an opaque alpha.
    ASSERT_TRUE(loadTexture(b, rgb.c_str()));
    EXPECT_EQ(b.getFormat(), GL_RGBA);
    expectQuadrants(b, 255, 0);
    // JPEG goes to 565; compare loosely.
    ASSERT_TRUE(loadTexture(c, jpg.c_str()));
    expectQuadrants(c, 255, 12);
}

TEST_F(LoadTextureTest, SplashIsBuiltIn)
{
    // A file called "splash" in the working folder is not read.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    mDir.write("splash", std::string("not a picture"));
    ASSERT_EQ(chdir(mDir.path().c_str()), 0);
    VuTexture texture;
    bool ok = loadTexture(texture, "splash");
    std::vector<unsigned char> p = imagetest::readTexture(texture.getName(), texture.getWidth(), texture.getHeight());
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(texture.getWidth(), 512);
    EXPECT_EQ(texture.getHeight(), 384);
    EXPECT_EQ(texture.getFormat(), GL_RGB);
    ASSERT_FALSE(p.empty());
    // Sky at the top of the picture, hills at the bottom.
    Rgba top = texel(p, 512, 256, 2);
    Rgba bottom = texel(p, 512, 256, 380);
    EXPECT_GT(top.b, top.g);
    EXPECT_GT(bottom.g, bottom.b);
}

TEST_F(LoadTextureTest, FileThatDoesNotDecodeGivesTheCheckerboard)
{
    std::vector<unsigned char> good = imagetest::png(8, 8, 6, imagetest::quadrants(8, 8, 4));
    std::vector<unsigned char> cutPng(good.begin(), good.begin() + 40);
    std::vector<unsigned char> goodJpg = imagetest::jpeg(16, 16, imagetest::quadrants(16, 16, 3));
    std::vector<unsigned char> cutJpg(goodJpg.begin(), goodJpg.begin() + goodJpg.size() / 2);
    // A frame header claiming 4096 x 4096 over the data of 16 x 16: libjpeg
    // would fill the rest with grey and only warn.
    std::vector<unsigned char> claimsMore = goodJpg;
    for (size_t i = 0; i + 8 < claimsMore.size(); ++i)
    {
        if (claimsMore[i] == 0xff && claimsMore[i + 1] == 0xc0)
        {
            claimsMore[i + 5] = claimsMore[i + 7] = 0x10;
            claimsMore[i + 6] = claimsMore[i + 8] = 0x00;
            break;
        }
    }
    char const* names[] = {"garbage.png", "cut.png",   "garbage.jpg",    "cut.jpg",
                           "empty.png",   "png-as.jpg", "claims-more.jpg"};
    std::vector<unsigned char> files[] = {std::vector<unsigned char>(100, 7), cutPng, std::vector<unsigned char>(100, 7),
                                          cutJpg, {}, good, claimsMore};
    // The one line names the file and the decoder's reason.
    char const* reasons[] = {"not a PNG file", "the image data ends early", "Not a JPEG file",
                             "Premature end of", "not a PNG file", "Not a JPEG file",
                             "Corrupt JPEG data: premature end of data segment"};
    for (int i = 0; i < 7; ++i)
    {
        std::string path = mDir.write(names[i], files[i]);
        LogCapture log;
        VuTexture texture;
        texture.init(4, 4, GL_RGB); // whatever it held before is replaced
        EXPECT_FALSE(loadTexture(texture, path.c_str())) << names[i];
        std::string all = log.all();
        EXPECT_EQ(all.find("Couldn't decode image " + path + " ("), 0u) << all;
        EXPECT_NE(all.find(reasons[i]), std::string::npos) << all;
        EXPECT_EQ(all.find("), using the default texture\n"), all.size() - 29) << all;
        expectCheckerboard(texture);
    }
}

TEST_F(LoadTextureTest, MissingFileGivesTheCheckerboardWithALine)
{
    support::ErrorCapture errors;
    VuTexture texture;
    std::string missing = mDir.file("nothing.png");
    EXPECT_FALSE(loadTexture(texture, missing.c_str()));
    expectCheckerboard(texture);
    EXPECT_EQ(errors.text(), "Couldn't find image " + missing + ", using the default texture\n");

    // An empty name is no image at all: the caller asked for none.
    support::ErrorCapture quiet;
    EXPECT_FALSE(loadTexture(texture, ""));
    EXPECT_EQ(quiet.text(), "");
}

// An image or its compressed twin that is a pipe, a folder or larger than
// its kind can be: the game goes on, with the image behind a broken twin or
// the checkerboard, one line on the error stream naming the file and why,
// without blocking and without taking the file's size in memory.
TEST_F(LoadTextureTest, ABrokenImageOrTwinFallsBackWithALineAndStaysSmall)
{
    using support::Broken;
    std::vector<unsigned char> png = imagetest::png(8, 4, 6, imagetest::quadrants(8, 4, 4, 128));
    struct Case
    {
        char const* name;
        Broken twin;  // MISSING: no twin
        Broken image; // GARBAGE: the good PNG, padded with zeros to 1 GB when padded
        bool padded;
        bool result;
        int width;
        char const* line; // %s: the image's path
    } const cases[] = {
        {"a.png", Broken::HUGE, Broken::GARBAGE, false, true, 8,
         "Couldn't use compressed image %s.pvrtc (larger than the 8388608 bytes allowed), loading %s instead\n"},
        {"b.png", Broken::PIPE, Broken::GARBAGE, false, true, 8,
         "Couldn't use compressed image %s.pvrtc (not a regular file), loading %s instead\n"},
        {"c.png", Broken::FOLDER, Broken::GARBAGE, false, true, 8,
         "Couldn't use compressed image %s.pvrtc (a folder, not a file), loading %s instead\n"},
        {"d.png", Broken::MISSING, Broken::PIPE, false, false, 32,
         "Couldn't read image %s (not a regular file), using the default texture\n"},
        {"e.png", Broken::MISSING, Broken::FOLDER, false, false, 32,
         "Couldn't read image %s (a folder, not a file), using the default texture\n"},
        {"f.png", Broken::MISSING, Broken::GARBAGE, true, false, 32,
         "Couldn't read image %s (larger than the 67108864 bytes allowed), using the default texture\n"},
        {"g.png", Broken::MISSING, Broken::MISSING, false, false, 32,
         "Couldn't find image %s, using the default texture\n"},
        {"h.jpg", Broken::MISSING, Broken::HUGE, false, false, 32,
         "Couldn't read image %s (larger than the 67108864 bytes allowed), using the default texture\n"},
    };
    for (Case const& c : cases)
    {
        std::string path = mDir.file(c.name);
        if (c.image == Broken::GARBAGE)
        {
            mDir.write(c.name, png);
            if (c.padded)
            {
                ASSERT_EQ(truncate(path.c_str(), 1LL << 30), 0);
            }
        }
        else
        {
            ASSERT_TRUE(support::makeBroken(path, c.image));
        }
        ASSERT_TRUE(support::makeBroken(path + ".pvrtc", c.twin));
        std::string line = c.line;
        for (size_t at; (at = line.find("%s")) != std::string::npos;)
            line.replace(at, 2, path);

        support::ResidentWatch resident;
        support::PipeWatch watch({path, path + ".pvrtc"});
        support::ErrorCapture errors;
        VuTexture texture;
        EXPECT_EQ(loadTexture(texture, path.c_str()), c.result) << c.name;
        EXPECT_FALSE(watch.stop()) << c.name << ": the load blocked on a pipe";
        EXPECT_EQ(texture.getWidth(), c.width) << c.name;
        EXPECT_EQ(errors.text(), line) << c.name;
        EXPECT_LT(resident.growthKilobytes(), 64 * 1024) << c.name;
    }
}
// A compressed twin the GL cannot use, because it is broken, larger than the
// allowance or of a kind this GL does not show, gives way to the image beside
// it, with one line on the error stream naming the twin and why; it is judged
// from its size before anything is allocated for it.
TEST_F(LoadTextureTest, ATwinTheGlCannotUseGivesWayToTheImageBesideIt)
{
    std::vector<unsigned char> png = imagetest::png(8, 4, 6, imagetest::quadrants(8, 4, 4, 255));
    struct Case
    {
        char const* name;
        long long bytes; // of junk in the twin
        long maxPixels;
        bool needsNoPvrtc; // the reason holds only where the GL shows no PVRTC
        char const* why;
    } const cases[] = {
        {"empty.png", 0, 0, false, "0 bytes, the size of no square compressed image"},
        {"byte.png", 1, 0, false, "1 bytes, the size of no square compressed image"},
        {"junk.png", 1000, 0, false, "1000 bytes, the size of no square compressed image"},
        {"odd.png", 131073, 0, false, "131073 bytes, the size of no square compressed image"},
        {"big.png", 8388608, 1048576, false, "an image of 4096 x 4096 larger than the 1048576 pixels allowed"},
        {"plain.png", 131072, 0, true, "this device's GL shows no PVRTC"},
        {"huge.png", 8388608, 0, true, "this device's GL shows no PVRTC"},
    };
    for (Case const& c : cases)
    {
        if (c.needsNoPvrtc && VuGlExtensions::hasPvrtc())
            continue;
        std::string path = mDir.write(c.name, png);
        std::string twin = path + ".pvrtc";
        std::vector<unsigned char> junk(size_t(c.bytes), 0x5a);
        mDir.write((std::string(c.name) + ".pvrtc").c_str(), junk);
        junk = std::vector<unsigned char>();

        support::ResidentWatch resident;
        support::ErrorCapture errors;
        VuTexture texture;
        EXPECT_TRUE(loadTexture(texture, path.c_str(), c.maxPixels)) << c.name;
        EXPECT_EQ(errors.text(), "Couldn't use compressed image " + twin + " (" + c.why + "), loading " + path +
                                     " instead\n")
            << c.name;
        ASSERT_EQ(texture.getWidth(), 8) << c.name;
        ASSERT_EQ(texture.getHeight(), 4) << c.name;
        expectQuadrants(texture, 255, 0);
        EXPECT_LT(resident.growthKilobytes(), 16 * 1024) << c.name;
    }
}

// Every picture the game holds shares one allowance of pixels, whoever
// loads it: a texture of its own (the HUD's, the truck's), a textured
// rectangle (the level's scenery, a script's picture) and a texture made in
// code all count. A picture that would take the live textures past it is
// refused with a line naming it and shows the default texture; what a freed
// texture held is there for the next.
TEST_F(LoadTextureTest, EveryPictureTheGameHoldsSharesOneAllowanceOfPixels)
{
    const int W = 1024, H = 2048; // 2 Mi pixels each
    std::vector<unsigned char> rgba(size_t(W) * H * 4, 180);
    std::string hud = mDir.write("hud.png", imagetest::png(W, H, 6, rgba));
    std::string scenery = mDir.write("scenery.png", imagetest::png(W, H, 6, rgba));
    std::string third = mDir.write("third.jpg", imagetest::jpeg(W, H, std::vector<unsigned char>(size_t(W) * H * 3, 90)));
    rgba = std::vector<unsigned char>();

    // Made in code: all but 5 Mi pixels of the allowance (and less than a
    // row of 4096) taken, so that two of the pictures fit and the third does
    // not.
    long long room = 5LL * 1024 * 1024;
    long long fill = GAME_PICTURE_PIXELS - VuTexture::getLivePixels() - room;
    ASSERT_GT(fill, 0);
    VuTexture made;
    made.init(4096, int(fill / 4096), GL_ALPHA, false);

    support::ErrorCapture errors;
    auto own = std::make_unique<VuTexture>();
    EXPECT_TRUE(loadTexture(*own, hud.c_str()));
    TexRect rect;
    rect.init(scenery.c_str(), false, 2);
    EXPECT_EQ(rect.texture.getWidth(), W);
    EXPECT_EQ(errors.text(), "");

    long long held = VuTexture::getLivePixels();
    VuTexture refused;
    EXPECT_FALSE(loadTexture(refused, third.c_str()));
    EXPECT_EQ(errors.text(), "Image of 1024 x 2048 past the " + std::to_string(GAME_PICTURE_PIXELS) +
                                 " pixels the game's pictures may take together (" + std::to_string(held) +
                                 " held): " + third + "\n");
    expectCheckerboard(refused);
    EXPECT_LE(VuTexture::getLivePixels(), GAME_PICTURE_PIXELS);

    // A texture that loads again gives back what it held first; one freed
    // gives back all of it.
    EXPECT_TRUE(loadTexture(*own, hud.c_str()));
    own.reset();
    EXPECT_TRUE(loadTexture(refused, third.c_str()));
    EXPECT_EQ(refused.getWidth(), W);
    EXPECT_EQ(errors.text().find("past", errors.text().find('\n')), std::string::npos) << errors.text();
    EXPECT_LE(VuTexture::getLivePixels(), GAME_PICTURE_PIXELS);
}

// A picture whose decoding would cost what no picture needs (a JPEG of more
// scans, a PNG of more chunks) is one line naming it, and the default
// texture stands in.
TEST_F(LoadTextureTest, APictureThatCostsItsDecoderWhatNoneNeedsIsNamedAndFallsBack)
{
    std::vector<unsigned char> png = imagetest::png(4, 4, 6, std::vector<unsigned char>(4 * 4 * 4, 200));
    // A zero-length image data chunk is 12 bytes: as many as the bound
    // allows, and more, put after the header chunk.
    std::vector<unsigned char> chunky(png.begin(), png.begin() + 33);
    unsigned char const empty[12] = { 0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e };
    for (int i = 0; i < VuPngDecoder::MAX_CHUNKS; i++)
        chunky.insert(chunky.end(), empty, empty + 12);
    chunky.insert(chunky.end(), png.begin() + 33, png.end());
    struct Case
    {
        char const* name;
        std::vector<unsigned char> bytes;
        char const* why;
    } const cases[] = {
        { "scans.jpg", gfxtest::makeManyScanJpeg(VuJpegDecoder::MAX_SCANS + 1),
          "more than the 64 scans an image may take" },
        { "chunks.png", chunky, "more than the 16640 chunks an image may hold" },
    };
    for (Case const& c : cases)
    {
        std::string path = mDir.write(c.name, c.bytes);
        support::ErrorCapture errors;
        VuTexture texture;
        EXPECT_FALSE(loadTexture(texture, path.c_str())) << c.name;
        EXPECT_EQ(errors.text(), "Couldn't decode image " + path + " (" + c.why + "), using the default texture\n");
        expectCheckerboard(texture);
    }
}
