/*
 * Gives the shell's streams and viewport static storage, lasting the whole run.
 */
#include "platform/ios/ShellObjects.h"

#include "platform/linux/NsLogStream.h"

#include "base/VuDefaultDebugStream.h"
#include "gfx/VuViewport.h"

VuDefaultDebugStream gDebugStream;
NsLogStream gErrorStream;
VuViewport gMainViewport;
