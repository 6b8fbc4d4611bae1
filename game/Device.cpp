/*
 * Gives the base answers that a platform's own class overrides, and keeps the touch block that
 * gameFrame reads and restores.
 */
#include "game/Device.h"

#include "base/VuSystem.h"

#include <cstring>

Device::Device()
{
    memset(&input, 0, sizeof(input));
}

VuString Device::getPath(VuString const& name)
{
    return name;
}

VuString Device::getHomeDir()
{
    return VuSystem::getHomeDir();
}

VuString Device::getLanguage() const
{
    return VuString("en");
}

void Device::visitUrl(VuString const& url) const
{
    VuSystem::openUrl(url);
}

int Device::getCpuCount() const
{
    return 1;
}

VuString Device::getModel() const
{
    return VuString("");
}

bool Device::isPhone() const
{
    return false;
}

void Device::clearInput()
{
    // Every slot is cleared, listed or not, since a reader may test the flags without going
    // through touchList.
    for (int i = 0; i < MAX_TOUCHES; ++i)
    {
        input.touchActive[i] = false;
        input.touchHeld[i] = false;
        input.touchPressed[i] = false;
        input.touchReleased[i] = false;
    }
    input.touchCount = 0;
}
