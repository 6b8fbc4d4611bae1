/*
 * Defines the game's shared variables and the small helpers that work on them. They start out
 * null, zero or neutral, setGameGlobals gives the plain ones their start-up values, and gameInit
 * then creates most of the singletons. The helpers for paths and screen points go through the
 * device and viewport stored there, so they depend on that call.
 */
#include "game/Globals.h"

#include "base/VuVec3.h"
#include "gfx/VuViewport.h"

#include <cstring>

Device* gDevice = nullptr;
VuInput* gInput = nullptr;
VuViewport* gViewport = nullptr;
Device gOriginalDevice;

// Null until gameInit creates them; code such as resetLevel and applyMute tests for null to cope
// with a game only partly set up.
Snd* gSnd = nullptr;
ResourceManager* gResourceManager = nullptr;
Progression* gProgression = nullptr;
b2World* gPhysWorld = nullptr;
b2Body* gStaticPhysBody = nullptr;
World* gWorld = nullptr;
Fluid* gFluid = nullptr;
Smoke* gSmoke = nullptr;
Smoke* gWaterSmoke = nullptr;
Truck* gTruck = nullptr;
Hud* gHud = nullptr;
Fire* gFire = nullptr;
Scripting* gScripting = nullptr;
VuRenderer* gRenderer = nullptr;
SimThread* gSimThread = nullptr;
DrawThread* gDrawThread = nullptr;
int gWorkerThreadCount = 0;
TexRect* gLoading = nullptr;

int gState = 0;
bool gPaused = false;
int gFrame = 0;
float gTime = 0.0f;
VuTimer gWallClockTimer;
float gWallClock = 0.0f;
VuVec2 gGravity(0.0f, 0.0f);

float gAspect = 0.0f;
float gWorldMinX = 0.0f;
float gWorldMaxX = 0.0f;
float gWorldMinY = 0.0f;
float gWorldMaxY = 0.0f;
float gCropY = 1.0f;

bool gMute = false;
VuString gCurrentLevel;

float gShakeTimer = 0.0f;
float gShakeAmount = 0.0f;
VuVec2 gCamPoi(0.0f, 0.0f);
bool gCamZoom = false;
float gCamZoomAmount = 1.0f;
float gCamZoomTimer = 0.0f;

bool gControlsEnabled = true;
bool gCanComplete = false;

Body* gGrabConvex[Device::MAX_TOUCHES] = {};
b2MouseJoint* gGrabConvexJoint[Device::MAX_TOUCHES] = {};
Handle* gGrabHandle[Device::MAX_TOUCHES] = {};

void setGameGlobals(Device& device, VuInput& input, VuViewport& viewport)
{
    // Only the addresses are kept, so the caller's three objects must outlive their use through
    // these globals.
    gDevice = &device;
    gInput = &input;
    gViewport = &viewport;
    // The pointers are dropped, not deleted, so no physics world may be alive at this point.
    gPhysWorld = nullptr;
    gStaticPhysBody = nullptr;
    gGravity = VuVec2(0.0f, -0.001f);
    gShakeTimer = 0.0f;
    gShakeAmount = 0.0f;
    gState = STATE_MENU;
    gMute = false;
    gCurrentLevel = "";
    gTime = 0.0f;
    gPaused = false;
    gAspect = 4.0f / 3.0f;
    gWorldMinX = -4.0f / 3.0f;
    gWorldMaxX = 4.0f / 3.0f;
    gWorldMinY = -1.0f;
    gWorldMaxY = 1.0f;
}

VuString getPath(VuString const& name)
{
    return gDevice->getPath(name);
}

bool safeDataPath(VuString const& path)
{
    char const* s = path.getCString();
    if (s[0] == '/')
        return false;
    for (char const* p = s; *p; p++)
    {
        // Only a whole ".." step counts, at the start or after a slash and followed by a slash or
        // the end: "data/../x" is refused, "data/a..b" passes. The tests run left to right, so
        // nothing is read past the terminator or before the start.
        if (p[0] == '.' && p[1] == '.' && (p == s || p[-1] == '/') && (p[2] == '/' || p[2] == 0))
            return false;
    }
    return true;
}

bool scriptDataPath(VuString const& name)
{
    char const* s = name.getCString();
    // "data/" alone is refused by the s[5] test, and without a device the answer is false, as
    // getPath could not resolve the name.
    return gDevice && strncmp(s, "data/", 5) == 0 && s[5] != 0 && safeDataPath(name);
}

VuVec2 toScreen(VuVec2 const& pixel)
{
    // The pixel goes in at depth 0, and the z that comes back is dropped.
    VuVec3 world = gViewport->unproject(VuVec3(pixel.x, pixel.y, 0.0f));
    return VuVec2(world.x, world.y);
}

void shakeCamera(float amount)
{
    // Assigned, not added: a shake of 1.0 during one of 0.5 gives 1.0, with the full time again.
    gShakeAmount = amount;
    gShakeTimer = 0.8f;
}

void zoomCamera(float amount, VuVec2 const& poi)
{
    gCamPoi = poi;
    gCamZoomAmount = amount;
    gCamZoom = true;
    gCamZoomTimer = 0.0f;
}
