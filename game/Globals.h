#pragma once

#include "base/VuString.h"
#include "base/VuTimer.h"
#include "base/VuVec2.h"
#include "game/Device.h"
#include "game/GameState.h"

// The game loop's state: the singletons, the game state, the clocks, the
// play-area bounds, the camera effects and the per-touch grab slots. Every
// global lives on the main thread; the worker threads only read the fluid,
// the physics world, gravity and the contact list while a step runs.

class VuInput;
class VuViewport;
class VuRenderer;
class Snd;
class ResourceManager;
class Progression;
class World;
class Fluid;
class Smoke;
class Truck;
class Hud;
class Fire;
class Scripting;
class SimThread;
class DrawThread;
class TexRect;
class Body;
class Handle;
class b2World;
class b2Body;
class b2MouseJoint;

extern Device* gDevice;
extern VuInput* gInput;
extern VuViewport* gViewport;
extern Device gOriginalDevice;

extern Snd* gSnd;
extern ResourceManager* gResourceManager;
extern Progression* gProgression;
extern b2World* gPhysWorld;
extern b2Body* gStaticPhysBody;
extern World* gWorld;
extern Fluid* gFluid;
extern Smoke* gSmoke;
extern Smoke* gWaterSmoke;
extern Truck* gTruck;
extern Hud* gHud;
extern Fire* gFire;
extern Scripting* gScripting;
extern VuRenderer* gRenderer;
extern SimThread* gSimThread;
extern DrawThread* gDrawThread;
extern int gWorkerThreadCount;
extern TexRect* gLoading;

extern int gState; // a GameState value
extern bool gPaused;
extern int gFrame;
extern float gTime;
extern VuTimer gWallClockTimer;
extern float gWallClock;
extern VuVec2 gGravity;

extern float gAspect;
extern float gWorldMinX;
extern float gWorldMaxX;
extern float gWorldMinY;
extern float gWorldMaxY;
extern float gCropY;

extern bool gMute;
extern VuString gCurrentLevel;

extern float gShakeTimer;
extern float gShakeAmount;
extern VuVec2 gCamPoi;
extern bool gCamZoom;
extern float gCamZoomAmount;
extern float gCamZoomTimer;

extern bool gControlsEnabled;
extern bool gCanComplete;

extern Body* gGrabConvex[Device::MAX_TOUCHES];
extern b2MouseJoint* gGrabConvexJoint[Device::MAX_TOUCHES];
extern Handle* gGrabHandle[Device::MAX_TOUCHES];

// Start-up's assignment of the plain globals (not the singletons): the device,
// key table and viewport handed over by the shell, gravity, the game state,
// the clocks and the play-area bounds.
void setGameGlobals(Device& device, VuInput& input, VuViewport& viewport);

// Full path of a data file ("data/gfx/hut.png"), as the device resolves it.
VuString getPath(VuString const& name);

// Whether a data file name stays inside the data folder as it is laid out:
// not absolute and without a ".." step. Names that come from level files
// and scripts pass through it before getPath. The links the data tree
// itself holds are the installation's (a packager may put the art beside
// the program's other shared files), so they are followed for a level's
// art as for the menu's: a level only names files, it lays out none.
bool safeDataPath(VuString const& path);

// Whether a name a level's script gave for one of its textures or sounds
// may be opened: a name under "data/", judged as a level's names are
// (safeDataPath). Whatever the folder above the data folder holds (the whole
// checkout, when the game runs from its sources) is out of a script's reach.
bool scriptDataPath(VuString const& name);

// The world point under a window pixel.
VuVec2 toScreen(VuVec2 const& pixel);

// Starts (or restarts) a camera shake of the given strength for 0.8 s.
void shakeCamera(float amount);

// Starts (or restarts) a camera zoom of the given strength towards poi.
void zoomCamera(float amount, VuVec2 const& poi);
