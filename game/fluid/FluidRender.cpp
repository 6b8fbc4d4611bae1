#include "game/fluid/Fluid.h"

void Fluid::render(VuRenderer* /*renderer*/)
{
}

void Fluid::renderBubbles(VuRenderer* /*renderer*/)
{
}
