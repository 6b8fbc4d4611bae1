/*
 * Creates contexts through one process-wide function pointer, null until a maker is set.
 */
#include "platform/linux/EaglContext.h"

namespace
{
EaglContext::Maker sMaker = nullptr;
} // namespace

void EaglContext::setMaker(Maker maker)
{
    sMaker = maker;
}

EaglContext* EaglContext::createEs2()
{
    return sMaker ? sMaker() : nullptr;
}
