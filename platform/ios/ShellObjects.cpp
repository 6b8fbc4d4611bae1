#include "platform/ios/ShellObjects.h"

#include "base/VuDefaultDebugStream.h"
#include "gfx/VuViewport.h"

VuDefaultDebugStream gDebugStream;
VuViewport gMainViewport;
