#include "script/VuScript.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptRet.h"

#include <lua5.1/lua.hpp>

#include <cstdio>

struct VuScriptImpl
{
    lua_State* mState;
};

namespace
{
    // Lua calls this only for an error outside any protected call; every
    // entry below is protected, so it is never reached in practice.
    int luaPanic(lua_State*)
    {
        return 0;
    }

    int scriptProxy(lua_State* L)
    {
        VuScriptFunction function =
            reinterpret_cast<VuScriptFunction>(const_cast<void*>(lua_topointer(L, lua_upvalueindex(1))));
        VuScript* script = static_cast<VuScript*>(const_cast<void*>(lua_topointer(L, lua_upvalueindex(2))));
        VuScriptArgs args(L, lua_gettop(L));
        VuScriptRet ret(L, 0);
        function(script, args, ret);
        return ret.getCount();
    }

    // The error object on top of the stack as text. Lua lets a script raise
    // any value, so non-strings get a readable stand-in.
    VuString errorText(lua_State* L)
    {
        int type = lua_type(L, -1);
        if (type == LUA_TSTRING)
            return VuString(lua_tostring(L, -1));
        if (type == LUA_TNUMBER)
        {
            char text[64];
            snprintf(text, sizeof(text), "%.14g", double(lua_tonumber(L, -1)));
            return VuString(text);
        }
        return VuString("(error object is a ") + lua_typename(L, type) + " value)";
    }

    // Prints the error object on top of the stack and pops it.
    void printError(lua_State* L)
    {
        VuScript::print(errorText(L).getCString());
        lua_pop(L, 1);
    }

    int openLibraries(lua_State* L)
    {
        luaL_openlibs(L);
        return 0;
    }

    // The bodies below run under lua_cpcall: a metamethod on the globals
    // table that raises, or running out of memory, becomes an error code
    // instead of a panic that would end the process.

    struct Lookup
    {
        char const* name;
        bool isFunction;
    };

    int lookupFunction(lua_State* L)
    {
        Lookup* lookup = static_cast<Lookup*>(lua_touserdata(L, 1));
        lua_getfield(L, LUA_GLOBALSINDEX, lookup->name);
        lookup->isFunction = lua_type(L, -1) == LUA_TFUNCTION;
        return 0;
    }

    int lookupAndCall(lua_State* L)
    {
        Lookup* lookup = static_cast<Lookup*>(lua_touserdata(L, 1));
        lua_getfield(L, LUA_GLOBALSINDEX, lookup->name);
        lookup->isFunction = lua_type(L, -1) == LUA_TFUNCTION;
        if (lookup->isFunction)
            lua_call(L, 0, 0);
        return 0;
    }

    struct Store
    {
        char const* name;
        float value;
        VuScriptFunction function;
        VuScript* script;
    };

    // Stores are raw: the engine's own globals go in whatever rules a
    // script set up for its globals table.
    int storeFloat(lua_State* L)
    {
        Store* store = static_cast<Store*>(lua_touserdata(L, 1));
        lua_pushstring(L, store->name);
        lua_pushnumber(L, lua_Number(store->value));
        lua_rawset(L, LUA_GLOBALSINDEX);
        return 0;
    }

    int storeFunction(lua_State* L)
    {
        Store* store = static_cast<Store*>(lua_touserdata(L, 1));
        lua_pushstring(L, store->name);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(store->function));
        lua_pushlightuserdata(L, store->script);
        lua_pushcclosure(L, scriptProxy, 2);
        lua_rawset(L, LUA_GLOBALSINDEX);
        return 0;
    }
}

VuScript::VuScript() : userData(nullptr)
{
    mImpl = new (VU_MEM_DEFAULT) VuScriptImpl;
    mImpl->mState = nullptr;
}

VuScript::~VuScript()
{
    if (mImpl->mState)
        lua_close(mImpl->mState);
    VuFree(mImpl);
}

lua_State* VuScript::getState() const
{
    return mImpl->mState;
}

bool VuScript::init()
{
    if (mImpl->mState)
    {
        lua_close(mImpl->mState);
        mImpl->mState = nullptr;
    }

    lua_State* L = lua_newstate(luaVuFRealloc, nullptr);
    if (!L)
        return false;
    lua_atpanic(L, luaPanic);
    if (lua_cpcall(L, openLibraries, nullptr) != 0)
    {
        printError(L);
        lua_close(L);
        return false;
    }
    mImpl->mState = L;
    return true;
}

bool VuScript::load(VuString const& name, void const* data, int size)
{
    lua_State* L = mImpl->mState;
    if (!L || size < 0 || (size > 0 && !data))
        return false;
    if (luaL_loadbuffer(L, static_cast<char const*>(data), size_t(size), name.getCString()) != 0 ||
        lua_pcall(L, 0, 0, 0) != 0)
    {
        printError(L);
        return false;
    }
    return true;
}

bool VuScript::load(VuString const& name, VuInputStream& stream, int size)
{
    if (!mImpl->mState || size < 0)
        return false;
    void* block = VuAlloc(size > 0 ? (unsigned long)size : 1, nullptr);
    if (!block)
        return false;
    bool result = false;
    if (size == 0 || stream.readBuffer(block, (unsigned long)size))
        result = load(name, block, size);
    else
        print((VuString("Could not read script text: ") + name).getCString());
    VuFree(block);
    return result;
}

bool VuScript::execute(VuString const& text)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return false;
    int top = lua_gettop(L);
    if (luaL_loadstring(L, text.getCString()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
    {
        printError(L);
        return false;
    }
    // Statements leave nothing; anything a chunk returns is dropped.
    lua_settop(L, top);
    return true;
}

void VuScript::registerFunction(VuString const& name, VuScriptFunction function)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return;
    Store store = {name.getCString(), 0.0f, function, this};
    if (lua_cpcall(L, storeFunction, &store) != 0)
        printError(L);
}

bool VuScript::hasFunction(VuString const& name)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return false;
    Lookup lookup = {name.getCString(), false};
    if (lua_cpcall(L, lookupFunction, &lookup) != 0)
    {
        lua_pop(L, 1);
        return false;
    }
    return lookup.isFunction;
}

bool VuScript::call(VuString const& name)
{
    VuString error;
    return call(name, error);
}

bool VuScript::call(VuString const& name, VuString& error)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return false;
    Lookup lookup = {name.getCString(), false};
    int result = lua_cpcall(L, lookupAndCall, &lookup);
    if (!lookup.isFunction)
    {
        lua_settop(L, 0);
        return false;
    }
    if (result != 0)
    {
        error = errorText(L);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void VuScript::setGlobalFloat(VuString const& name, float value)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return;
    Store store = {name.getCString(), value, nullptr, this};
    if (lua_cpcall(L, storeFloat, &store) != 0)
        printError(L);
}

void VuScript::print(char const* text)
{
    if (VuDebugStream* s = VuDebug::getPrintStream())
        s->print((VuString(text) + "\n").getCString());
}
