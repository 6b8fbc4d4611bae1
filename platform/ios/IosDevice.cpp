#include "platform/ios/IosDevice.h"

#include "platform/linux/Foundation.h"
#include "platform/linux/UiApplication.h"
#include "platform/linux/UiDevice.h"

IosDevice gIosDevice;

namespace
{
bool sPhoneKnown = false;
bool sPhone = false;
} // namespace

VuString IosDevice::getPath(VuString const& name)
{
    // Whether the file is there is the caller's business.
    return Foundation::getResourcePath() + "/" + name;
}

VuString IosDevice::getHomeDir()
{
    return Foundation::getDocumentsPath();
}

VuString IosDevice::getLanguage() const
{
    return Foundation::getPreferredLanguage();
}

void IosDevice::visitUrl(VuString const& url) const
{
    // Whether the link opened is of no use to the game.
    UiApplication::openUrl(url.getCString());
}

int IosDevice::getCpuCount() const
{
    return Foundation::getProcessorCount();
}

VuString IosDevice::getModel() const
{
    return UiDevice::getModel();
}

bool IosDevice::isPhone() const
{
    // Systems without idioms ran only on phones.
    if (!sPhoneKnown)
    {
        sPhone = !UiDevice::respondsToUserInterfaceIdiom() ||
                 UiDevice::getUserInterfaceIdiom() == UiDevice::IDIOM_PHONE;
        sPhoneKnown = true;
    }
    return sPhone;
}

void IosDevice::forgetPhoneAnswer()
{
    sPhoneKnown = false;
}
