#pragma once

#include "base/VuCompress.h"
#include "base/VuMutex.h"
#include "base/VuString.h"
#include "base/VuTimer.h"
#include "link/LkCtxs.h"
#include "link/LkStringCache.h"
#include "link/LkThreadNames.h"
#include "link/LkTweaks.h"
#include "link/LkZone.h"
#include "link/VuFifoStream.h"

#include <atomic>

class LkIo;
class Bonjour;

// The link's process-wide state. The host program that starts the link sets
// gAppName, gPort and gSessionId; the tables are emptied for every new
// connection.
extern VuTimer gTimer;
extern VuString gAppName;
extern VuCompress gComp;
extern VuMutex gApiMutex;
extern LkTweaks gTweaks;
extern VuArray<LkZone, 256> gZones;
extern LkIo gIo;
extern Bonjour gBonjour;
extern LkStringCache gStringCache;
extern VuFifoStream<4096> gMessageStream;
extern VuFifoStream<4096> gMemoryStream;
extern LkCtxs gCtxs;
extern LkThreadNames gThreadNames;

// Written by the server thread, read by anyone.
extern std::atomic<bool> gReadyToConnect;
// Written by the host program while the announcer may be reading them.
extern std::atomic<int> gPort;
extern std::atomic<int> gSessionId;

// Empties the per-connection tables; the server calls it for every new tool.
void resetConnection();

// The link's protocol version and the oldest tool version it accepts.
int getVersion();
int getMinAppVersion();
