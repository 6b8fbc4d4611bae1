/*
 * Walks both strings in step, comparing whole digit runs where both sides have one and single
 * characters elsewhere; the first difference decides. Null counts as an empty string.
 */
#include "platform/linux/VersionCompare.h"

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int compareVersions(char const* a, char const* b)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    while (*a && *b)
    {
        if (isDigit(*a) && isDigit(*b))
        {
            // Leading zeros do not count; then the longer run is larger, and
            // runs of one length compare digit by digit.
            while (*a == '0' && isDigit(a[1]))
                ++a;
            while (*b == '0' && isDigit(b[1]))
                ++b;
            char const* startA = a;
            char const* startB = b;
            while (isDigit(*a))
                ++a;
            while (isDigit(*b))
                ++b;
            long lengthA = a - startA;
            long lengthB = b - startB;
            // No run is converted to a number, so a long one cannot overflow: "10" beats "9" by
            // its length, 2 against 1.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (long i = 0; i < lengthA; ++i)
            {
                if (startA[i] != startB[i])
                    return startA[i] < startB[i] ? -1 : 1;
            }
            // Both pointers already stand past their equal runs.
            continue;
        }
        if (*a != *b)
            return (unsigned char)*a < (unsigned char)*b ? -1 : 1;
        ++a;
        ++b;
    }
    // The string with text left is the larger: "3.1.0" comes after "3.1".
    if (*a)
        return 1;
    if (*b)
        return -1;
    return 0;
}
