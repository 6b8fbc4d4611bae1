/*
 * Answers queries about the machine with constants: one CPU, zero for the time and the process id,
 * empty strings for the rest; opening a URL does nothing.
 */
#include "base/VuSystem.h"

int VuSystem::getCpuCount()
{
    return 1;
}

VuString VuSystem::getArchitecture()
{
    return VuString();
}

long long VuSystem::getCurrentDateTime()
{
    return 0;
}

int VuSystem::getProcessId()
{
    return 0;
}

VuString VuSystem::getUserName()
{
    return VuString();
}

VuString VuSystem::getComputerName()
{
    return VuString();
}

VuString VuSystem::getHomeDir()
{
    return VuString();
}

VuString VuSystem::getExecutablePath()
{
    return VuString();
}

void VuSystem::openUrl(VuString const&)
{
}
