/*
 * Builds what the menu and the level overlay need before their first frame, and turns a chosen
 * page entry into a running level. init() sets up each box with its picture and size, then gives
 * the boxes their touch regions from the menu file and from one world file per page. An entry's
 * position on its world page is the level's index everywhere else, so unlock scores, findLevel()
 * and loadLevel() depend on the pages keeping every entry in file order. A file that can't be read
 * is reported and leaves its page without entries, and the setup goes on. Two small drawing
 * helpers for the other Hud methods stand at the end.
 */
#include "game/hud/Hud.h"

#include "base/VuMemory.h"
#include "base/VuPath.h"
#include "base/VuXmlParser.h"
#include "game/DataFileRules.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/Progression.h"
#include "game/fluid/Fluid.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "gfx/VuRenderer.h"

#include <cstring>

VuVec2 gScorePos(-0.65f, -0.7f);
// Entries on each world page, the "back" entry included, so an index below this count is a place
// on the page and not necessarily a level.
int gLevelsInWorld[WORLD_COUNT] = {};

namespace
{
// The boxes of the menu file, by element name.
struct MenuBoxName
{
    char const* name;
    GuiBox Hud::*box;
};
// An element of any other name is passed over. The pause button and moreIcon are not here, as
// init() gives them their regions itself.
const MenuBoxName kMenuBoxes[] = {
    { "main", &Hud::mainBox },       { "play", &Hud::pauseMenu },   { "cleared", &Hud::clearedBox },
    { "failed", &Hud::failedBox },   { "options", &Hud::optionsBox }, { "more", &Hud::moreBox },
};

// A world file's level as the page's button names it: "back", or the level's
// name as DataFileRules::levelName spells it, which the start checked; ""
// (a button that loads nothing) for a name that leads out of the data
// folder, said.
VuString worldLevelName(VuString const& given, VuString const& worldFile)
{
    VuString name;
    // For "back" the check is not run and name stays empty, so the given word itself is returned.
    if (strcmp(given.getCString(), "back") == 0 || DataFileRules::levelName(given, name))
        return name.getLength() ? name : given;
    VuDebug::errorLine(VuString("World file ") + worldFile + " names a level \"" + given +
                       "\" that is not a file of the data folder");
    // The entry is still added under this empty name, so the levels after it keep their indices;
    // findLevel() answers -1 for it.
    return VuString("");
}

// "x0 y0 x1 y1" in pixels, y down; missing words read as 0.
void readRegion(VuString const& text, VuVec2& min, VuVec2& max)
{
    min = VuVec2(text.getWord(0).toFloat(), text.getWord(1).toFloat());
    max = VuVec2(text.getWord(2).toFloat(), text.getWord(3).toFloat());
}
} // namespace

// No pictures or sounds are loaded yet: init() does that. An unlockTimer below zero is stopped,
// and update() starts it by setting it to zero.
Hud::Hud()
    : alertPlayed(false), failTimer(0.0f), dropletSound(nullptr), flushSound(nullptr), alertSound(nullptr),
      fiveDropsSound(nullptr), gaugePos(0.0f, 0.0f), dropTarget(0.0f, 0.0f), scroll(0.0f), scrollSpeed(0.0f),
      dragOffset(0.0f), dragging(false), dragAmount(0.0f), dragFrames(0.0f), pulse(0.0f), unlockTimer(-1.0f),
      scored(false), shownFill(0.0f), dropsShown(0), menuFluid(nullptr), flowerCursor(0), starStamp(0.0f),
      starsEmitted(0), lastScore(0), digitAlpha(1.0f), menuWaterPhase(0.0f)
{
    for (VuVec2& p : dropPos)
        p = VuVec2(0.0f, 0.0f);
    clearFlowers();
}

Hud::~Hud()
{
    // The Hud owns menuFluid, which init() creates.
    VU_DELETE(menuFluid);
}

// Takes names inside the data folder and resolves them here. Only the background is checked for;
// the caller sets the box's size and place afterwards.
void Hud::initBox(GuiBox& box, char const* image, char const* selectImage, int cells)
{
    VuString path = getPath(image);
    // Without its background the box draws nothing and its regions are
    // measured against the placeholder's size: say which file is missing.
    if (!VuPath::exists(path))
        VuDebug::errorLine(VuString("Couldn't find menu image ") + path);
    box.init(path.getCString(), getPath(selectImage).getCString(), cells);
    // A level's script may touch the play area, never a page's buttons.
    box.playerTouches = true;
}

// Needs the boxes to have been through initBox() already. If the file can't be read they get no
// commands from it, so update() finds nothing to act on in those pages.
void Hud::readMenuFile()
{
    VuXmlParser parser;
    VuString why;
    if (!DataFileRules::readMenu(getPath("data/game.xml"), parser, why))
    {
        VuDebug::errorLine(VuString("Couldn't read the menu file ") + getPath("data/game.xml") + " (" + why + ")");
        return;
    }
    for (; parser.isValid(); parser.next())
    {
        VuString name = parser.getName();
        for (MenuBoxName const& entry : kMenuBoxes)
        {
            if (strcmp(name.getCString(), entry.name) != 0)
                continue;
            // Several elements may carry the same name: each adds one more region to that box.
            VuVec2 min, max;
            readRegion(parser.getAttribute("region"), min, max);
            (this->*entry.box).addSelection(min, max, parser.getAttribute("command"));
            break;
        }
    }
}

void Hud::init()
{
    initBox(mainBox, "data/gfx/menubg.jpg", "data/gfx/menubg_select.jpg", 8);
    mainBox.halfSize = VuVec2(gWorldMaxX, gWorldMaxY);

    initBox(pauseMenu, "data/gfx/playmenu.png", "data/gfx/playmenu_select.png", 8);
    pauseMenu.halfSize = VuVec2(gWorldMaxX / 2.0f, gWorldMaxY / 2.0f);

    foreground.init(getPath("data/gfx/menufg.png").getCString(), true, 32);

    initBox(moreBox, "data/gfx/more.png", "data/gfx/more_select.png", 8);
    moreBox.alpha = 0.0f;
    // The width is used for both sides, which makes this page square, unlike the other half-size
    // pages.
    moreBox.halfSize = VuVec2(gWorldMaxX / 2.0f, gWorldMaxX / 2.0f);

    initBox(moreIcon, "data/gfx/moreicon.png", "data/gfx/moreicon_select.png", 2);
    moreIcon.alpha = 1.0f;
    moreIcon.addSelection(VuVec2(0.0f, 0.0f), VuVec2(128.0f, 128.0f), "more");

    initBox(optionsBox, "data/gfx/options.png", "data/gfx/options_select.png", 8);
    optionsBox.halfSize = VuVec2(gWorldMaxX / 2.0f, gWorldMaxY / 2.0f);
    initBox(clearedBox, "data/gfx/cleared.png", "data/gfx/cleared_select.png", 8);
    clearedBox.halfSize = VuVec2(gWorldMaxX / 2.0f, gWorldMaxY / 2.0f);
    initBox(failedBox, "data/gfx/failed.png", "data/gfx/failed_select.png", 8);
    failedBox.halfSize = VuVec2(gWorldMaxX / 2.0f, gWorldMaxY / 2.0f);

    initBox(pauseBox, "data/gfx/pause.png", "data/gfx/pause_select.png", 2);
    // With a half size of 0.12 this leaves a margin of 0.06 to the right and upper edges.
    // renderPauseMenu() also uses this centre as the point the menu grows from.
    pauseBox.center = VuVec2(gWorldMaxX - 0.18f, gCropY - 0.18f);
    pauseBox.halfSize = VuVec2(0.12f, 0.12f);
    // The whole picture is the button, so its region needs the texture's size, known only after
    // initBox().
    pauseBox.addSelection(VuVec2(0.0f, 0.0f),
                          VuVec2(float(pauseBox.texture.getWidth()), float(pauseBox.texture.getHeight())), "pause");

    readMenuFile();

    loadTexture(buttonTexture, getPath("data/gfx/button.png"));
    loadTexture(lockedTexture, getPath("data/gfx/locked.png"));
    loadTexture(fontTexture, getPath("data/gfx/font.png"));
    loadTexture(dropTexture, getPath("data/gfx/drop.png"));
    // A level's drops are drawn as one rectangle whose texture coordinate runs from 0 to the
    // score: a score of 3 repeats the picture three times. Without repeat the row would not show
    // separate drops.
    dropTexture.enableRepeat(true);
    loadTexture(alertTexture, getPath("data/gfx/wateralert.png"));
    dropletSound = loadSound(getPath("data/snd/droplet.ogg"));
    flushSound = loadSound(getPath("data/snd/flush-2.ogg"));
    alertSound = loadSound(getPath("data/snd/wateralert.ogg"));
    fiveDropsSound = loadSound(getPath("data/snd/fivedrops.ogg"));

    scroll = scrollSpeed = dragOffset = dragAmount = dragFrames = shownFill = 0.0f;
    dragging = scored = false;
    dropsShown = 0;

    // Folders count from 1 and indices from 0: data/worlds/1 becomes page 0.
    for (int i = 0; i < WORLD_COUNT; i++)
        loadWorld(VuString("data/worlds/") + (i + 1), i);

    // Created once and kept if init() runs again; only its own init() is repeated.
    if (!menuFluid)
        menuFluid = new (VU_MEM_DEFAULT) Fluid(false);
    if (menuFluid)
        menuFluid->init(VuVec2(0.0f, 0.0f));

    // Every page starts hidden, so the first one shown fades in from nothing.
    pauseMenu.alpha = clearedBox.alpha = failedBox.alpha = optionsBox.alpha = mainBox.alpha = 0.0f;
    failTimer = 0.0f;
    pulse = 0.0f;
    unlockTimer = -1.0f;

    digitFormat.resetToTextured2d();
    digitVertices.init(digitFormat, MAX_GLYPHS * 4);
    digitVertices.clear();
    digitIndices.init(MAX_GLYPHS * 8);
    digitIndices.clear();
    // Glyph k takes four vertices in a row, 4k to 4k + 3: glyph 2 uses 8 to 11. The vertex buffer
    // has room for exactly MAX_GLYPHS of them.
    for (int k = 0; k < MAX_GLYPHS; k++)
        digitIndices.quad(4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3);

    loadTexture(starTexture, getPath("data/gfx/star.png"));
    flowerRenderer.init(FLOWER_COUNT);
    clearFlowers();
    flowerCursor = 0;
}

// Sets up one world page, picture first and entries after. The picture is set up even when the
// world file was refused, so the page can still be drawn.
void Hud::loadWorld(VuString const& folder, int index)
{
    if (index < 0 || index >= WORLD_COUNT)
    {
        gameLog(VuString("World page ") + index + " does not exist");
        return;
    }
    VuXmlParser parser;
    VuString file = getPath(folder + "/world.xml");
    VuString why;
    bool ok = DataFileRules::readWorld(file, parser, why);
    if (!ok)
        VuDebug::errorLine(VuString("Couldn't read the world file ") + file + " (" + why + ")");

    GuiBox& page = worldBoxes[index];
    initBox(page, (folder + "/menu.png").getCString(), (folder + "/menu_select.png").getCString(), 8);
    page.halfSize = VuVec2(gWorldMaxX, gWorldMaxY);
    page.clear();
    // Zeroed before the early return, so a refused file leaves no count from an earlier load.
    gLevelsInWorld[index] = 0;
    if (!ok)
        return;

    int k = 0;
    for (; parser.isValid(); parser.next())
    {
        if (strcmp(parser.getName().getCString(), "level") != 0)
            continue;
        VuVec2 min, max;
        readRegion(parser.getAttribute("region"), min, max);
        VuString levelFile = worldLevelName(parser.getAttribute("file"), file);
        page.addSelection(min, max, levelFile);
        // The "back" entry has no unlock score, and entries past LEVELS_PER_WORLD get none set
        // either.
        if (strcmp(levelFile.getCString(), "back") != 0 && k < LEVELS_PER_WORLD)
        {
            int unlock = parser.getAttribute("unlock").toInt();
            // A world score runs from 0 to WORLD_SCORE_MAX: anything else
            // can never be met, or is met before the first clear.
            if (unlock < 0 || unlock > WORLD_SCORE_MAX)
                VuDebug::errorLine(VuString("Unlock score ") + unlock + " of level " + k + " in " + file +
                                   " is outside 0.." + WORLD_SCORE_MAX);
            if (gProgression)
                gProgression->setUnlockScore(index, k, unlock);
        }
        // Counts "back" as well, to stay in step with the regions added above: for a level, "back"
        // and a level the indices are 0, 1 and 2, and the count is 3.
        k++;
        gLevelsInWorld[index] = k;
    }
}

// Gives the entry's index on the page, or a negative number for no level. The caller must pass a
// world within range, as it is not checked here.
int Hud::findLevel(int world, VuString const& file) const
{
    // The "back" entry only holds a place on the page; it is no level.
    if (file.getLength() == 0 || strcmp(file.getCString(), "back") == 0)
        return -1;
    return worldBoxes[world].getIndex(file);
}

// Starts the level at that place on the page. It does not touch gProgression->world, so the caller
// sets the world first, as update() does.
void Hud::loadLevel(int world, int level)
{
    if (world < 0 || world >= WORLD_COUNT)
        return;
    VuString file = worldBoxes[world].getSelection(level);
    if (strcmp(file.getCString(), "back") == 0)
    {
        gameLog("The back entry of a world page is not a level");
        return;
    }
    VuXmlParser parser;
    if (!openLevel(file, parser))
        return;
    // Set only once the file has opened, so a level that can't be opened leaves the current one as
    // it was.
    if (gProgression)
        gProgression->level = level;
    playLevel(file, parser);
}

// Only the alpha of the state's colour is changed. The state stays in force for the drawRect()
// calls that follow.
void Hud::setTextured(VuRenderer* renderer, VuTexture* texture, float alpha, int blendMode)
{
    VuRenderState state;
    state.color[3] = alpha;
    state.blendMode = blendMode;
    state.textures[0] = texture;
    state.shader = gResourceManager ? &gResourceManager->shader2dTex : nullptr;
    renderer->setState(state);
}

// Tints the whole visible world in one colour. It replaces the renderer's state, so textured
// drawing after it has to set its own again.
void Hud::drawOverlay(VuRenderer* renderer, float r, float g, float b, float a)
{
    VuRenderState state = VuRenderState::blended(gResourceManager ? &gResourceManager->shader2d : nullptr, nullptr);
    state.setColor(r, g, b, a);
    renderer->setState(state);
    renderer->drawRect(VuVec2(gWorldMinX, gWorldMinY), VuVec2(gWorldMaxX, gWorldMaxY));
}
