#pragma once

// The one string type: owned, mutable, NUL-terminated bytes with value
// semantics. Up to 31 characters live inline; longer texts take a heap block
// that the string keeps for its whole life. When memory runs out, a text
// that cannot be held leaves the string empty and an addition that cannot
// be made leaves it as it was.
class VuString
{
public:
    VuString();
    VuString(char const* text);
    VuString(VuString const& other);
    ~VuString();

    VuString& operator=(char const* text);
    VuString& operator=(VuString const& other);
    void assign(char const* text) { *this = text; }

    VuString& operator+=(char const* text);
    VuString& operator+=(VuString const& other);

    VuString operator+(char const* text) const;
    VuString operator+(VuString const& other) const;
    VuString operator+(int n) const;
    VuString operator+(void* p) const;
    VuString operator+(float x) const;

    char const* getCString() const { return mHeap ? mHeap : mInline; }
    int getLength() const { return mLength; }
    int getCapacity() const { return mCapacity; }

    VuString substring(int start, int end) const;
    VuString getWord(int n) const;
    bool contains(char const* text, bool caseSensitive) const;
    VuString replace(char const* from, char const* to, bool caseSensitive) const;
    int toInt() const;
    float toFloat() const;

    static VuString formatFloat(float x, int decimals, bool flag);

private:
    enum { INLINE_SIZE = 32 };

    char* text() { return mHeap ? mHeap : mInline; }
    char* grow(long capacity);
    bool reserveFor(int length);
    void setText(char const* text, int length);
    void append(char const* text, int length);
    int find(char const* text, int textLength, int from, bool caseSensitive) const;

    char* mHeap;
    int mCapacity;
    int mLength;
    char mInline[INLINE_SIZE];
};
