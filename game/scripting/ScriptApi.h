#pragma once

#include "game/scripting/ScriptNatives.h"
#include "game/scripting/ScriptQuota.h"
#include "script/VuScript.h"

class Scripting;
class VuScriptArgs;
class VuScriptRet;

// Registers the game's functions in the host's fresh state, in the order
// of ScriptNatives.h.
void registerScriptApi(Scripting* host);

// The natives of ScriptNatives.h, one file per group: bodies and the world,
// drawing, and the rest. Each reaches its host through the script it is
// handed.
#define SCRIPT_NATIVE_SIGNATURE(name)                                                        \
    void name([[maybe_unused]] VuScript* script, [[maybe_unused]] VuScriptArgs const& args,  \
              [[maybe_unused]] VuScriptRet& ret)

#define SCRIPT_NATIVE_DECLARATION(scriptName, function, cost) SCRIPT_NATIVE_SIGNATURE(function);
SCRIPT_NATIVES(SCRIPT_NATIVE_DECLARATION)
#undef SCRIPT_NATIVE_DECLARATION

// The natives by their functions' names, so that a native defined without
// its line in the list, which no script could call, does not compile.
enum class ScriptNativeListed
{
#define SCRIPT_NATIVE_LISTED(scriptName, function, cost) function,
    SCRIPT_NATIVES(SCRIPT_NATIVE_LISTED)
#undef SCRIPT_NATIVE_LISTED
};

// Defines a native of ScriptNatives.h.
#define SCRIPT_NATIVE(name)                                                                  \
    static_assert(ScriptNativeListed::name == ScriptNativeListed::name, #name " is listed"); \
    SCRIPT_NATIVE_SIGNATURE(name)

// An optional number argument: its default when the script left it out.
float scriptArgOr(VuScriptArgs const& args, int i, float fallback);

// Whether arguments from..from+count-1 are finite numbers (a missing one
// reads as 0).
bool scriptArgsFinite(VuScriptArgs const& args, int from, int count);

// A call past the script's quota of that kind (what names it in the line):
// the first after a load is logged, in the script's log.
void scriptRefuse(Scripting* host, ScriptQuota::Kind kind, char const* what);
