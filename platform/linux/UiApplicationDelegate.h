#pragma once

// The application's lifecycle callbacks, as a backend delivers them.
class UiApplicationDelegate
{
public:
    virtual ~UiApplicationDelegate() {}

    virtual bool didFinishLaunching() { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
};
