// The world files the game ships, as the menu reads them: every world lists
// twelve levels that exist, the menu finds every picture it names, and every
// button a player can touch on the menu pages lies inside the screen (the
// narrower phone screen too) and clear of the buttons the HUD lays over
// every page: pause, the more icon, the page dots and the world score. Every
// level's water budget leaves a perfect run clear of the low-water alert.

#include "game/ContentFiles.h"
#include "game/PlayTuning.h"
#include "game/hud/HudTestSupport.h"
#include "platform/ios/ScreenViewport.h"

#include <regex>
#include <string>
#include <vector>

using gametest::LogCapture;

namespace
{
struct Rect
{
    VuVec2 min;
    VuVec2 max;
};

std::string text(Rect const& r)
{
    char buffer[96];
    snprintf(buffer, sizeof buffer, "(%.3f %.3f)-(%.3f %.3f)", r.min.x, r.min.y, r.max.x, r.max.y);
    return buffer;
}

bool overlaps(Rect const& a, Rect const& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect boundsOf(GuiBox const& box, int region)
{
    Rect r;
    box.getSelectBounds(region, r.min, r.max);
    return r;
}

class ContentWorlds : public hudtest::HudTest
{
protected:
    // The HUD of the shipped data on a screen cropped to crop, faded in.
    void startMenu(float crop)
    {
        VU_DELETE(mHud);
        gCropY = crop;
        mHud = new (VU_MEM_DEFAULT) Hud;
        gHud = mHud;
        initMenu();
    }

    // What the HUD draws over every menu page, where the current crop puts it.
    std::vector<std::pair<std::string, Rect>> furniture() const
    {
        return {
            { "pause button", boundsOf(mHud->pauseBox, 0) },
            { "more icon", boundsOf(mHud->moreIcon, 0) },
            // The dots are drawn in one row above the level buttons.
            { "page dots", { VuVec2(-0.16f, 0.26f), VuVec2(0.16f, 0.34f) } },
            // The world score's digits at gScorePos, its drop above them.
            { "world score", { gScorePos + VuVec2(-0.21f, -0.02f), gScorePos + VuVec2(0.21f, 0.2f) } },
        };
    }

    // Every region of the box lies on the screen and off the furniture.
    void expectOnScreenAndClear(GuiBox const& box, std::string const& page)
    {
        for (int i = 0; i < box.selections.getCount(); i++)
        {
            Rect r = boundsOf(box, i);
            std::string name = page + " " + box.getSelection(i).getCString() + " " + text(r);
            EXPECT_TRUE(r.min.x >= -gWorldMaxX && r.max.x <= gWorldMaxX && r.min.y >= -gCropY && r.max.y <= gCropY)
                << name << " leaves the screen cropped to " << gCropY;
            for (auto const& [what, rect] : furniture())
                EXPECT_FALSE(overlaps(r, rect)) << name << " lies under the " << what << " " << text(rect);
        }
    }
};
} // namespace

TEST_F(ContentWorlds, EveryWorldListsTwelveLevelsThatExist)
{
    for (int world = 1; world <= WORLD_COUNT; world++)
    {
        std::string path = "data/worlds/" + std::to_string(world) + "/world.xml";
        ASSERT_TRUE(contentfiles::dataFileExists(path)) << path;
        std::string xml = testfiles::readWholeFile(contentfiles::dataRoot() + "/" + path);
        std::regex level("<level\\s[^>]*file=\"([^\"]+)\"");
        int count = 0;
        for (std::sregex_iterator it(xml.begin(), xml.end(), level), end; it != end; ++it, ++count)
            EXPECT_TRUE(contentfiles::dataFileExists((*it)[1].str())) << path << " names " << (*it)[1].str();
        EXPECT_EQ(count, LEVELS_PER_WORLD) << path;
        for (char const* picture : { "/menu.png", "/menu_select.png", "/music.ogg" })
        {
            std::string name = "data/worlds/" + std::to_string(world) + picture;
            EXPECT_TRUE(contentfiles::dataFileExists(name)) << name;
        }
    }
}

TEST_F(ContentWorlds, EveryMenuButtonLiesOnTheScreenAndOffTheHudsButtons)
{
    VuViewport phone;
    float phoneCrop = shapeScreenViewport(phone, 320, 480);
    ASSERT_LT(phoneCrop, 1.0f);
    std::regex levelFile("\\.xml$");
    for (float crop : { 1.0f, phoneCrop })
    {
        LogCapture log;
        startMenu(crop);
        EXPECT_EQ(log.all(), "") << "the menu with crop " << crop;

        expectOnScreenAndClear(mHud->mainBox, "main menu");
        for (int w = 0; w < WORLD_COUNT; w++)
        {
            GuiBox const& page = mHud->worldBoxes[w];
            int levels = 0;
            for (int i = 0; i < page.selections.getCount(); i++)
                levels += std::regex_search(page.getSelection(i).getCString(), levelFile);
            EXPECT_EQ(levels, LEVELS_PER_WORLD) << "world " << w + 1;
            expectOnScreenAndClear(page, "world " + std::to_string(w + 1));
        }
    }
}

// A perfect run uses "amountwin" particles; what it leaves must stay above
// the overlay's low-water alert, or the alert sounds on the best play. When
// the alert does come up, it hides none of the water the gauge still shows.
TEST_F(ContentWorlds, APerfectRunNeverSoundsTheLowWaterAlert)
{
    std::regex budget("amount(win|loose)=\"([0-9]+)\"");
    for (std::string const& name : contentfiles::levelFiles())
    {
        std::string xml = testfiles::readWholeFile(contentfiles::dataRoot() + "/" + name);
        size_t at = xml.find("<level");
        std::string level = at == std::string::npos ? "" : xml.substr(at, xml.find('>', at) - at);
        int win = -1, loose = -1;
        for (std::sregex_iterator it(level.begin(), level.end(), budget), end; it != end; ++it)
            ((*it)[1].str() == "win" ? win : loose) = std::stoi((*it)[2].str());
        if (win < 0 || loose < 0)
        {
            ADD_FAILURE() << name << " does not set both \"amountwin\" and \"amountloose\"";
            continue;
        }
        EXPECT_GT(loose - win, int(Hud::LOW_WATER_PARTICLES))
            << name << ": \"amountloose\" " << loose << " is within " << int(Hud::LOW_WATER_PARTICLES)
            << " of \"amountwin\" " << win;

        // The alert stands in the gauge's frame over the tube's far end: the
        // water the gauge shows when the alert comes up must end short of it,
        // on a tablet and on a phone (its gauge further left).
        for (bool phone : { false, true })
        {
            gCropY = phone ? 0.8889f : 1.0f;
            float o = phone ? -0.15f : 0.0f;
            mHud->gaugePos = Hud::sprayButtonPos();
            VuVec2 c = mHud->alertCentre(o);
            float const d = Hud::ALERT_HALF_SIZE_MAX;
            float x = mHud->gaugePos.x + o;
            float y = mHud->gaugePos.y;
            float const e = 1e-4f; // rounding
            EXPECT_GE(c.x - d, x - 0.6332f - e) << name;
            EXPECT_LE(c.y + d, y + 0.1008f + e) << name;
            EXPECT_GE(c.y - d, y - 0.1008f - e) << name;
            float shown = float(Hud::LOW_WATER_PARTICLES - 1) / float(loose);
            float waterLeftEnd = x - 0.1632f - Hud::gaugeBarWidth(shown);
            EXPECT_GE(waterLeftEnd, c.x + d) << name << ": the alert would hide the water left, \"amountloose\" "
                                             << loose;
        }
        gCropY = 1.0f;
    }
}
