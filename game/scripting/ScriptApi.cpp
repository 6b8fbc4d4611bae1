#include "game/scripting/ScriptApi.h"

#include "base/VuMemory.h"
#include "game/Globals.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/scripting/ScriptResource.h"
#include "game/scripting/Scripting.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptRet.h"

#include <cmath>
#include <cstring>

namespace
{
struct Native
{
    char const* name;
    VuScriptFunction function;
    int cost;
};

Native const sNatives[] = {
#define SCRIPT_NATIVE_ROW(scriptName, function, cost) {scriptName, function, cost},
    SCRIPT_NATIVES(SCRIPT_NATIVE_ROW)
#undef SCRIPT_NATIVE_ROW
};

Scripting* hostOf(VuScript* script)
{
    return static_cast<Scripting*>(script);
}

// A texture's or sound's name and path, read before the call makes anything
// else: strings of at most MAX_NAME bytes (a number or a table is not a
// name).
bool readResource(Scripting* host, VuScriptArgs const& args, VuString& name, VuString& path)
{
    if (args.asName(0, ScriptQuota::MAX_NAME, name) && args.asName(1, ScriptQuota::MAX_NAME, path))
        return true;
    host->log(VuString("Script resource name or path that is not a string of at most ") +
                   int(ScriptQuota::MAX_NAME) + " bytes refused, in " + host->getScriptPath());
    return false;
}

// Whether the path names a file under the data folder. A ".pvrtc" twin
// beside an image is what loadTexture reads in its place, so it is judged
// too.
bool insideDataFolder(Scripting* host, VuString const& path, int type)
{
    if (scriptDataPath(path) && (type != Scripting::Resource::TEXTURE || scriptDataPath(path + ".pvrtc")))
        return true;
    host->log(VuString("Script resource outside the data folder refused: ") + path);
    return false;
}

// The same name, type and path loaded again (a load in "frame", say) adds
// nothing; the first entry of that name is the one every look-up finds.
bool alreadyLoaded(Scripting* host, VuString const& name, VuString const& path, int type)
{
    for (Scripting::Resource* resource : host->resources)
    {
        if (strcmp(resource->name.getCString(), name.getCString()) == 0)
            return resource->type == type && strcmp(resource->path.getCString(), path.getCString()) == 0;
    }
    return false;
}

// Whether a texture or sound is to be made, its name and path read: not
// loaded already (that path was judged then), a path inside the data folder,
// within the script's quota of its kind and with something left of what that
// kind may decode.
bool mayLoad(Scripting* host, VuScriptArgs const& args, int type, VuString& name, VuString& path)
{
    if (!readResource(host, args, name, path) || alreadyLoaded(host, name, path, type) ||
        !insideDataFolder(host, path, type))
        return false;
    bool texture = type == Scripting::Resource::TEXTURE;
    ScriptQuota& quota = host->quota;
    long left = texture ? quota.pixelsLeft() : quota.soundBytesLeft();
    ScriptQuota::Kind kind = texture ? ScriptQuota::TEXTURES : ScriptQuota::SOUNDS;
    if (left > 0 && quota.take(kind))
        return true;
    scriptRefuse(host, kind, texture ? "texture" : "sound");
    return false;
}

// A frame starts a few sounds for a script (ScriptQuota::MAX_PLAYS).
bool mayPlay(Scripting* host)
{
    if (host->quota.take(ScriptQuota::PLAYS))
        return true;
    scriptRefuse(host, ScriptQuota::PLAYS, "sound start");
    return false;
}

int clampIndex(int i, int lowest, int highest)
{
    return i < lowest ? lowest : (i > highest ? highest : i);
}
} // namespace

void registerScriptApi(Scripting* host)
{
    for (Native const& native : sNatives)
        host->registerFunction(VuString(native.name), native.function, native.cost);
}

void scriptRefuse(Scripting* host, ScriptQuota::Kind kind, char const* what)
{
    if (host->quota.firstRefusal(kind))
        host->log(VuString("Script ") + what + " past its quota refused, in " + host->getScriptPath());
}

float scriptArgOr(VuScriptArgs const& args, int i, float fallback)
{
    return i < args.getCount() ? args.asFloat(i) : fallback;
}

bool scriptArgsFinite(VuScriptArgs const& args, int from, int count)
{
    for (int i = from; i < from + count; i++)
    {
        if (!std::isfinite(args.asFloat(i)))
            return false;
    }
    return true;
}

SCRIPT_NATIVE(scriptShakeCamera)
{
    shakeCamera(args.asFloat(0));
}

SCRIPT_NATIVE(scriptZoomCamera)
{
    zoomCamera(args.asFloat(0), VuVec2(args.asFloat(1), args.asFloat(2)));
}

SCRIPT_NATIVE(scriptPlaySound)
{
    if (!gSnd)
        return;
    VuString name;
    if (!args.asName(0, ScriptQuota::MAX_NAME, name))
        return;
    float volume = scriptArgOr(args, 1, 1.0f);
    if (strcmp(name.getCString(), "click") == 0)
    {
        if (gResourceManager && mayPlay(hostOf(script)))
            gSnd->audio.play(gResourceManager->clickSound, volume, 1.0f);
        return;
    }
    Scripting::Resource* found = hostOf(script)->findResource(name, Scripting::Resource::SOUND);
    if (found && mayPlay(hostOf(script)))
        gSnd->audio.play(static_cast<Scripting::Sound*>(found)->buffer, volume, 1.0f);
}

SCRIPT_NATIVE(scriptLoadSound)
{
    Scripting* host = hostOf(script);
    VuString name, path;
    if (!mayLoad(host, args, Scripting::Resource::SOUND, name, path))
        return;
    Scripting::Sound* sound = new (VU_MEM_DEFAULT) Scripting::Sound(name, path, host->quota.soundBytesLeft());
    if (!sound)
        return;
    // A sound refused for its length has taken what it decoded.
    host->quota.addSoundBytes(sound->decodedBytes);
    host->resources.add(sound);
}

SCRIPT_NATIVE(scriptLoadTexture)
{
    Scripting* host = hostOf(script);
    VuString name, path;
    if (!mayLoad(host, args, Scripting::Resource::TEXTURE, name, path))
        return;
    Scripting::Texture* texture =
        new (VU_MEM_DEFAULT) Scripting::Texture(name, path, args.asBool(2), host->quota.pixelsLeft());
    if (!texture)
        return;
    host->quota.addPixels(long(texture->rect.texture.getWidth()) * texture->rect.texture.getHeight());
    host->resources.add(texture);
}

SCRIPT_NATIVE(scriptSetCamera)
{
    Scripting* host = hostOf(script);
    host->cameraX = args.asFloat(0);
    host->cameraY = args.asFloat(1);
    host->cameraZoom = scriptArgOr(args, 2, 1.0f);
}

SCRIPT_NATIVE(scriptEnableControls)
{
    gControlsEnabled = args.asBool(0);
}

SCRIPT_NATIVE(scriptTouch)
{
    Scripting* host = hostOf(script);
    int i = clampIndex(args.asInt(0), 0, Scripting::MAX_SCRIPT_TOUCHES - 1);
    host->touchDown[i] = true;
    host->touchPos[i] = VuVec2(args.asFloat(1), args.asFloat(2));
}

SCRIPT_NATIVE(scriptGetPixelCoord)
{
    float x = args.asFloat(0);
    float y = args.asFloat(1);
    float const w = ScriptQuota::SCREEN_WIDTH;
    float const h = ScriptQuota::SCREEN_HEIGHT;
    ret.addFloat((x / gWorldMaxX + 1.0f) * (w * 0.5f));
    ret.addFloat(h - (y / gWorldMaxY + 1.0f) * (h * 0.5f));
}

SCRIPT_NATIVE(scriptGetButtonPos)
{
    if (!gHud)
        return;
    ret.addFloat(gHud->gaugePos.x);
    ret.addFloat(gHud->gaugePos.y);
}

SCRIPT_NATIVE(scriptGetEmitterPos)
{
    if (!gTruck)
        return;
    ret.addFloat(gTruck->parts[Truck::NOZZLE].pos.x);
    ret.addFloat(gTruck->parts[Truck::NOZZLE].pos.y);
}

SCRIPT_NATIVE(scriptGetEmitterAngle)
{
    if (!gTruck)
        return;
    ret.addFloat(gTruck->parts[Truck::NOZZLE].angle);
}

SCRIPT_NATIVE(scriptGetTouch)
{
    // The index comes straight from the script: outside the device's slots
    // there is no touch.
    int i = args.asInt(0);
    if (i < 0 || i >= Device::MAX_TOUCHES)
    {
        ret.addBool(false);
        ret.addFloat(0.0f);
        ret.addFloat(0.0f);
        return;
    }
    Device::Input const& input = gOriginalDevice.input;
    VuVec2 pos(0.0f, 0.0f);
    if (gViewport)
        pos = toScreen(VuVec2(float(input.touchPos[i][0]), float(input.touchPos[i][1])));
    ret.addBool(input.touchActive[i]);
    ret.addFloat(pos.x);
    ret.addFloat(pos.y);
}

SCRIPT_NATIVE(scriptEndMovie)
{
    gState = STATE_MENU;
}

SCRIPT_NATIVE(scriptEmitFlower)
{
    if (gHud)
        gHud->emitFlower(VuVec2(args.asFloat(0), args.asFloat(1)), VuVec2(args.asFloat(2), args.asFloat(3)));
}

SCRIPT_NATIVE(scriptClearFlowers)
{
    if (gHud)
        gHud->clearFlowers();
}
