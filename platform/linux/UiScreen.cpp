/*
 * Keeps the current screen mode in file-level values that setMode replaces together.
 */
#include "platform/linux/UiScreen.h"

namespace
{
int sWidth = 768;
int sHeight = 1024;
float sScale = 1.0f;
} // namespace

int UiScreen::getModeWidth()
{
    return sWidth;
}

int UiScreen::getModeHeight()
{
    return sHeight;
}

float UiScreen::getScale()
{
    return sScale;
}

void UiScreen::setMode(int width, int height, float scale)
{
    // Sizes of zero or less become 1, and so does a scale that is not positive.
    sWidth = width > 0 ? width : 1;
    sHeight = height > 0 ? height : 1;
    sScale = scale > 0.0f ? scale : 1.0f;
}

void UiScreen::reset()
{
    setMode(768, 1024, 1.0f);
}
