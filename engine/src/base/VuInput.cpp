/*
 * Keeps three flags per key: the held state, and the press and release edges gathered since the
 * last clearKeyEvents. Reads and writes go through keyIndex, so a code outside the table reads as
 * false and is ignored when set.
 */
#include "base/VuInput.h"

#include <string.h>

namespace
{
// The table index of a key code, or -1 for a code outside the table.
int keyIndex(int key)
{
    if (key >= 'A' && key <= 'Z')
    {
        // 'A' is 65 and becomes 97, 'a'.
        key += 32;
    }
    return (key >= 0 && key < VuInput::KEY_COUNT) ? key : -1;
}
}

VuInput::VuInput()
{
    memset(mDown, 0, sizeof(mDown));
    memset(mPressed, 0, sizeof(mPressed));
    memset(mReleased, 0, sizeof(mReleased));
}

bool VuInput::isKeyDown(int key) const
{
    int i = keyIndex(key);
    return i >= 0 && mDown[i];
}

bool VuInput::wasKeyPressed(int key) const
{
    int i = keyIndex(key);
    return i >= 0 && mPressed[i];
}

bool VuInput::wasKeyReleased(int key) const
{
    int i = keyIndex(key);
    return i >= 0 && mReleased[i];
}

void VuInput::setKeyDown(int key, bool down)
{
    int i = keyIndex(key);
    // A repeated report of the same state makes no new edge.
    if (i < 0 || mDown[i] == down)
    {
        return;
    }
    mDown[i] = down;
    if (down)
    {
        mPressed[i] = true;
    }
    else
    {
        mReleased[i] = true;
    }
}

void VuInput::clearKeyEvents()
{
    // mDown stays, since a held key remains held across frames.
    memset(mPressed, 0, sizeof(mPressed));
    memset(mReleased, 0, sizeof(mReleased));
}
