#include "platform/linux/HeadlessScript.h"
#include "platform/linux/UiView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
class NoView : public UiView
{
public:
    void touchesBegan(UiTouchSet const&) override {}
    void touchesMoved(UiTouchSet const&) override {}
    void touchesEnded(UiTouchSet const&) override {}
    void touchesCancelled(UiTouchSet const&) override {}
};

// A script of taps whose frames run backwards through the file, the worst
// order for a reader that keeps its events sorted as it goes.
std::string backwardScript(int taps)
{
    std::string text;
    char line[64];
    for (int i = taps - 1; i >= 0; --i)
    {
        snprintf(line, sizeof(line), "%d down 1 100 200\n%d up 1 100 200\n", 2 * i, 2 * i + 1);
        text += line;
    }
    return text;
}

// Reading the script, then playing every frame of it: the figure is the
// whole run's cost for the script's size in bytes.
void loadAndPlay(benchmark::State& state)
{
    std::string text = backwardScript(int(state.range(0)));
    NoView view;
    for (auto _ : state)
    {
        HeadlessScript script;
        script.loadText(text.c_str());
        int last = script.getLastFrame();
        for (int frame = 0; frame <= last; ++frame)
            script.deliver(frame, view, nullptr);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["bytes"] = double(text.size());
}
} // namespace

BENCHMARK(loadAndPlay)->Arg(1 << 15)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
