#pragma once

#include "base/VuString.h"

// The game's view of the machine it runs on: a few facts that the platform
// knows (data folder, home folder, language, cores, model, screen class) and
// the touch input block that the platform shell fills before every frame.
// The platform derives from it and answers the queries itself; the base
// answers are those of a bare machine.
class Device
{
public:
    enum
    {
        MAX_TOUCHES = 32
    };

    // Plain data, so that the frame driver can set the real input aside and
    // put it back with a single assignment.
    struct Input
    {
        float accel[3];               // device acceleration as last delivered; unused by the game
        int touchCount;               // valid entries of touchList
        int touchList[MAX_TOUCHES];   // active slots, ascending
        int touchPos[MAX_TOUCHES][2]; // per slot: framebuffer pixels, x right, y down
        int touchDelta[MAX_TOUCHES][2]; // per slot: movement since the previous input pass
        bool touchActive[MAX_TOUCHES];   // slot in use this frame
        bool touchHeld[MAX_TOUCHES];     // finger still down
        bool touchPressed[MAX_TOUCHES];  // began since the last frame
        bool touchReleased[MAX_TOUCHES]; // ended or cancelled since the last frame
        int screenWidth;
        int screenHeight;
    };

    Device();
    virtual ~Device() {}

    // Full path of a data file; the bare machine takes the name as it is.
    virtual VuString getPath(VuString const& name);
    // Writable folder for the progress file, without a trailing "/".
    virtual VuString getHomeDir();
    virtual VuString getLanguage() const;
    virtual void visitUrl(VuString const& url) const;
    virtual int getCpuCount() const;
    virtual VuString getModel() const;
    virtual bool isPhone() const;

    // Hides every touch from this frame's readers. Positions, the slot list,
    // the acceleration and the screen size are left alone.
    void clearInput();

    Input input;
};
