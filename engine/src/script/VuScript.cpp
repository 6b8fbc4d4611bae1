#include "script/VuScript.h"

#include "base/VuDebug.h"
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
    lua_State* mState = nullptr;
    VuScriptBudget mBudget;
};

namespace
{
    // Lua calls this only for an error outside any protected call; every
    // entry below is protected, so it is never reached in practice.
    int luaPanic(lua_State*)
    {
        return 0;
    }

    // The native behind a registered name: charged before it runs, so that
    // the budget's error is never raised through the native's own frames,
    // and given room past the memory cap while it reads its arguments.
    int scriptProxy(lua_State* L)
    {
        VuScriptFunction function =
            reinterpret_cast<VuScriptFunction>(const_cast<void*>(lua_topointer(L, lua_upvalueindex(1))));
        VuScript* script = static_cast<VuScript*>(const_cast<void*>(lua_topointer(L, lua_upvalueindex(2))));
        VuScriptBudget* budget = VuScriptBudget::of(L);
        budget->admit(L);
        int count = lua_gettop(L);
        double cost = lua_tonumber(L, lua_upvalueindex(3));
        for (int i = 1; i <= count; i++)
        {
            if (lua_type(L, i) == LUA_TSTRING)
                cost += double(lua_objlen(L, i)) / VuScriptBudget::BYTES_PER_UNIT;
        }
        budget->charge(L, cost, "native call");
        int results = 0;
        {
            VuScriptArgs args(L, count);
            VuScriptRet ret(L, 0);
            budget->enterNative();
            function(script, args, ret);
            budget->leaveNative();
            results = ret.getCount();
        }
        budget->settle(L);
        return results;
    }

    // The error object on top of the stack as text. Lua lets a script raise
    // any value, so non-strings get a readable stand-in. A string is copied
    // no further than the log would write of it (a byte past, so that the
    // log marks the line as cut): a script's error may be megabytes long.
    VuString errorText(lua_State* L)
    {
        int type = lua_type(L, -1);
        if (type == LUA_TSTRING)
        {
            size_t length = 0;
            char const* message = lua_tolstring(L, -1, &length);
            char text[VuScriptLog::LINE + 2];
            length = length < size_t(VuScriptLog::LINE) + 1 ? length : size_t(VuScriptLog::LINE) + 1;
            memcpy(text, message, length);
            text[length] = 0;
            return VuString(text);
        }
        if (type == LUA_TNUMBER)
        {
            char text[64];
            snprintf(text, sizeof(text), "%.14g", double(lua_tonumber(L, -1)));
            return VuString(text);
        }
        return VuString("(error object is a ") + lua_typename(L, type) + " value)";
    }

    // Logs the error object on top of the stack within the script's log
    // budget, on the error stream, and pops it.
    void logError(VuScriptImpl* impl)
    {
        impl->mBudget.output.writeError(errorText(impl->mState));
        lua_pop(impl->mState, 1);
    }

    int collectGarbage(lua_State* L)
    {
        lua_gc(L, LUA_GCCOLLECT, 0);
        return 0;
    }

    // Lua 5.1 collects only when its own threshold is passed, which a
    // script may set past the memory cap: after a refusal the garbage goes,
    // so that a script whose live data fits runs on. It goes before the
    // entry that was refused ends, on that entry's units, fence and share
    // of the frame: an entry of the host's that came next (a store) would
    // otherwise collect the whole state outside every measure, frame after
    // frame. The collection is protected, with a native's room past the
    // cap: shrinking the string table may be refused, and Lua ends the
    // process for an error outside any protected call.
    void collectAfterRefusal(VuScriptImpl* impl)
    {
        VuScriptBudget& budget = impl->mBudget;
        if (!budget.starved() || !impl->mState)
            return;
        budget.payCollection(budget.collectionCost());
        budget.enterNative();
        if (lua_cpcall(impl->mState, collectGarbage, nullptr) != 0)
            lua_pop(impl->mState, 1);
        budget.leaveNative();
        budget.clearStarved();
    }

    // An entry into script code: its budget from construction; at the end
    // what it was refused is collected and its time counted into the
    // fence's window and the state's.
    struct Entry
    {
        explicit Entry(VuScriptImpl* impl) : mImpl(impl) { impl->mBudget.arm(impl->mState); }
        ~Entry()
        {
            collectAfterRefusal(mImpl);
            mImpl->mBudget.finish();
        }
        Entry(Entry const&) = delete;
        Entry& operator=(Entry const&) = delete;
        VuScriptImpl* mImpl;
    };

    // Lua 5.1 takes any chunk whose first byte is the signature's as
    // bytecode, which it does not verify: such a chunk could corrupt memory.
    bool isText(char const* data, size_t size)
    {
        return size == 0 || data[0] != LUA_SIGNATURE[0];
    }

    // The compiler runs no instruction and calls no guard, and its work
    // grows faster than its text along several routes (a chain of "or"
    // patches a longer jump list at each term, a name is looked for
    // through every enclosing scope, constants of one hash share a chain):
    // it is handed the text a piece at a time, and each piece is admitted
    // by the budget as a call is, so that the fence holds the compile
    // whatever construct the text is made of.
    struct ChunkText
    {
        char const* next;
        size_t left;
    };

    char const* readChunkPiece(lua_State* L, void* data, size_t* size)
    {
        ChunkText* text = static_cast<ChunkText*>(data);
        VuScriptBudget::of(L)->admitCompile(L);
        *size = text->left < size_t(VuScriptBudget::COMPILE_PIECE) ? text->left : size_t(VuScriptBudget::COMPILE_PIECE);
        char const* piece = text->next;
        text->next += *size;
        text->left -= *size;
        return *size > 0 ? piece : nullptr;
    }

    // luaL_loadbuffer, within the running entry's fence and units.
    int compileChunk(lua_State* L, char const* data, size_t size, char const* name)
    {
        ChunkText text = {data, size};
        return lua_load(L, readChunkPiece, &text, name);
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
        int cost;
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
        lua_pushnumber(L, lua_Number(store->cost));
        lua_pushcclosure(L, scriptProxy, 3);
        lua_rawset(L, LUA_GLOBALSINDEX);
        return 0;
    }
}

VuScript::VuScript() : userData(nullptr)
{
    mImpl = new (VU_MEM_DEFAULT) VuScriptImpl;
}

VuScript::~VuScript()
{
    if (mImpl->mState)
        lua_close(mImpl->mState);
    VU_DELETE(mImpl);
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

    VuScriptBudget& budget = mImpl->mBudget;
    budget.forgetMemory();
    budget.output.reset(VuString(""));
    lua_State* L = lua_newstate(VuScriptBudget::allocate, &budget);
    if (!L)
        return false;
    lua_atpanic(L, luaPanic);
    mImpl->mState = L;
    Entry entry(mImpl);
    if (lua_cpcall(L, VuScriptOpenLibraries, nullptr) != 0)
    {
        logError(mImpl);
        lua_close(L);
        mImpl->mState = nullptr;
        return false;
    }
    return true;
}

bool VuScript::load(VuString const& name, void const* data, int size)
{
    return loadChunk(name, data, size, nullptr);
}

bool VuScript::load(VuString const& name, void const* data, int size, VuString& error)
{
    return loadChunk(name, data, size, &error);
}

bool VuScript::loadChunk(VuString const& name, void const* data, int size, VuString* error)
{
    lua_State* L = mImpl->mState;
    if (!L || size < 0 || (size > 0 && !data))
        return false;
    if (!isText(static_cast<char const*>(data), size_t(size)))
    {
        VuString line("Precompiled script refused, scripts load as text only");
        if (error)
            *error = "precompiled, and scripts load as text only";
        else
        {
            if (name.getLength() > 0)
                line = line + ": " + name;
            log(line);
        }
        return false;
    }
    if (name.getLength() > 0)
        setLogName(name);
    Entry entry(mImpl);
    if (compileChunk(L, static_cast<char const*>(data), size_t(size), name.getCString()) != 0 ||
        lua_pcall(L, 0, 0, 0) != 0)
    {
        if (!error)
        {
            logError(mImpl);
            return false;
        }
        *error = errorText(L);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool VuScript::load(VuString const& name, VuInputStream& stream, int size)
{
    return loadStream(name, stream, size, nullptr);
}

bool VuScript::load(VuString const& name, VuInputStream& stream, int size, VuString& error)
{
    return loadStream(name, stream, size, &error);
}

bool VuScript::loadStream(VuString const& name, VuInputStream& stream, int size, VuString* error)
{
    if (!mImpl->mState || size < 0)
        return false;
    void* block = VuAlloc(size > 0 ? (unsigned long)size : 1, nullptr);
    if (!block)
    {
        if (error)
            *error = "no memory for its text";
        return false;
    }
    bool result = false;
    if (size == 0 || stream.readBuffer(block, (unsigned long)size))
        result = loadChunk(name, block, size, error);
    else if (error)
        *error = "its text could not be read";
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
    Entry entry(mImpl);
    if (compileChunk(L, chunk, strlen(chunk), chunk) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
    {
        logError(mImpl);
        return false;
    }
    // Statements leave nothing; anything a chunk returns is dropped.
    lua_settop(L, top);
    return true;
}

void VuScript::registerFunction(VuString const& name, VuScriptFunction function, int cost)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return;
    Store store = {name.getCString(), 0.0f, function, this, cost};
    Entry entry(mImpl);
    if (lua_cpcall(L, storeFunction, &store) != 0)
        logError(mImpl);
}

bool VuScript::hasFunction(VuString const& name)
{
    lua_State* L = mImpl->mState;
    if (!L)
        return false;
    Lookup lookup = {name.getCString(), false};
    Entry entry(mImpl);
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
    Entry entry(mImpl);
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
    Store store = {name.getCString(), value, nullptr, this, 0};
    Entry entry(mImpl);
    if (lua_cpcall(L, storeFloat, &store) != 0)
        logError(mImpl);
}

void VuScript::setTimeFence(double seconds)
{
    mImpl->mBudget.setTimeFence(seconds);
}

void VuScript::setClock(VuScriptClock clock)
{
    mImpl->mBudget.setClock(clock);
}

void VuScript::startFenceWindow()
{
    mImpl->mBudget.startFenceWindow();
}

void VuScript::setMemoryCap(unsigned long bytes)
{
    mImpl->mBudget.setMemoryCap(bytes);
}

bool VuScript::ranOutOfInstructions() const
{
    return mImpl->mBudget.ranOut();
}

long VuScript::getInstructionsUsed() const
{
    return mImpl->mBudget.used();
}

double VuScript::getStateSeconds() const
{
    return mImpl->mBudget.stateSeconds();
}

void VuScript::log(VuString const& line)
{
    mImpl->mBudget.output.writeError(line);
}

void VuScript::setLogName(VuString const& name)
{
    mImpl->mBudget.output.setName(name);
}

bool VuScript::spend(double cost)
{
    return mImpl->mBudget.spend(cost);
}

void VuScript::print(char const* text)
{
    VuDebug::printLine(text);
}
