#pragma once

#include "base/VuArray.h"
#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/resources/TexRect.h"
#include "gfx/VuTexture.h"

class VuRenderer;

// One menu panel: the background image (the TexRect), a second image of the
// same layout with the selected look, and rectangular regions of the image
// that carry command strings. A picking render tests the regions against the
// first touch: a new touch presses the region under it, which then shows its
// part of the selected image while the finger stays on it; releasing over the
// pressed region records its command (read by the HUD on the next frame) and
// plays the menu click.
class GuiBox : public TexRect
{
public:
    // A region as fractions 0..1 of the box's width and height, y up.
    struct Selection
    {
        bool enabled;
        VuVec2 min;
        VuVec2 max;
        VuString command;
    };

    GuiBox();
    ~GuiBox();

    // Drops every region, loads the background (trimmed when the path names
    // a PNG) and the selected-look image, and turns highlighting on. The
    // placement, fade, input switch and pressed region stay as they are.
    void init(const char* image, const char* selectImage, int cells);

    // Appends an enabled region given in pixels of the background image,
    // measured down from its top edge.
    void addSelection(const VuVec2& min, const VuVec2& max, const VuString& command);

    // Draws the box; with pick, also runs the touch logic and records the
    // command of a region released on this frame.
    void render(VuRenderer* renderer, bool pick);

    // The command recorded by the last picking render; reading keeps it.
    VuString getSelection() const;
    // Region i's command, "" when there is no region i.
    VuString getSelection(int i) const;
    // The first region with exactly this command, -1 when none.
    int getIndex(const VuString& command) const;
    // The command of the region after the first one with this command; ""
    // when it is missing or last.
    VuString getNext(const VuString& command) const;
    // World rectangle of region i, enabled or not; zeros when there is none.
    void getSelectBounds(int i, VuVec2& min, VuVec2& max) const;

    // Drops every region; the array keeps its storage.
    void clear();

    VuTexture selectTexture;
    // Owned regions, in the order added. The array holds plain values only,
    // so each region with its command lives in its own block.
    VuArray<Selection*> selections;
    int current;       // region pressed by the first touch, -1 when none
    bool input;        // regions react to touches
    // The regions read the player's own touches (gOriginalDevice), which
    // neither a script's enableControls(false) clears nor its scripted
    // touches cover: the way out of a level always reaches the player. The
    // HUD sets it on every page it makes.
    bool playerTouches;
    VuString selection; // command recorded by the last picking render
    VuVec2 center;     // world units
    VuVec2 halfSize;   // before scaling
    float scale;
    bool drawSelect;   // highlight the pressed region
    float alpha;       // at 0 the box is neither drawn nor picked

private:
    GuiBox(GuiBox const&) = delete;
    GuiBox& operator=(GuiBox const&) = delete;

    void regionBounds(Selection const& region, VuVec2& min, VuVec2& max) const;
};
