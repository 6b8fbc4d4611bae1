#pragma once

#include "base/VuDebug.h"
#include "base/VuString.h"

// One line on the print stream, when there is one.
inline void gameLog(VuString const& text)
{
    VuDebug::printLine(text);
}
