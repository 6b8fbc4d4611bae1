// Placeholder until the script host lands: no script ever runs.
#include "game/Scripting.h"

// Keeps a fixed set of touch slots that start released at the origin and age by one frame per
// tick.
Scripting::Scripting()
    : loaded(false), renderer(nullptr), cameraX(0.0f), cameraY(0.0f), cameraZoom(1.0f)
{
    for (int i = 0; i < MAX_SCRIPT_TOUCHES; i++)
    {
        touchDown[i] = false;
        touchWasDown[i] = false;
        touchPos[i] = VuVec2(0.0f, 0.0f);
    }
}
Scripting::~Scripting() {}
bool Scripting::load(VuString const&) { return true; }
void Scripting::unload() {}
void Scripting::tick()
{
    for (int i = 0; i < MAX_SCRIPT_TOUCHES; i++)
    {
        // Copied before the clear, or the press would be lost: a touch set once is only "was down"
        // after one tick and gone after two.
        touchWasDown[i] = touchDown[i];
        touchDown[i] = false;
    }
}
void Scripting::drawFirst(VuRenderer*) {}
void Scripting::draw(VuRenderer*) {}
void Scripting::drawOnTop(VuRenderer*) {}
