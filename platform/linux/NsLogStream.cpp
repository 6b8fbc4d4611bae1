/*
 * Hands each text straight to Foundation::log, with no buffer between.
 */
#include "platform/linux/NsLogStream.h"

#include "platform/linux/Foundation.h"

void NsLogStream::print(char const* text)
{
    Foundation::log(text);
}
