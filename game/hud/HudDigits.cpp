#include "game/hud/Hud.h"

#include "game/Globals.h"
#include "gfx/VuRenderer.h"

#include <algorithm>

namespace
{
// Advance of each glyph in units of size / 6: the digits, then the two leads.
const float kDigitWidth[12] = { 0.55f, 0.35f, 0.52f, 0.52f, 0.55f, 0.55f, 0.55f, 0.55f, 0.55f, 0.55f, 0.8f, 0.8f };
// The lead glyph's own advance, per unit of size.
const float kLeadAdvance = 0.1333336f;
} // namespace

void Hud::drawDigit(VuRenderer* renderer, VuVec2 const& pos, int glyph, float size)
{
    // A full queue is drawn before it takes more, so a long page of
    // numbers loses none of them.
    if (digitVertices.getCount() + 4 > MAX_GLYPHS * 4)
        commitScore(renderer, digitAlpha);
    float s = size / 6.0f;
    float a = float(glyph % 4) * 0.25f;
    float b = 0.75f - float(glyph / 4) * 0.25f;
    float corners[4][4] = {
        { pos.x, pos.y, a, b },
        { pos.x + s, pos.y, a + 0.25f, b },
        { pos.x + s, pos.y + s, a + 0.25f, b + 0.25f },
        { pos.x, pos.y + s, a, b + 0.25f },
    };
    for (auto const& c : corners)
    {
        digitVertices.addVertex();
        digitVertices.write(c[0], c[1]);
        digitVertices.nextField();
        digitVertices.write(c[2], c[3]);
    }
}

void Hud::drawScore(VuRenderer* renderer, VuVec2 const& pos, int value, float size, float style)
{
    value = std::min(std::max(value, 0), 99);
    digitAlpha = style;
    int lead = style >= 1.0f ? 10 : 11;
    int tens = value / 10;
    int ones = value % 10;
    float s = size / 6.0f;
    float width = (kDigitWidth[lead] + kDigitWidth[ones]) * s;
    if (value >= 10)
        width += kDigitWidth[tens] * s;
    float x = pos.x - width / 2.0f;
    drawDigit(renderer, VuVec2(x, pos.y), lead, size);
    x += kLeadAdvance * size;
    if (value >= 10)
    {
        drawDigit(renderer, VuVec2(x, pos.y), tens, size);
        x += kDigitWidth[tens] * s;
    }
    drawDigit(renderer, VuVec2(x, pos.y), ones, size);
}

void Hud::commitScore(VuRenderer* renderer, float alpha)
{
    int quads = digitVertices.getCount() / 4;
    if (renderer && quads > 0)
    {
        setTextured(renderer, &fontTexture, alpha * mainBox.alpha, BLEND_ALPHA);
        renderer->drawTriangles(&digitVertices, &digitIndices, 6 * quads, 0);
    }
    digitVertices.clear();
}
