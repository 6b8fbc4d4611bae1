#pragma once

#include "game/Device.h"

// The game's device on iOS: every query answered by the platform (on Linux,
// by the stand-in's Foundation and UIKit facts). The shell's one instance is
// gIosDevice; the shell fills its input block through the touch pass.
class IosDevice : public Device
{
public:
    VuString getPath(VuString const& name) override;
    VuString getHomeDir() override;
    VuString getLanguage() const override;
    void visitUrl(VuString const& url) const override;
    int getCpuCount() const override;
    VuString getModel() const override;
    // Asked of the platform once per process and remembered.
    bool isPhone() const override;

    // For tests: forget the remembered answer of isPhone.
    static void forgetPhoneAnswer();
};

extern IosDevice gIosDevice;
