/*
 * Turns the application's lifecycle callbacks into starts and stops of the view's animation.
 * Repeated calls are expected, such as a launch followed by becoming active, and they do no harm
 * because GlView ignores a start while animating and a stop while idle.
 */
#include "platform/ios/AppDelegate.h"

#include "platform/ios/GlView.h"
#include "platform/linux/UiApplication.h"

#include <cstdio>

namespace
{
// Landscape right: the home button on the right.
int const LANDSCAPE_RIGHT = 3;
} // namespace

AppDelegate::AppDelegate(GlView* glView, GameHooks const& game) : mGlView(glView), mGame(game)
{
}

void AppDelegate::startAnimation()
{
    if (mGlView)
        mGlView->startAnimation();
}

void AppDelegate::stopAnimation()
{
    if (mGlView)
        mGlView->stopAnimation();
}

bool AppDelegate::didFinishLaunching()
{
    puts("didFinishLaunchingWithOptions");
    startAnimation();
    UiApplication::setStatusBarOrientation(LANDSCAPE_RIGHT, false);
    puts("done");
    return true;
}

void AppDelegate::willResignActive()
{
    puts("applicationWillResignActive");
    stopAnimation();
    puts("done");
}

void AppDelegate::didEnterBackground()
{
    puts("applicationDidEnterBackground");
    stopAnimation();
    puts("done");
}

void AppDelegate::willEnterForeground()
{
    puts("applicationWillEnterForeground");
    startAnimation();
    puts("done");
}

void AppDelegate::didBecomeActive()
{
    puts("applicationDidBecomeActive");
    startAnimation();
    puts("done");
}

void AppDelegate::willTerminate()
{
    puts("applicationWillTerminate");
    // The frames stop before the game does, so the run loop steps no frame on a game whose workers
    // have ended.
    stopAnimation();
    if (mGame.stop)
        mGame.stop();
    puts("done");
    // Writes out the buffered lines now instead of relying on a normal exit to do it.
    fflush(stdout);
}
