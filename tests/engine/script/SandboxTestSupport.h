#pragma once

// A fresh sandboxed state for the engine's script tests, with every line the
// engine prints on its behalf captured.

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "script/VuScript.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandboxtest
{
class CaptureStream : public VuDebugStream
{
public:
    void print(char const* text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// The clock the fence reads in these tests: it stands still unless a test
// moves it, or moves by step at each reading, so that what the fence
// decides never depends on how fast the machine is.
struct FakeClock
{
    static inline double now = 0.0;
    static inline double step = 0.0;
    static inline int readings = 0;
    static double read()
    {
        readings++;
        double t = now;
        now += step;
        return t;
    }
    static void reset()
    {
        now = 1000.0;
        step = 0.0;
        readings = 0;
    }
};

class Sandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VuDebug::setPrintStream(&capture);
        FakeClock::reset();
        script.setClock(FakeClock::read);
        ASSERT_TRUE(script.init());
    }
    void TearDown() override { VuDebug::setPrintStream(nullptr); }

    bool load(char const* name, std::string const& text) { return script.load(name, text.data(), int(text.size())); }
    bool run(char const* text) { return script.execute(text); }
    bool run(std::string const& text) { return script.execute(text.c_str()); }

    // A global number of the state.
    double number(char const* name)
    {
        lua_State* L = script.getState();
        lua_getglobal(L, name);
        double n = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return n;
    }

    // Everything captured, for failure messages.
    std::string all() const
    {
        std::string text;
        for (std::string const& line : capture.lines)
            text += line;
        return text;
    }

    CaptureStream capture;
    VuScript script;
};
} // namespace sandboxtest
