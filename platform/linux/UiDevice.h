#pragma once

#include "base/VuString.h"

// The stand-in's current device: model name, interface idiom and system
// version, a tablet unless configured otherwise.
class UiDevice
{
public:
    enum Idiom
    {
        IDIOM_PHONE = 0,
        IDIOM_PAD = 1
    };

    static VuString getModel();
    static VuString getSystemVersion();

    // False on systems too old to know idioms; getUserInterfaceIdiom is then
    // meaningless, as on the real device.
    static bool respondsToUserInterfaceIdiom();
    static Idiom getUserInterfaceIdiom();

    static void setModel(char const* model);
    static void setSystemVersion(char const* version);
    static void setUserInterfaceIdiom(Idiom idiom);
    static void setRespondsToUserInterfaceIdiom(bool responds);

    // Back to the default tablet.
    static void reset();
};
