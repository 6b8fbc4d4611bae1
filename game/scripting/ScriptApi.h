#pragma once

#include "game/scripting/ScriptQuota.h"
#include "script/VuScript.h"

class Scripting;
class VuScriptArgs;
class VuScriptRet;

// Registers the game's functions in the host's fresh state, in a fixed
// order.
void registerScriptApi(Scripting* host);

// The natives, one file per group: bodies and the world, drawing, and the
// rest. Each reaches its host through the script it is handed.
#define SCRIPT_NATIVE(name)                                                                   \
    void name([[maybe_unused]] VuScript* script, [[maybe_unused]] VuScriptArgs const& args, \
              [[maybe_unused]] VuScriptRet& ret)

SCRIPT_NATIVE(scriptMoveBody);
SCRIPT_NATIVE(scriptRotateBody);
SCRIPT_NATIVE(scriptSetPose);
SCRIPT_NATIVE(scriptGetPose);
SCRIPT_NATIVE(scriptSetLinearVelocity);
SCRIPT_NATIVE(scriptGetLinearVelocity);
SCRIPT_NATIVE(scriptSetAngularVelocity);
SCRIPT_NATIVE(scriptGetAngularVelocity);
SCRIPT_NATIVE(scriptSetLayer);
SCRIPT_NATIVE(scriptSetDynamic);
SCRIPT_NATIVE(scriptInFlames);
SCRIPT_NATIVE(scriptInFluid);
SCRIPT_NATIVE(scriptSpawnFire);
SCRIPT_NATIVE(scriptGetDistanceBetweenBodies);
SCRIPT_NATIVE(scriptGetDistanceToPoint);
SCRIPT_NATIVE(scriptSpawnRock);
SCRIPT_NATIVE(scriptShakeCamera);
SCRIPT_NATIVE(scriptZoomCamera);
SCRIPT_NATIVE(scriptPlaySound);
SCRIPT_NATIVE(scriptLoadSound);
SCRIPT_NATIVE(scriptLoadTexture);
SCRIPT_NATIVE(scriptDrawTexture);
SCRIPT_NATIVE(scriptSetCamera);
SCRIPT_NATIVE(scriptEnableControls);
SCRIPT_NATIVE(scriptTouch);
SCRIPT_NATIVE(scriptGetPixelCoord);
SCRIPT_NATIVE(scriptGetButtonPos);
SCRIPT_NATIVE(scriptGetEmitterPos);
SCRIPT_NATIVE(scriptGetEmitterAngle);
SCRIPT_NATIVE(scriptGetTouch);
SCRIPT_NATIVE(scriptMovieSpecial);
SCRIPT_NATIVE(scriptEndMovie);
SCRIPT_NATIVE(scriptEmitFlower);
SCRIPT_NATIVE(scriptDrawFlowers);
SCRIPT_NATIVE(scriptClearFlowers);

// An optional number argument: its default when the script left it out.
float scriptArgOr(VuScriptArgs const& args, int i, float fallback);

// Whether arguments from..from+count-1 are finite numbers (a missing one
// reads as 0).
bool scriptArgsFinite(VuScriptArgs const& args, int from, int count);

// A call past the script's quota of that kind (what names it in the line):
// the first after a load is logged, in the script's log.
void scriptRefuse(Scripting* host, ScriptQuota::Kind kind, char const* what);
