#include "base/VuDebug.h"

#include "base/VuDefaultDebugStream.h"

#include <cstdio>

VuDebugStream* VuDebug::sPrintStream = nullptr;
VuDebugStream* VuDebug::sWarningStream = nullptr;
VuDebugStream* VuDebug::sErrorStream = nullptr;

void VuDefaultDebugStream::print(char const* text)
{
    printf("%s", text);
}
