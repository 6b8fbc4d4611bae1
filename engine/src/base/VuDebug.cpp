/*
 * Sends each log line to the stream set for its channel, or drops it when there is none.
 */
#include "base/VuDebug.h"

#include "base/VuDefaultDebugStream.h"

#include <cstdio>

VuDebugStream* VuDebug::sPrintStream = nullptr;
VuDebugStream* VuDebug::sWarningStream = nullptr;
VuDebugStream* VuDebug::sErrorStream = nullptr;

void VuDebug::printLine(VuString const& text)
{
    if (VuDebugStream* s = sPrintStream)
        s->print((text + "\n").getCString());
}

void VuDebug::errorLine(VuString const& text)
{
    // An unset error stream falls back to the print stream; with neither, the text is dropped.
    if (VuDebugStream* s = sErrorStream ? sErrorStream : sPrintStream)
        s->print((text + "\n").getCString());
}

void VuDefaultDebugStream::print(char const* text)
{
    printf("%s", text);
}
