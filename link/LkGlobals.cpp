#include "link/LkGlobals.h"

#include "link/Bonjour.h"
#include "link/LkIo.h"

// One translation unit, so that they are built in this order and destroyed
// in the reverse one.
VuTimer gTimer;
VuString gAppName;
VuCompress gComp(0, 0, -1);
VuMutex gApiMutex;
LkTweaks gTweaks;
VuArray<LkZone, 256> gZones;
LkIo gIo;
Bonjour gBonjour;
LkStringCache gStringCache;
VuFifoStream<4096> gMessageStream;
VuFifoStream<4096> gMemoryStream;
LkCtxs gCtxs;
LkThreadNames gThreadNames;

std::atomic<bool> gReadyToConnect(false);
std::atomic<int> gPort(0);
std::atomic<int> gSessionId(0);

void resetConnection()
{
    gTweaks.clear();
    gZones.clear();
    gStringCache.clear();
    gMessageStream.clear();
    gMemoryStream.clear();
}

int getVersion()
{
    return 2048;
}

int getMinAppVersion()
{
    return 1536;
}
