#pragma once

#include "platform/ios/GameHooks.h"
#include "platform/linux/UiApplicationDelegate.h"

class GlView;

// The application's delegate: starts and stops the GL view's frames as the
// application comes and goes. Each callback prints its name, then "done".
// The view may be missing (no GL context); the callbacks then only print.
class AppDelegate : public UiApplicationDelegate
{
public:
    AppDelegate(GlView* glView, GameHooks const& game);

    bool didFinishLaunching() override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    // Also stops the game's worker threads, so that none still runs while
    // the process takes its objects down.
    void willTerminate() override;

    GlView* getGlView() const { return mGlView; }

private:
    void startAnimation();
    void stopAnimation();

    GlView* mGlView;
    GameHooks mGame;
};
