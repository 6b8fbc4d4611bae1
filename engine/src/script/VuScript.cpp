#include "script/VuScript.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptLibraries.h"
#include "script/VuScriptRet.h"

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>
#include <ctime>

struct VuScriptImpl
{
    lua_State* mState;
    unsigned long mMemoryUsed;
    long mInstructionsLeft;
    bool mRanOut;
    bool mStarved; // an allocation was refused since the last entry
    double mDeadline; // of the thread's processor time, in seconds
    double mTimeFence; // processor seconds an entry may take at most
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

    // One instruction of OP_CONCAT or a call of string.rep can build a string
    // of megabytes: every this many bytes a script allocates count as one
    // instruction of its budget.
    const unsigned long BYTES_PER_INSTRUCTION = 64;

    // The state's allocator, with the impl as its user data: the counted
    // allocator, refusing growth past the memory budget. Lua turns a refusal
    // into a "not enough memory" error of the running call.
    void* budgetedRealloc(void* ud, void* block, size_t oldSize, size_t newSize)
    {
        VuScriptImpl* impl = static_cast<VuScriptImpl*>(ud);
        unsigned long held = block ? (unsigned long)oldSize : 0;
        if (newSize > held)
            impl->mInstructionsLeft -= long((newSize - held) / BYTES_PER_INSTRUCTION);
        if (newSize > held && impl->mMemoryUsed - held + newSize > (unsigned long)VuScript::MEMORY_BUDGET)
        {
            impl->mStarved = true;
            return nullptr;
        }
        void* result = luaVuFRealloc(nullptr, block, held, (unsigned long)newSize);
        if (result || newSize == 0)
            impl->mMemoryUsed = impl->mMemoryUsed - held + (unsigned long)newSize;
        return result;
    }

    // Every this many instructions the running thread reports to the hook.
    const int HOOK_STEP = 1000;

    // The instruction count is the budget; this is a last fence for the few
    // instructions whose work no count sees (comparing two long strings
    // walks both), so that no entry holds the frame for longer. It counts
    // the thread's own processor time, which a busy machine does not
    // stretch.
    const double TIME_FENCE = 1.0;

    double threadSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    // Coroutines inherit the hook, so every thread of the state counts into
    // the one budget of the running entry. Once it is spent the thread is
    // stopped at every instruction, so that a script catching the error with
    // pcall runs no further.
    void budgetHook(lua_State* L, lua_Debug*)
    {
        void* ud = nullptr;
        lua_getallocf(L, &ud);
        VuScriptImpl* impl = static_cast<VuScriptImpl*>(ud);
        impl->mInstructionsLeft -= lua_gethookcount(L);
        bool late = threadSeconds() > impl->mDeadline;
        if (impl->mInstructionsLeft > 0 && !late)
            return;
        impl->mRanOut = true;
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
        if (late)
            luaL_error(L, "script ran for over %d ms", int(impl->mTimeFence * 1000.0));
        luaL_error(L, "instruction budget of %d spent", int(VuScript::INSTRUCTION_BUDGET));
    }

    // A fresh budget for an entry into script code. Lua 5.1 collects only
    // when its own threshold is passed, which a script may set past the
    // memory budget: after a refusal the garbage goes first, so that a
    // script whose live data fits runs on.
    void arm(VuScriptImpl* impl)
    {
        if (impl->mStarved)
        {
            impl->mStarved = false;
            lua_gc(impl->mState, LUA_GCCOLLECT, 0);
        }
        impl->mInstructionsLeft = VuScript::INSTRUCTION_BUDGET;
        impl->mRanOut = false;
        impl->mDeadline = threadSeconds() + impl->mTimeFence;
        lua_sethook(impl->mState, budgetHook, LUA_MASKCOUNT, HOOK_STEP);
    }

    // Lua 5.1 takes any chunk whose first byte is the signature's as
    // bytecode, which it does not verify: such a chunk could corrupt memory.
    bool isText(char const* data, size_t size)
    {
        return size == 0 || data[0] != LUA_SIGNATURE[0];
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
    mImpl->mMemoryUsed = 0;
    mImpl->mInstructionsLeft = 0;
    mImpl->mRanOut = false;
    mImpl->mStarved = false;
    mImpl->mDeadline = 0.0;
    mImpl->mTimeFence = TIME_FENCE;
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

    mImpl->mMemoryUsed = 0;
    mImpl->mStarved = false;
    lua_State* L = lua_newstate(budgetedRealloc, mImpl);
    if (!L)
        return false;
    lua_atpanic(L, luaPanic);
    mImpl->mState = L;
    arm(mImpl);
    if (lua_cpcall(L, VuScriptOpenLibraries, nullptr) != 0)
    {
        printError(L);
        lua_close(L);
        mImpl->mState = nullptr;
        return false;
    }
    return true;
}

bool VuScript::load(VuString const& name, void const* data, int size)
{
    lua_State* L = mImpl->mState;
    if (!L || size < 0 || (size > 0 && !data))
        return false;
    if (!isText(static_cast<char const*>(data), size_t(size)))
    {
        VuString line("Precompiled script refused, scripts load as text only");
        if (name.getLength() > 0)
            line = line + ": " + name;
        print(line.getCString());
        return false;
    }
    arm(mImpl);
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
    char const* chunk = text.getCString();
    if (!isText(chunk, strlen(chunk)))
    {
        print("Precompiled statement refused, scripts run as text only");
        return false;
    }
    int top = lua_gettop(L);
    arm(mImpl);
    if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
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
    arm(mImpl);
    if (lua_cpcall(L, storeFunction, &store) != 0)
        printError(L);
}

bool VuScript::hasFunction(VuString const& name)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return false;
    Lookup lookup = {name.getCString(), false};
    arm(mImpl);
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
    arm(mImpl);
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
    arm(mImpl);
    if (lua_cpcall(L, storeFloat, &store) != 0)
        printError(L);
}

void VuScript::setTimeFence(double seconds)
{
    mImpl->mTimeFence = seconds;
}

bool VuScript::ranOutOfInstructions() const
{
    return mImpl->mRanOut;
}

long VuScript::getInstructionsUsed() const
{
    return long(INSTRUCTION_BUDGET) - mImpl->mInstructionsLeft;
}

void VuScript::print(char const* text)
{
    if (VuDebugStream* s = VuDebug::getPrintStream())
        s->print((VuString(text) + "\n").getCString());
}
