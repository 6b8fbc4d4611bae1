#pragma once

#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/Device.h"
#include "game/PlayTuning.h"
#include "game/fluid/ParticleRenderer.h"
#include "game/hud/GuiBox.h"
#include "game/resources/TexRect.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class Fluid;
class VuAudioBuffer;
class VuRenderer;

// One flower of the bursts after a perfect clear (and of the scripts).
struct HudFlower
{
    VuVec2 pos;
    VuVec2 vel; // world units per frame
    float age;  // seconds
    float life; // seconds; visible while age < life
};

// The menus, the world pages and the overlay drawn over a level: one object,
// gHud, built by gameInit, filled by init during loading, updated once a
// frame before the scene and drawn after it.
class Hud
{
public:
    enum
    {
        FLOWER_COUNT = 256,
        MAX_GLYPHS = 32, // glyphs queued between two commits
        // Fewer particles left than this and the overlay warns of low water.
        LOW_WATER_PARTICLES = 800
    };

    // The level's water as the overlay shows it, worked out afresh every
    // frame from "amountwin", "amountloose" and the particles used.
    struct Figures
    {
        float fill;  // share of the level's water still available, 0..1
        int score;   // 1 to SCORE_DROPS drops: all at "amountwin" used or fewer, 1 at "amountloose" or more
        float shown; // water shown in the gauge while the earned drops are counted out
        int count;   // earned drops counted out so far, 0..score
    };
    // scored and shownFill are the count-out state: while the cleared page
    // counts the drops out, the shown water drains from shownFill and the
    // count rises with it.
    static Figures computeFigures(int win, int loose, int used, bool scored, float shownFill);
    // Where the play overlay puts the spray button on the current screen.
    static VuVec2 sprayButtonPos();
    // The player's own touches of this frame, as the frame driver kept them
    // before a level's script could add its own or switch the player's off.
    // Every page, button and page drag of the HUD answers these alone: a
    // script's touches belong to the play controls.
    static Device::Input const& playerInput();
    // The water bar of the gauge: GAUGE_BAR_LENGTH when full, shrinking
    // toward its right end, but never thinner than GAUGE_BAR_MIN_WIDTH
    // while any water is shown.
    static constexpr float GAUGE_BAR_LENGTH = 0.45f;
    static constexpr float GAUGE_BAR_MIN_WIDTH = 0.012f;
    static float gaugeBarWidth(float shown);
    // The low-water alert's centre: inside the gauge's frame, over the left
    // end of its tube, o further left on a phone as the gauge is.
    VuVec2 alertCentre(float o) const;
    // The alert's half size at a time: it pulses, never beyond
    // ALERT_HALF_SIZE_MAX, which keeps it inside the frame's height.
    static float alertHalfSize(float time);
    static constexpr float ALERT_HALF_SIZE_MAX = 0.09f;

    Hud();
    ~Hud();

    // Loads every box, texture and sound, the menu file and the four world
    // files, and makes the menu water. Called once, at loading step 14.
    void init();
    // Fills world page index from folder + "/world.xml" (folder data-relative).
    void loadWorld(VuString const& folder, int index);
    // Loads and starts the level of region level on page world.
    void loadLevel(int world, int level);
    // The region of a level file on page world as the world file lists it;
    // -1 when it does not (or for the "back" entry).
    int findLevel(int world, VuString const& file) const;
    // Fills the menu boxes' regions from "data/game.xml".
    void readMenuFile();

    // Turns last frame's recorded menu commands into state changes.
    void update();
    // Draws the overlay, the menus and the pages; records new commands.
    void render(VuRenderer* renderer);

    // Numbers from the font atlas: glyphs are queued and drawn together.
    void drawDigit(VuRenderer* renderer, VuVec2 const& pos, int glyph, float size);
    void drawScore(VuRenderer* renderer, VuVec2 const& pos, int value, float size, float style);
    void commitScore(VuRenderer* renderer, float alpha);

    // Where the unlock glow blinks, as a centre and a half size: on the
    // right edge of a locked level's button (its bounds) at its padlock's
    // height, below the required score drawn over the padlock's top, and
    // beside the world score's plaque, so that neither number is covered.
    static void lockGlow(VuVec2 const& buttonMin, VuVec2 const& buttonMax, VuVec2& centre, float& half);
    static void worldScoreGlow(VuVec2& centre, float& half);

    // Flower particles, also used by scripts.
    void emitFlower(VuVec2 const& pos, VuVec2 const& vel);
    void renderFlowers(VuRenderer* renderer);
    void clearFlowers();

    VuTexture buttonTexture; // gauge bar, gauge frame and spray button
    VuTexture lockedTexture; // padlock over locked level buttons
    VuTexture fontTexture;   // 4 by 4 glyph atlas
    VuTexture dropTexture;   // one drop, repeating
    VuTexture alertTexture;  // water alert, also the glows
    bool alertPlayed;
    float failTimer;
    VuAudioBuffer* dropletSound;
    VuAudioBuffer* flushSound;
    VuAudioBuffer* alertSound;
    VuAudioBuffer* fiveDropsSound;
    VuVec2 gaugePos;   // centre of the spray button, set by every render
    VuVec2 dropTarget; // centre of the row of earned drops
    float scroll;      // horizontal offset of the world pages
    float scrollSpeed;
    float dragOffset;
    bool dragging;
    float dragAmount; // lag of scroll behind the finger during a drag
    float dragFrames;
    float pulse;       // glow phase
    float unlockTimer; // -1 when no page move is scheduled
    bool scored;       // the current clear is registered
    float shownFill;
    int dropsShown;
    VuVec2 dropPos[SCORE_DROPS];
    GuiBox mainBox; // the main menu; its alpha is the menu's visibility
    GuiBox worldBoxes[WORLD_COUNT];
    GuiBox pauseMenu;
    GuiBox clearedBox;
    GuiBox failedBox;
    GuiBox moreBox;
    GuiBox moreIcon;
    GuiBox pauseBox;
    TexRect foreground;
    VuVertexFormat digitFormat;
    VuVertexBuffer digitVertices; // 4 vertices a glyph
    VuIndexBuffer digitIndices;
    GuiBox optionsBox;
    Fluid* menuFluid; // owned
    ParticleRenderer flowerRenderer;
    VuTexture starTexture; // four flower sprites in its quadrants
    HudFlower flowers[FLOWER_COUNT];
    int flowerCursor;
    float starStamp;  // wall clock at the last drop of a full score
    int starsEmitted; // bursts started since then

    int lastScore;      // drops of the last registered clear, 0 before any
    float digitAlpha;   // the alpha the queued glyphs will be committed with
    float menuWaterPhase; // phase of the menu water's two jets

private:
    Hud(Hud const&) = delete;
    Hud& operator=(Hud const&) = delete;

    // Render states of the HUD: textured (blend 1 or 2) or a plain colour.
    static void setTextured(VuRenderer* renderer, VuTexture* texture, float alpha, int blendMode);
    static void drawOverlay(VuRenderer* renderer, float r, float g, float b, float a);

    void initBox(GuiBox& box, char const* image, char const* selectImage, int cells);

    // Pieces of render, in the order it runs them.
    Figures updateFigures();
    void renderOverlay(VuRenderer* renderer, Figures const& f, float alpha);
    void renderMenuWater(VuRenderer* renderer);
    void dragPages();
    void renderWorldPages(VuRenderer* renderer, float m);
    void renderClearedPage(VuRenderer* renderer);
    void renderFailedPage(VuRenderer* renderer);
    void renderDropRow(VuRenderer* renderer, Figures const& f, float alpha);
    void renderFlowerBursts(VuRenderer* renderer);
    void renderMoreIconAndDots(VuRenderer* renderer, float m);
    void renderOptionsPage(VuRenderer* renderer);
    void renderMorePage(VuRenderer* renderer);
    void renderPauseMenu(VuRenderer* renderer);
};

extern VuVec2 gScorePos;
extern int gLevelsInWorld[WORLD_COUNT];
