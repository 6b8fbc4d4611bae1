#pragma once

// Every function a level script can call, one line each, in the order a
// fresh state gets them: NATIVE(the name the script calls, the function of
// ours that does it, its cost). The cost is what each call is charged in
// units of the script's budget before the function runs (its string
// arguments pay on top, VuScriptBudget::BYTES_PER_UNIT bytes a unit): the
// main thread's work the call does, about a unit per VM instruction's time.
// What a body lookup or a distance costs on top is spent by the function
// itself; drawing and what the functions make are held by the script's
// quotas (ScriptQuota).
//
// ScriptApi.h declares the functions from this list and registerScriptApi
// registers them from it; each is defined with SCRIPT_NATIVE, which does not
// compile for a function missing here, in ScriptApiBodies.cpp (bodies, fire,
// water and rocks), ScriptApiDraw.cpp (drawing and the specials) or
// ScriptApi.cpp (the rest). The script fuzzer's dictionary names them too
// (tests/fuzz/FuzzScript.dict, which ScriptingTest holds to the functions a
// script can reach).
#define SCRIPT_NATIVES(NATIVE)                                               \
    NATIVE("moveBody",                 scriptMoveBody,                   20) \
    NATIVE("rotateBody",               scriptRotateBody,                 20) \
    NATIVE("setPose",                  scriptSetPose,                    20) \
    NATIVE("getPose",                  scriptGetPose,                    20) \
    NATIVE("setLinearVelocity",        scriptSetLinearVelocity,          20) \
    NATIVE("getLinearVelocity",        scriptGetLinearVelocity,          20) \
    NATIVE("setAngularVelocity",       scriptSetAngularVelocity,         20) \
    NATIVE("getAngularVelocity",       scriptGetAngularVelocity,         20) \
    NATIVE("setLayer",                 scriptSetLayer,                  100) \
    NATIVE("setDynamic",               scriptSetDynamic,                100) \
    NATIVE("inFlames",                 scriptInFlames,                   50) \
    NATIVE("inFluid",                  scriptInFluid,                  1000) \
    NATIVE("spawnFire",                scriptSpawnFire,                 200) \
    NATIVE("getDistanceBetweenBodies", scriptGetDistanceBetweenBodies,   20) \
    NATIVE("getDistanceToPoint",       scriptGetDistanceToPoint,         20) \
    NATIVE("spawnRock",                scriptSpawnRock,                 500) \
    NATIVE("shakeCamera",              scriptShakeCamera,                10) \
    NATIVE("zoomCamera",               scriptZoomCamera,                 10) \
    NATIVE("playSound",                scriptPlaySound,                 100) \
    NATIVE("loadSound",                scriptLoadSound,                 100) \
    NATIVE("loadTexture",              scriptLoadTexture,               100) \
    NATIVE("drawTexture",              scriptDrawTexture,                50) \
    NATIVE("setCamera",                scriptSetCamera,                  10) \
    NATIVE("enableControls",           scriptEnableControls,             10) \
    NATIVE("touch",                    scriptTouch,                      10) \
    NATIVE("getPixelCoord",            scriptGetPixelCoord,              10) \
    NATIVE("getButtonPos",             scriptGetButtonPos,               10) \
    NATIVE("getEmitterPos",            scriptGetEmitterPos,              10) \
    NATIVE("getEmitterAngle",          scriptGetEmitterAngle,            10) \
    NATIVE("getTouch",                 scriptGetTouch,                   10) \
    NATIVE("movieSpecial",             scriptMovieSpecial,              500) \
    NATIVE("endMovie",                 scriptEndMovie,                   10) \
    NATIVE("emitFlower",               scriptEmitFlower,                 10) \
    NATIVE("drawFlowers",              scriptDrawFlowers,               200) \
    NATIVE("clearFlowers",             scriptClearFlowers,               10)
