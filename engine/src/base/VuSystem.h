#pragma once

#include "base/VuString.h"

// Facts about the machine. On this platform they are fixed answers; the
// device object asks the platform itself for what the game really needs.
class VuSystem
{
public:
    static int getCpuCount();
    static VuString getArchitecture();
    static long long getCurrentDateTime();
    static int getProcessId();
    static VuString getUserName();
    static VuString getComputerName();
    static VuString getHomeDir();
    static VuString getExecutablePath();
    static void openUrl(VuString const& url);
};
