// Every file under data/ keeps the rules our loaders and Mesa imply: PNGs are
// 8-bit with alpha, JPEGs baseline YCbCr, repeating textures a power of two
// on each side, "_select" twins the size of their base image, no PVRTC twins,
// sounds Ogg Vorbis in mono or stereo, shaders without a version line and
// XML without a repeated attribute; a pressed button's picture stays inside
// the region that shows it, and the text the scripted pages lay over their
// pictures can be read. A generator that breaks one fails here rather
// than on a player's screen.

#include "game/ContentFiles.h"

#include "base/VuFileInputStream.h"
#include "gfx/VuJpegDecoder.h"
#include "gfx/VuPngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using contentfiles::dataRoot;
using testfiles::readWholeFile;

// Every file under data/ whose name ends with the extension, data-relative.
std::vector<std::string> dataFiles(std::string const& extension)
{
    std::vector<std::string> out;
    for (auto const& entry : fs::recursive_directory_iterator(fs::path(dataRoot()) / "data"))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            out.push_back(fs::relative(entry.path(), dataRoot()).generic_string());
    return out;
}

unsigned be16(std::string const& b, size_t at)
{
    return (unsigned char)b[at] << 8 | (unsigned char)b[at + 1];
}

unsigned be32(std::string const& b, size_t at)
{
    return be16(b, at) << 16 | be16(b, at + 2);
}

struct Size
{
    unsigned width = 0;
    unsigned height = 0;
};

// The PNG's size, or a message saying which rule it breaks.
std::string checkPng(std::string const& bytes, Size& size)
{
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return "is not a PNG";
    size = { be32(bytes, 16), be32(bytes, 20) };
    int depth = (unsigned char)bytes[24];
    int colour = (unsigned char)bytes[25];
    if (depth != 8)
        return "has " + std::to_string(depth) + "-bit channels";
    if (colour == 6 || colour == 4)
        return "";
    if (colour != 3)
        return "has no alpha (colour type " + std::to_string(colour) + ")";
    size_t trns = bytes.find("tRNS"), idat = bytes.find("IDAT");
    return trns != std::string::npos && trns < idat ? "" : "is a palette without tRNS";
}

// The JPEG's size, or a message saying which rule it breaks.
std::string checkJpeg(std::string const& bytes, Size& size)
{
    if (bytes.size() < 4 || be16(bytes, 0) != 0xFFD8)
        return "is not a JPEG";
    size_t at = 2;
    while (at + 4 <= bytes.size() && (unsigned char)bytes[at] == 0xFF)
    {
        unsigned marker = (unsigned char)bytes[at + 1];
        unsigned length = be16(bytes, at + 2);
        if (marker == 0xC0)
        {
            if (at + 10 > bytes.size())
                return "ends inside its frame header";
            size = { be16(bytes, at + 7), be16(bytes, at + 5) };
            return (unsigned char)bytes[at + 9] == 3 ? "" : "is not YCbCr";
        }
        if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return "is not baseline";
        at += 2 + length;
    }
    return "has no baseline frame header";
}

// The picture's size, or a message saying which rule it breaks.
std::string checkImage(std::string const& name, Size& size)
{
    std::string bytes = readWholeFile(fs::path(dataRoot()) / name);
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return png ? checkPng(bytes, size) : checkJpeg(bytes, size);
}

// A decoded picture, RGBA, top row first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    unsigned char const* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool decodePicture(std::string const& name, Picture& picture)
{
    VuFileInputStream in;
    if (!in.open((fs::path(dataRoot()) / name).string().c_str()))
        return false;
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::vector<unsigned char> rows;
    int channels = 3;
    if (png)
    {
        VuPngDecoder decoder(in, (unsigned long)in.getSize());
        channels = decoder.hasAlpha() ? 4 : 3;
        picture.width = decoder.getWidth();
        picture.height = decoder.getHeight();
        rows.resize(size_t(decoder.getRowBytes()) * picture.height);
        if (!decoder.isValid() || !decoder.decode(rows.data(), false))
            return false;
    }
    else
    {
        VuJpegDecoder decoder(in, (unsigned long)in.getSize());
        picture.width = decoder.getWidth();
        picture.height = decoder.getHeight();
        rows.resize(size_t(picture.width) * 3 * picture.height);
        if (picture.width == 0 || !decoder.decode(rows.data(), false))
            return false;
    }
    picture.rgba.assign(size_t(picture.width) * picture.height * 4, 255);
    for (size_t i = 0; i < size_t(picture.width) * picture.height; i++)
        std::copy_n(&rows[i * channels], channels, &picture.rgba[i * 4]);
    return true;
}

// Relative luminance of an sRGB colour, and the contrast of two of them, as
// the web's accessibility guidelines define them.
double luminance(unsigned char const* rgb)
{
    double sum = 0.0;
    double const weight[3] = { 0.2126, 0.7152, 0.0722 };
    for (int c = 0; c < 3; c++)
    {
        double v = rgb[c] / 255.0;
        sum += weight[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool powerOfTwo(unsigned n)
{
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

TEST(ContentData, ImagesAreEightBitWithAlphaOrBaselineJpeg)
{
    std::vector<std::string> pictures = dataFiles(".png");
    std::vector<std::string> jpegs = dataFiles(".jpg");
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(jpegs.empty());
    pictures.insert(pictures.end(), jpegs.begin(), jpegs.end());
    for (std::string const& name : pictures)
    {
        Size size;
        EXPECT_EQ(checkImage(name, size), "") << name;
        EXPECT_TRUE(size.width > 0 && size.height > 0) << name;

        // Materials repeat across the bodies they cover.
        if (name.rfind("data/gfx/materials/", 0) == 0)
        {
            EXPECT_TRUE(powerOfTwo(size.width) && powerOfTwo(size.height))
                << name << " is " << size.width << " by " << size.height;
        }

        // A "_select" image is its base image with the pressed look.
        size_t select = name.rfind("_select.");
        if (select == std::string::npos)
            continue;
        std::string base = name.substr(0, select) + name.substr(select + std::string("_select").size());
        if (!contentfiles::dataFileExists(base))
        {
            ADD_FAILURE() << name << " has no " << base;
            continue;
        }
        Size baseSize;
        checkImage(base, baseSize);
        EXPECT_TRUE(size.width == baseSize.width && size.height == baseSize.height) << name << " and " << base;
    }
    EXPECT_TRUE(dataFiles(".pvrtc").empty()) << "Mesa cannot show PVRTC textures";
}

TEST(ContentData, SoundsAreOggVorbisInMonoOrStereo)
{
    std::vector<std::string> sounds = dataFiles(".ogg");
    ASSERT_FALSE(sounds.empty());
    for (std::string const& name : sounds)
    {
        std::string bytes = readWholeFile(fs::path(dataRoot()) / name);
        // The first page holds the identification header alone: "\1vorbis",
        // the version, then the channel count.
        size_t header = bytes.find("\x01vorbis");
        ASSERT_TRUE(bytes.compare(0, 4, "OggS") == 0 && header != std::string::npos && header < 64) << name;
        int channels = (unsigned char)bytes[header + 11];
        EXPECT_TRUE(channels == 1 || channels == 2) << name << " has " << channels << " channels";
    }
    EXPECT_TRUE(dataFiles(".wav").empty()) << "the game's sounds are Ogg Vorbis";
}

TEST(ContentData, ShadersHaveNoVersionLineAndXmlNoRepeatedAttribute)
{
    std::vector<std::string> shaders = dataFiles(".glsl");
    ASSERT_FALSE(shaders.empty());
    std::regex versionLine("(^|\n)[ \t]*#[ \t]*(version|extension)\\b");
    for (std::string const& name : shaders)
        EXPECT_FALSE(std::regex_search(readWholeFile(fs::path(dataRoot()) / name), versionLine)) << name;

    std::vector<std::string> documents = dataFiles(".xml");
    ASSERT_FALSE(documents.empty());
    std::regex element("<([A-Za-z_][^\\s/>]*)([^>]*)>");
    std::regex attribute("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*\"");
    for (std::string const& name : documents)
    {
        std::string xml = readWholeFile(fs::path(dataRoot()) / name);
        for (std::sregex_iterator e(xml.begin(), xml.end(), element), end; e != end; ++e)
        {
            std::string attributes = (*e)[2].str();
            std::set<std::string> seen;
            for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a)
                EXPECT_TRUE(seen.insert((*a)[1].str()).second)
                    << name << ": <" << (*e)[1].str() << "> repeats \"" << (*a)[1].str() << "\"";
        }
    }
}

// Each scripted page draws its picture over the whole screen and a text
// picture centred where its script says (script pixels: the picture's own
// pixels, 1024 by 768 from the top left). Each line of text must stand out
// from the picture behind it: the glyphs' own colour against the picture
// under them at 4.5:1 or more, for nine tenths of the glyphs.
TEST(ContentData, TextOnTheScriptedPagesReadsAgainstItsPicture)
{
    struct Page
    {
        char const* script;
        char const* picture; // the script's names for the two textures
        char const* text;
    };
    Page const pages[] = {
        { "data/about/about.lua", "page", "text" },
        { "data/movie/intro.lua", "sky", "title" },
        { "data/done/done.lua", "page", "text" },
    };
    for (Page const& page : pages)
    {
        std::string script = readWholeFile(fs::path(dataRoot()) / page.script);
        auto texture = [&](char const* name) {
            std::smatch m;
            std::regex load(std::string("loadTexture\\(\"") + name + "\", \"([^\"]+)\"");
            return std::regex_search(script, m, load) ? m[1].str() : std::string();
        };
        std::smatch place;
        std::regex draw(std::string("drawTexture\\(\"") + page.text + "\", [^,]+, ([0-9]+), ([0-9]+)");
        ASSERT_TRUE(std::regex_search(script, place, draw)) << page.script << " draws no " << page.text;
        Picture back, text;
        ASSERT_TRUE(decodePicture(texture(page.picture), back)) << page.script << ": " << texture(page.picture);
        ASSERT_TRUE(decodePicture(texture(page.text), text)) << page.script << ": " << texture(page.text);
        int left = std::stoi(place[1].str()) - text.width / 2;
        int top = std::stoi(place[2].str()) - text.height / 2;

        // Lines: bands of rows holding opaque glyph pixels.
        int lines = 0;
        for (int y = 0; y < text.height;)
        {
            std::vector<double> ratios;
            for (; y < text.height; y++)
            {
                size_t before = ratios.size();
                for (int x = 0; x < text.width; x++)
                {
                    int bx = left + x, by = top + y;
                    if (text.at(x, y)[3] < 250 || bx < 0 || by < 0 || bx >= back.width || by >= back.height)
                        continue;
                    ratios.push_back(contrast(luminance(text.at(x, y)), luminance(back.at(bx, by))));
                }
                if (ratios.size() == before && !ratios.empty())
                    break;
            }
            if (ratios.empty())
                continue;
            lines++;
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
            EXPECT_GE(ratios[ratios.size() / 10], 4.5)
                << page.script << ": the line of text " << lines << " (ending at row " << top + y << ") stands out at "
                << ratios[ratios.size() / 10] << ":1 only";
        }
        EXPECT_GT(lines, 0) << page.script;
    }
}

// A menu shows a pressed button by laying the region's rectangle of the
// "_select" picture over the page. A glow cut off at the rectangle, or a
// translucent backdrop laid over itself a second time, shows at the
// rectangle's corners, which a rounded button leaves as the page has them.
TEST(ContentData, PressedButtonsLeaveTheCornersOfTheirRegionsAsThePageHasThem)
{
    struct Box
    {
        std::string listing; // the file with the regions
        std::string element; // their element in it
        std::string image;   // the page; the pressed picture is its "_select" twin
    };
    std::vector<Box> boxes = {
        { "data/game.xml", "main", "data/gfx/menubg.jpg" },     { "data/game.xml", "play", "data/gfx/playmenu.png" },
        { "data/game.xml", "cleared", "data/gfx/cleared.png" }, { "data/game.xml", "failed", "data/gfx/failed.png" },
        { "data/game.xml", "options", "data/gfx/options.png" }, { "data/game.xml", "more", "data/gfx/more.png" },
    };
    for (int world = 1; world <= 4; world++)
    {
        std::string folder = "data/worlds/" + std::to_string(world);
        boxes.push_back({ folder + "/world.xml", "level", folder + "/menu.png" });
    }
    for (Box const& box : boxes)
    {
        size_t dot = box.image.rfind('.');
        std::string select = box.image.substr(0, dot) + "_select" + box.image.substr(dot);
        Picture page, pressed;
        ASSERT_TRUE(decodePicture(box.image, page)) << box.image;
        ASSERT_TRUE(decodePicture(select, pressed)) << select;
        ASSERT_TRUE(page.width == pressed.width && page.height == pressed.height) << select;
        std::string xml = readWholeFile(fs::path(dataRoot()) / box.listing);
        std::regex region("<" + box.element + "\\s[^>]*region=\"([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\"");
        int regions = 0;
        for (std::sregex_iterator it(xml.begin(), xml.end(), region), end; it != end; ++it, ++regions)
        {
            int x0 = std::stoi((*it)[1].str()), y0 = std::stoi((*it)[2].str());
            int x1 = std::stoi((*it)[3].str()) - 1, y1 = std::stoi((*it)[4].str()) - 1;
            for (int corner = 0; corner < 4; corner++)
            {
                int x = corner % 2 ? x1 - 1 : x0 + 1, y = corner / 2 ? y1 - 1 : y0 + 1;
                unsigned char const* under = page.at(x, y);
                unsigned char const* over = pressed.at(x, y);
                // The pressed picture laid over the page, as the menu blends it.
                int worst = 0;
                for (int c = 0; c < 3; c++)
                {
                    int shown = (over[c] * over[3] + under[c] * (255 - over[3])) / 255;
                    worst = std::max(worst, std::abs(shown - under[c]));
                }
                // JPEG pages differ by their own noise.
                EXPECT_LE(worst, 12) << select << ": region " << box.element
                                     << " " << x0 << " " << y0 << " changes its corner at " << x << " " << y;
            }
        }
        EXPECT_GT(regions, 0) << box.listing << " " << box.element;
    }
}
