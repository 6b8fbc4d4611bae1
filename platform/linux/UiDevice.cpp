/*
 * Keeps one device description for the whole process and answers queries from it. Getters and
 * setters alike first run ensureDefaults, which fills in the tablet values once, so setting one
 * value leaves the others at their defaults.
 */
#include "platform/linux/UiDevice.h"

#include <cstdio>

namespace
{
char const* const DEFAULT_MODEL = "iPad";
char const* const DEFAULT_VERSION = "4.2";

char sModel[64];
char sSystemVersion[32];
UiDevice::Idiom sIdiom = UiDevice::IDIOM_PAD;
bool sResponds = true;
bool sConfigured = false;

void ensureDefaults()
{
    if (sConfigured)
        return;
    snprintf(sModel, sizeof(sModel), "%s", DEFAULT_MODEL);
    snprintf(sSystemVersion, sizeof(sSystemVersion), "%s", DEFAULT_VERSION);
    sIdiom = UiDevice::IDIOM_PAD;
    sResponds = true;
    sConfigured = true;
}
} // namespace

VuString UiDevice::getModel()
{
    ensureDefaults();
    return VuString(sModel);
}

VuString UiDevice::getSystemVersion()
{
    ensureDefaults();
    return VuString(sSystemVersion);
}

bool UiDevice::respondsToUserInterfaceIdiom()
{
    ensureDefaults();
    return sResponds;
}

UiDevice::Idiom UiDevice::getUserInterfaceIdiom()
{
    ensureDefaults();
    return sIdiom;
}

// Null becomes an empty model, and a name longer than 63 characters is cut to fit the buffer with
// its terminating zero.
void UiDevice::setModel(char const* model)
{
    // Without this, the next getter would write the defaults over the new model.
    ensureDefaults();
    snprintf(sModel, sizeof(sModel), "%s", model ? model : "");
}

void UiDevice::setSystemVersion(char const* version)
{
    ensureDefaults();
    snprintf(sSystemVersion, sizeof(sSystemVersion), "%s", version ? version : "");
}

void UiDevice::setUserInterfaceIdiom(Idiom idiom)
{
    ensureDefaults();
    sIdiom = idiom;
}

void UiDevice::setRespondsToUserInterfaceIdiom(bool responds)
{
    ensureDefaults();
    sResponds = responds;
}

void UiDevice::reset()
{
    // With the flag still set, ensureDefaults would return at once and restore nothing.
    sConfigured = false;
    ensureDefaults();
}
