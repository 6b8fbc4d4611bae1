/*
 * Turns touch and application life-cycle callbacks into text lines in one shared list, so that a
 * test can compare both their content and their order with expected strings. Touch callbacks go
 * through one formatter that numbers touches as it meets them, while life-cycle callbacks append a
 * fixed word.
 */
#pragma once

#include "platform/linux/UiApplicationDelegate.h"
#include "platform/linux/UiTouch.h"
#include "platform/linux/UiTouchSet.h"
#include "platform/linux/UiView.h"

#include <sstream>
#include <string>
#include <vector>

namespace platformtest
{
// Writes every callback as one line: "began 1@(2,3) 2@(4,5)", "background";
// touches are named by the order in which they were first seen.
class RecordingView : public UiView, public UiApplicationDelegate
{
public:
    void touchesBegan(UiTouchSet const& touches) override { record("began", touches); }
    void touchesMoved(UiTouchSet const& touches) override { record("moved", touches); }
    void touchesEnded(UiTouchSet const& touches) override { record("ended", touches); }
    void touchesCancelled(UiTouchSet const& touches) override { record("cancelled", touches); }

    void willResignActive() override { calls.push_back("resign"); }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    void didBecomeActive() override { calls.push_back("active"); }
    void willTerminate() override { calls.push_back("terminate"); }

    // Clearing this list keeps the touch numbers; assigning a fresh view resets both.
    std::vector<std::string> calls;

private:
    // Matches by address and returns the index plus one: the first touch is stored at index 0 and
    // stays 1 in later callbacks.
    int nameOf(UiTouch const* touch)
    {
        for (size_t i = 0; i < seen.size(); ++i)
        {
            if (seen[i] == touch)
                return (int)i + 1;
        }
        seen.push_back(touch);
        return (int)seen.size();
    }
    void record(char const* what, UiTouchSet const& touches)
    {
        std::ostringstream line;
        line << what;
        for (int i = 0; i < touches.getCount(); ++i)
        {
            UiTouch const* t = touches.get(i);
            // Default stream formatting drops trailing zeros, so 384.0f reads 384.
            line << " " << nameOf(t) << "@(" << t->getX() << "," << t->getY() << ")";
        }
        calls.push_back(line.str());
    }
    // Pointers here are only compared, not dereferenced.
    std::vector<UiTouch const*> seen;
};
} // namespace platformtest
