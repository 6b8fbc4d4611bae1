#include "platform/linux/SafeUrl.h"

#include <strings.h>

namespace
{
bool hasScheme(char const* url, char const* scheme, int length)
{
    return strncasecmp(url, scheme, length) == 0;
}
} // namespace

bool isSafeUrl(char const* url)
{
    if (!url)
        return false;
    int schemeLength;
    if (hasScheme(url, "http://", 7))
        schemeLength = 7;
    else if (hasScheme(url, "https://", 8))
        schemeLength = 8;
    else if (hasScheme(url, "mailto:", 7))
        schemeLength = 7;
    else
        return false;
    if (url[schemeLength] == 0)
        return false;
    // Spaces and control characters have no place in a link; they are how a
    // link smuggles extra words or lines to whatever receives it.
    for (char const* p = url; *p; ++p)
    {
        unsigned char c = (unsigned char)*p;
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}
