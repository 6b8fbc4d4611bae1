/*
 * Holds the shared content scale and derives it from the screen's mode width.
 */
#include "platform/ios/ContentScale.h"

float gContentScale = 1.0f;

float contentScaleForScreen(int modeWidth)
{
    return modeWidth == 640 ? 2.0f : 1.0f;
}
