#include "base/VuString.h"

#include "base/VuMemory.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

VuString::VuString() : mHeap(nullptr), mCapacity(INLINE_SIZE), mLength(0)
{
    mInline[0] = 0;
}

VuString::VuString(char const* text) : VuString()
{
    if (text)
        setText(text, int(strlen(text)));
}

VuString::VuString(VuString const& other) : VuString()
{
    setText(other.getCString(), other.mLength);
}

VuString::~VuString()
{
    VuFree(mHeap);
}

VuString& VuString::operator=(char const* text)
{
    if (!text)
        text = "";
    setText(text, int(strlen(text)));
    return *this;
}

VuString& VuString::operator=(VuString const& other)
{
    if (&other != this)
        setText(other.getCString(), other.mLength);
    return *this;
}

VuString& VuString::operator+=(char const* text)
{
    append(text, int(strlen(text)));
    return *this;
}

VuString& VuString::operator+=(VuString const& other)
{
    append(other.getCString(), other.mLength);
    return *this;
}

VuString VuString::operator+(char const* text) const
{
    VuString result(*this);
    result += text;
    return result;
}

VuString VuString::operator+(VuString const& other) const
{
    VuString result(*this);
    result += other;
    return result;
}

VuString VuString::operator+(int n) const
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", n);
    return *this + buffer;
}

VuString VuString::operator+(void* p) const
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%p", p);
    return *this + buffer;
}

VuString VuString::operator+(float x) const
{
    return *this + formatFloat(x, 5, true);
}

// A block of capacity bytes for the text: the heap block grown (a failed
// realloc leaves it as it was), or a first one. Null when there is no memory.
char* VuString::grow(long capacity)
{
    if (mHeap)
        return static_cast<char*>(VuRealloc(mHeap, (unsigned long)capacity));
    char* block = static_cast<char*>(VuAlloc((unsigned long)capacity, "VuString::Data"));
    if (block)
        memcpy(block, mInline, size_t(mLength) + 1);
    return block;
}

// Makes room for a text of the given length under the growth rule: a full
// string grows to twice the new length plus one, or to just what it needs
// when that much cannot be had. False when not even that can: the string
// is then as it was.
bool VuString::reserveFor(int length)
{
    long least = long(length) + 1;
    if (length < 0 || least > INT_MAX)
        return false;
    if (least <= mCapacity)
        return true;
    long capacity = 2 * least - 1;
    if (capacity > INT_MAX)
        capacity = least;
    char* block = grow(capacity);
    if (!block && capacity > least)
    {
        capacity = least;
        block = grow(capacity);
    }
    if (!block)
        return false;
    mHeap = block;
    mCapacity = int(capacity);
    return true;
}

// A text that cannot be held leaves the string empty, and one that cannot
// be added leaves it as it was: a short or empty name is a fault the
// caller's checks see, where a write through a failed block is a crash.
void VuString::setText(char const* source, int length)
{
    // The source may lie inside our own buffer; keep its offset across growth.
    char const* own = getCString();
    bool aliased = source >= own && source <= own + mLength;
    long offset = source - own;
    if (!reserveFor(length))
    {
        text()[0] = 0;
        mLength = 0;
        return;
    }
    if (aliased)
        source = getCString() + offset;
    memmove(text(), source, size_t(length));
    text()[length] = 0;
    mLength = length;
}

void VuString::append(char const* source, int length)
{
    char const* own = getCString();
    bool aliased = source >= own && source <= own + mLength;
    long offset = source - own;
    if (length <= 0 || long(mLength) + length > INT_MAX || !reserveFor(mLength + length))
        return;
    if (aliased)
        source = getCString() + offset;
    memmove(text() + mLength, source, size_t(length));
    mLength += length;
    text()[mLength] = 0;
}

VuString VuString::substring(int start, int end) const
{
    VuString result;
    if (end > start)
        result.setText(getCString() + start, end - start);
    return result;
}

static inline bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

VuString VuString::getWord(int n) const
{
    VuString result;
    if (n < 0)
        return result;
    char const* s = getCString();
    int i = 0;
    while (i < mLength && isSeparator(s[i]))
        i++;
    for (int k = 0; i < mLength; k++)
    {
        int start = i;
        while (i < mLength && !isSeparator(s[i]))
            i++;
        if (k == n)
        {
            result.setText(s + start, i - start);
            return result;
        }
        while (i < mLength && isSeparator(s[i]))
            i++;
    }
    return result;
}

static inline char fold(char c, bool caseSensitive)
{
    return caseSensitive ? c : char(tolower(static_cast<unsigned char>(c)));
}

// First position at or after `from` where text occurs, or -1.
int VuString::find(char const* text, int textLength, int from, bool caseSensitive) const
{
    char const* s = getCString();
    for (int i = from; i <= mLength - textLength; i++)
    {
        int j = 0;
        while (j < textLength && fold(s[i + j], caseSensitive) == fold(text[j], caseSensitive))
            j++;
        if (j == textLength)
            return i;
    }
    return -1;
}

bool VuString::contains(char const* text, bool caseSensitive) const
{
    return find(text, int(strlen(text)), 0, caseSensitive) >= 0;
}

VuString VuString::replace(char const* from, char const* to, bool caseSensitive) const
{
    VuString result;
    int fromLength = int(strlen(from));
    if (fromLength == 0)
        return *this;
    char const* s = getCString();
    int p = 0;
    for (;;)
    {
        int i = find(from, fromLength, p, caseSensitive);
        if (i < 0)
        {
            result.append(s + p, mLength - p);
            return result;
        }
        result.append(s + p, i - p);
        result += to;
        p = i + fromLength;
    }
}

int VuString::toInt() const
{
    // atoi has no defined result for numbers past an int; those saturate.
    long value = strtol(getCString(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

float VuString::toFloat() const
{
    return float(atof(getCString()));
}

VuString VuString::formatFloat(float x, int decimals, bool)
{
    if (x == 0.0f)
        return VuString("0.0");

    char buffer[64];
    float magnitude = fabsf(x);
    // NaN and the infinities take the exponent path too, so no undefined
    // float-to-int conversion happens below.
    if (std::isnan(x) || magnitude < 9.99999997e-07f || magnitude > 1e7f)
    {
        snprintf(buffer, sizeof(buffer), "%e", double(x));
        return VuString(buffer);
    }

    int d = int(log10f(magnitude));
    if (d > 0)
        d = 0;
    if (d < -8)
        d = -8;
    char format[16];
    snprintf(format, sizeof(format), "%%.%if", decimals - d);
    snprintf(buffer, sizeof(buffer), format, double(x));

    int length = int(strlen(buffer));
    while (length > 2 && buffer[length - 1] == '0' && buffer[length - 2] != '.')
        buffer[--length] = 0;
    return VuString(buffer);
}
