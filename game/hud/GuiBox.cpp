/*
 * Turns a press and release of the first finger over part of an image into one recorded command.
 * Regions are kept relative to the image's size, so addSelection has to run after init has loaded
 * the background, and init discards whatever was added before. The picking render asks
 * regionBounds for each enabled region's place from the box's present centre and scale, which lets
 * the box move without its regions being rewritten. It carries the pressed region in current from
 * press to release, and the command left in selection lasts until the next picking render empties
 * it.
 */
#include "game/hud/GuiBox.h"

#include "audio/VuAudio.h"
#include "base/VuMemory.h"
#include "game/Device.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

#include <cstdint>
#include <cstring>

namespace
{
bool sameCommand(VuString const& a, VuString const& b)
{
    return a.getLength() == b.getLength() && strcmp(a.getCString(), b.getCString()) == 0;
}

// Margins are tried in tenths, tightest first, so that of two overlapping
// regions under a new touch the one the finger is really in wins.
const int kMarginSteps = 10;
} // namespace

GuiBox::GuiBox()
    : current(-1), input(true), playerTouches(false), center(0.0f, 0.0f), halfSize(1.0f, 1.0f), scale(1.0f),
      drawSelect(false), alpha(1.0f)
{
}

GuiBox::~GuiBox()
{
    clear();
}

void GuiBox::init(const char* image, const char* selectImage, int cells)
{
    if (!image)
        image = "";
    if (!selectImage)
        selectImage = "";
    clear();
    TexRect::init(image, strstr(image, ".png") != nullptr, cells);
    loadTexture(selectTexture, selectImage);
    drawSelect = true;
}

void GuiBox::addSelection(const VuVec2& min, const VuVec2& max, const VuString& command)
{
    Selection* region = new (VU_MEM_DEFAULT) Selection;
    if (!region)
        return;
    region->enabled = true;
    region->command = command;
    float w = float(texture.getWidth());
    float h = float(texture.getHeight());
    if (w > 0.0f && h > 0.0f)
    {
        // Pixels count down from the top but fractions count up, so the bottom edge comes from
        // max.y: in an image 200 high, rows 20 to 60 become 0.7 to 0.9.
        region->min = VuVec2(min.x / w, (h - max.y) / h);
        region->max = VuVec2(max.x / w, (h - min.y) / h);
    }
    else
    {
        // Without a background there is no size to measure pixels against;
        // the region keeps its place in the list but covers nothing.
        gameLog(VuString("Menu region added to a box without an image: ") + command);
        region->min = VuVec2(0.0f, 0.0f);
        region->max = VuVec2(0.0f, 0.0f);
    }
    selections.add(region);
}

void GuiBox::regionBounds(Selection const& region, VuVec2& min, VuVec2& max) const
{
    // Fractions run across the full scaled size from the lower left corner: with centre 0, half
    // size 1 and scale 0.5, a fraction of 0.75 lands at -0.5 + 1.0 * 0.75 = 0.25.
    VuVec2 h = halfSize * scale;
    VuVec2 origin = center - h;
    min = VuVec2(origin.x + 2.0f * h.x * region.min.x, origin.y + 2.0f * h.y * region.min.y);
    max = VuVec2(origin.x + 2.0f * h.x * region.max.x, origin.y + 2.0f * h.y * region.max.y);
}

void GuiBox::render(VuRenderer* renderer, bool pick)
{
    if (alpha <= 0.0f)
        return;
    VuVec2 h = halfSize * scale;
    TexRect::render(renderer, center - h, center + h, alpha);
    if (!pick)
        return;
    // Emptied ahead of the input test, so a box switched off stops offering its last command.
    selection = "";
    if (!input)
        return;
    if (!gViewport || !gDevice)
    {
        gameLog("No viewport or device to pick a menu box with");
        return;
    }

    Device::Input const& touch = playerTouches ? gOriginalDevice.input : gDevice->input;
    // The id only names the box in the pick stack; its low bits will do.
    gViewport->pickPush(int(reinterpret_cast<intptr_t>(this)));
    int best = -1;
    float bestMargin = 3.4028235e38f;
    float m = gDevice->isPhone() ? 0.1f : 0.02f;
    for (int i = 0; i < selections.getCount(); i++)
    {
        Selection const& region = *selections[i];
        if (!region.enabled)
            continue;
        VuVec2 rmin, rmax;
        regionBounds(region, rmin, rmax);
        bool hit = gViewport->pickRect(i, rmin, rmax, m);
        // The frame of the release has to pass as well, since the command is recorded on it.
        if (!touch.touchActive[0] && !touch.touchReleased[0])
            continue;
        if (!hit)
            continue;
        if (touch.touchCount > 0 && touch.touchPressed[0])
        {
            float tightest = m;
            for (int k = 0; k < kMarginSteps; k++)
            {
                // With m at 0.1 the tries run 0, 0.01 and on to 0.09; a region first hit at 0.03
                // scores 0.03, and one hit by none of them keeps the full m.
                float margin = float(k) * 0.1f * m;
                if (gViewport->pickRect(i, rmin, rmax, margin))
                {
                    tightest = margin;
                    break;
                }
            }
            // Strictly less, so on a tie the region added earlier wins.
            if (tightest < bestMargin)
            {
                bestMargin = tightest;
                best = i;
            }
        }
        if (i == current && drawSelect && renderer && gResourceManager)
        {
            // The region's fractions serve as texture coordinates too, so the selected image must
            // share the background's layout.
            VuRenderState state = VuRenderState::blended(&gResourceManager->shader2dTex, &selectTexture);
            renderer->setState(state);
            renderer->drawRect(rmin, rmax, region.min, region.max);
        }
        // Only a region that passed the hit test gets here: a finger that slid off before lifting
        // records nothing.
        if (i == current && touch.touchReleased[0])
        {
            selection = region.command;
            if (gSnd && gResourceManager)
                gSnd->audio.play(gResourceManager->clickSound, 1.0f, 1.0f);
        }
    }
    // Set after the loop, so that every region has been compared first; the highlight and release
    // tests above work with a press from an earlier frame.
    if (best != -1)
        current = best;
    gViewport->pickPop();
    if (touch.touchReleased[0])
        current = -1;
}

VuString GuiBox::getSelection() const
{
    return selection;
}

VuString GuiBox::getSelection(int i) const
{
    if (i < 0)
    {
        gameLog(VuString("Menu region ") + i + " asked for");
        return VuString();
    }
    if (i >= selections.getCount())
        return VuString();
    return selections[i]->command;
}

int GuiBox::getIndex(const VuString& command) const
{
    for (int i = 0; i < selections.getCount(); i++)
    {
        if (sameCommand(selections[i]->command, command))
            return i;
    }
    return -1;
}

VuString GuiBox::getNext(const VuString& command) const
{
    int i = getIndex(command);
    if (i < 0 || i + 1 >= selections.getCount())
        return VuString();
    return selections[i + 1]->command;
}

void GuiBox::getSelectBounds(int i, VuVec2& min, VuVec2& max) const
{
    if (i < 0 || i >= selections.getCount())
    {
        if (i < 0)
            gameLog(VuString("Bounds of menu region ") + i + " asked for");
        min = VuVec2(0.0f, 0.0f);
        max = VuVec2(0.0f, 0.0f);
        return;
    }
    regionBounds(*selections[i], min, max);
}

void GuiBox::clear()
{
    // The array holds bare pointers, so the regions are deleted before it forgets them.
    for (Selection* region : selections)
        VU_DELETE(region);
    selections.clear();
}
