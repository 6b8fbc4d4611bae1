#include "platform/linux/SdlWindowBackend.h"

#include "platform/linux/ProgramGame.h"

#include "platform/ios/AppDelegate.h"
#include "platform/ios/ContentScale.h"
#include "platform/ios/Es2Renderer.h"
#include "platform/ios/GlView.h"
#include "platform/linux/NsRunLoop.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/ProgramSetup.h"
#include "platform/linux/SdlEaglContext.h"
#include "platform/linux/SdlInputMapper.h"
#include "platform/linux/UiApplication.h"
#include "platform/linux/UiScreen.h"

#include "base/VuString.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <cstdio>

namespace
{
double const REFRESH_SECONDS = 1.0 / 60.0;
char const* const MOUSE_HINT = "Dribbo - the mouse is your finger; hold the right button to spray while the left aims";

// Where the view is kept to the end of the process (below). Nothing reads
// it, so without volatile an optimising build drops the store, and the leak
// check, finding the view nowhere, counts it as lost.
GlView* volatile sView = nullptr;

// The sound stops while the window is minimised, as the device's does in
// the background.
void pauseSound(bool pause)
{
    ALCdevice* device = gSnd ? gSnd->audio.getDevice() : nullptr;
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device"))
        return;
    char const* name = pause ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    if (LPALCDEVICEPAUSESOFT call = (LPALCDEVICEPAUSESOFT)alcGetProcAddress(device, name))
        call(device);
}

void updateGeometry(SDL_Window* window, SdlInputMapper& mapper)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    mapper.setGeometry(width, height, UiScreen::getModeWidth(), UiScreen::getModeHeight(), gContentScale);
}

// SDL's video drivers that draw nowhere: every other one shows its windows
// on a screen (X11, Wayland, the console's KMS).
char const* const INVISIBLE_DRIVERS[] = {"offscreen", "dummy", "evdev"};

bool showsWindows(char const* driver)
{
    if (!driver)
        return false;
    for (char const* invisible : INVISIBLE_DRIVERS)
    {
        if (SDL_strcasecmp(driver, invisible) == 0)
            return false;
    }
    return true;
}

void reportNoDisplay(char const* why)
{
    reportProgramError((VuString("no display to open a window on (") + why +
                        "); dribbo --headless --out DIR renders the frames as PNG instead")
                           .getCString());
}

// Waits for the next 1/60 s mark so the game never runs faster than the
// device's display.
void pace(Uint64& deadline)
{
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 step = (Uint64)(frequency * REFRESH_SECONDS);
    Uint64 now = SDL_GetPerformanceCounter();
    deadline += step;
    if (deadline + 4 * step < now)
        deadline = now; // far behind (a slow machine): no burst to catch up
    while (now < deadline)
    {
        Uint32 ms = (Uint32)((deadline - now) * 1000 / frequency);
        SDL_Delay(ms > 0 ? ms : 1);
        now = SDL_GetPerformanceCounter();
    }
}
} // namespace

int SdlWindowBackend::run(ProgramOptions const& options, GameHooks const& game)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        reportNoDisplay(SDL_GetError());
        return 1;
    }
    // With no display server to reach, SDL settles for a driver that draws
    // nowhere: the game would run unseen until killed. SDL stays up, as at
    // the end of a run, until the process ends.
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!showsWindows(driver))
    {
        reportNoDisplay((VuString("SDL found only its \"") + (driver ? driver : "") + "\" video driver").getCString());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Clicks are touches; no mouse echo of fingers is wanted either way.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    // Landscape: the portrait screen on its side, in points.
    float scale = contentScaleForScreen(UiScreen::getModeWidth());
    int width = (int)(UiScreen::getModeHeight() / scale);
    int height = (int)(UiScreen::getModeWidth() / scale);
    // A mouse player would not guess the second finger: the title says it.
    SDL_Window* window = SDL_CreateWindow(MOUSE_HINT, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window)
    {
        reportProgramError((VuString("cannot open a window (") + SDL_GetError() + ")").getCString());
        SDL_Quit();
        return 1;
    }

    UiApplication::setUrlMode(UiApplication::URL_OPEN);
    SdlEaglContext::setWindow(window);
    EaglContext::setMaker(SdlEaglContext::make);
    GlView* view = GlView::create(game);
    AppDelegate delegate(view, game);
    if (!view)
    {
        reportProgramError("no OpenGL ES 2.0 context for the window");
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    VuString broken;
    if (!checkProgramShaders(broken))
    {
        reportProgramError(broken.getCString());
        sView = view; // kept to the end of the process, as below
        return 1;
    }
    SdlInputMapper mapper;
    updateGeometry(window, mapper);
    printf("%s\n", MOUSE_HINT);
    fflush(stdout);

    delegate.didFinishLaunching();
    int tick = 0;
    view->layoutSubviews();

    bool quit = false;
    bool minimised = false;
    bool stopped = false;
    Uint64 deadline = SDL_GetPerformanceCounter();
    while (!quit)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT)
                quit = true;
            else if (event.type == SDL_WINDOWEVENT)
            {
                switch (event.window.event)
                {
                case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    mapper.cancelAll(*view);
                    delegate.willResignActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!stopped)
                        delegate.didBecomeActive();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    delegate.didEnterBackground();
                    pauseSound(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (minimised)
                    {
                        minimised = false;
                        pauseSound(false);
                        if (!stopped)
                            delegate.willEnterForeground();
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateGeometry(window, mapper);
                    if (!stopped)
                        view->layoutSubviews();
                    break;
                default: break;
                }
            }
            else
                mapper.handleEvent(event, *view, Es2Renderer::keyInput());
        }
        // A trace that can no longer be written ends the run (the trace said
        // why): what it records would be a lie from here on.
        if (quit || ProgramGame::outputFailed())
            break;
        ++tick;
        // --frames: the game stops there and the window keeps its last frame.
        if (options.frames >= 0 && tick >= options.frames && !stopped)
        {
            stopped = true;
            view->stopAnimation();
        }
        NsRunLoop::current().refresh(REFRESH_SECONDS);
        pace(deadline);
    }

    delegate.willTerminate();
    // The view, the window and SDL stay until the process ends, as on the
    // device: taking them down would unload the GL driver and the X11
    // libraries, whose blocks the sanitizers would then count as leaks.
    sView = view;
    return 0;
}
