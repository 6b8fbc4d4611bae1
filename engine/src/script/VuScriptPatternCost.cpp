#include "script/VuScriptPatternCost.h"

#include "base/VuArray.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// The tries that stand at one subject position before one pattern item.
struct Visit
{
    uint32_t pos;
    uint32_t weight;
};
typedef VuArray<Visit, 64> Visits;

// Counts past the limit no longer matter; they stop here.
const uint64_t WEIGHT_CAP = 0x7fffffffu;

uint32_t capped(uint64_t weight)
{
    return uint32_t(weight > WEIGHT_CAP ? WEIGHT_CAP : weight);
}

// Adds a visit, merged with the last one when at the same position; the
// positions come in order.
void put(Visits& visits, uint64_t pos, uint64_t weight)
{
    int count = visits.getCount();
    if (count > 0 && visits[count - 1].pos == pos)
    {
        visits[count - 1].weight = capped(uint64_t(visits[count - 1].weight) + weight);
        return;
    }
    Visit v = {uint32_t(pos), capped(weight)};
    visits.add(v);
}

// The character classes as Lua 5.1 reads them (in the C locale it runs in).
bool matchClass(int c, int cl)
{
    bool res;
    switch (tolower(cl))
    {
    case 'a': res = isalpha(c); break;
    case 'c': res = iscntrl(c); break;
    case 'd': res = isdigit(c); break;
    case 'l': res = islower(c); break;
    case 'p': res = ispunct(c); break;
    case 's': res = isspace(c); break;
    case 'u': res = isupper(c); break;
    case 'w': res = isalnum(c); break;
    case 'x': res = isxdigit(c); break;
    case 'z': res = (c == 0); break;
    default: return cl == c;
    }
    return islower(cl) ? res : !res;
}

// A set from its "[" at p to its "]" at close.
bool matchSet(int c, char const* p, char const* close)
{
    bool sig = true;
    if (p[1] == '^')
    {
        sig = false;
        p++;
    }
    while (++p < close)
    {
        if (*p == '%')
        {
            p++;
            if (matchClass(c, (unsigned char)*p))
                return sig;
        }
        else if (p[1] == '-' && p + 2 < close)
        {
            p += 2;
            if ((unsigned char)p[-2] <= c && c <= (unsigned char)*p)
                return sig;
        }
        else if ((unsigned char)*p == c)
        {
            return sig;
        }
    }
    return !sig;
}

// Past the single class at p; null where Lua reports a malformed pattern.
char const* classEnd(char const* p, char const* end)
{
    if (p >= end)
        return nullptr;
    char c = *p++;
    if (c == '%')
        return p < end ? p + 1 : nullptr;
    if (c != '[')
        return p;
    if (p < end && *p == '^')
        p++;
    for (;;)
    {
        if (p >= end)
            return nullptr;
        if (*p++ == '%' && p < end)
            p++;
        if (p >= end)
            return nullptr;
        if (*p == ']')
            return p + 1;
    }
}

bool singleMatch(int c, char const* p, char const* ep)
{
    switch (*p)
    {
    case '.': return true;
    case '%': return matchClass(c, (unsigned char)p[1]);
    case '[': return matchSet(c, p, ep - 1);
    default: return (unsigned char)*p == c;
    }
}

// What one test of the single class from p to ep costs, in the tests Lua
// makes: a set tries its items one by one, each at least a byte of it, so
// its length bounds them; any other class is one test.
double testCost(char const* p, char const* ep)
{
    return *p == '[' && ep - p > 2 ? double(ep - p - 2) : 1.0;
}

struct Subject
{
    unsigned char const* s;
    size_t n;
    bool matches(size_t pos, char const* p, char const* ep) const { return pos < n && singleMatch(s[pos], p, ep); }
};

// Each visit reaches every position of [from, to]; both ends come in order,
// so the reached positions and the tries at each follow in one sweep.
struct Span
{
    uint32_t from;
    uint32_t to;
    uint32_t weight;
};
typedef VuArray<Span, 64> Spans;

// Gives the positions it walked.
double sweep(Spans const& spans, Visits& out)
{
    int k = 0;
    int head = 0;
    uint64_t active = 0;
    size_t t = 0;
    double walked = 0.0;
    int count = spans.getCount();
    while (k < count || active > 0)
    {
        if (active == 0 && spans[k].from > t)
            t = spans[k].from;
        while (k < count && spans[k].from <= t)
            active += spans[k++].weight;
        if (active > 0)
            put(out, t, active);
        t++;
        walked++;
        while (head < k && spans[head].to < t)
            active -= spans[head++].weight;
    }
    return walked;
}

class Bound
{
public:
    Bound(Subject const& subject, double limit)
        : mSubject(subject), mLimit(limit), mWork(0.0), mWalked(0.0), mCur(&mVisitsA), mNext(&mVisitsB)
    {
    }

    double run(char const* p, char const* end, size_t first, size_t last)
    {
        // Room for every start at once: growing on the way would copy them.
        mCur->grow(int(last - first + 1));
        for (size_t pos = first; pos <= last; pos++)
            put(*mCur, pos, 1);
        mWork = double(mCur->getCount());
        mWalked = mWork;
        while (p < end && mCur->getCount() > 0 && mWork <= mLimit)
        {
            double tries = 0.0;
            for (Visit const& v : *mCur)
                tries += v.weight;
            double cost = itemCost(p, end);
            mWork += tries * cost;
            mWalked += double(mCur->getCount()) * cost;
            if (mWork > mLimit)
                break;
            mNext->clear();
            mKeep = false;
            p = item(p, end);
            if (!p)
                break;
            if (!mKeep)
                std::swap(mCur, mNext);
        }
        return mWork;
    }

    double walked() const { return mWalked; }

private:
    // What one try of the item at p tests: a single class its test cost,
    // a frontier its set on either side; captures, anchors, balances and
    // back references are counted by what they scan.
    static double itemCost(char const* p, char const* end)
    {
        if (*p == '%' && p + 1 < end && p[1] == 'f')
        {
            char const* ep = classEnd(p + 2, end);
            return ep ? 2.0 * testCost(p + 2, ep) : 1.0;
        }
        if (*p == '(' || *p == ')' || (*p == '%' && p + 1 < end && (p[1] == 'b' || isdigit((unsigned char)p[1]))))
            return 1.0;
        char const* ep = classEnd(p, end);
        return ep ? testCost(p, ep) : 1.0;
    }

    // Moves the visits over the item at p into mNext (or leaves them where
    // they are, mKeep); past the item, or null where the bound ends (a
    // malformed pattern, or past the limit).
    char const* item(char const* p, char const* end)
    {
        size_t n = mSubject.n;
        if (*p == '(' || *p == ')')
        {
            mKeep = true;
            return p + ((*p == '(' && p + 1 < end && p[1] == ')') ? 2 : 1);
        }
        if (*p == '$' && p + 1 == end)
        {
            for (Visit const& v : *mCur)
            {
                if (v.pos == n)
                    put(*mNext, v.pos, v.weight);
            }
            return p + 1;
        }
        if (*p == '%' && p + 1 < end && p[1] == 'b')
            return p + 3 < end && balance(p[2], p[3]) ? p + 4 : nullptr;
        if (*p == '%' && p + 1 < end && p[1] == 'f')
            return frontier(p + 2, end);
        if (*p == '%' && p + 1 < end && isdigit((unsigned char)p[1]))
        {
            // A capture again: as long as the match made it, anything up to
            // the subject's end.
            mSpans.clear();
            for (Visit const& v : *mCur)
            {
                mWork += double(v.weight) * double(n - v.pos + 1);
                if (mWork > mLimit)
                    return nullptr;
                Span span = {v.pos, uint32_t(n), v.weight};
                mSpans.add(span);
            }
            mWalked += sweep(mSpans, *mNext);
            return p + 2;
        }
        char const* ep = classEnd(p, end);
        if (!ep)
            return nullptr;
        char quantifier = ep < end ? *ep : 0;
        if (quantifier == '*' || quantifier == '+' || quantifier == '-')
            return repeat(p, ep, quantifier == '+') ? ep + 1 : nullptr;
        for (Visit const& v : *mCur)
        {
            bool m = mSubject.matches(v.pos, p, ep);
            if (quantifier == '?')
                put(*mNext, v.pos, v.weight);
            if (m)
                put(*mNext, v.pos + 1, v.weight);
        }
        return quantifier == '?' ? ep + 1 : ep;
    }

    // "*", "-" and "+": the run of the class from each position is counted,
    // and the rest is tried at each of its lengths.
    bool repeat(char const* p, char const* ep, bool atLeastOne)
    {
        mSpans.clear();
        size_t runEnd = 0;
        bool known = false;
        double cost = testCost(p, ep);
        for (Visit const& v : *mCur)
        {
            // Positions inside a run already walked end where it ends.
            if (!known || v.pos > runEnd)
            {
                runEnd = v.pos;
                while (mSubject.matches(runEnd, p, ep))
                    runEnd++;
                mWalked += double(runEnd - v.pos + 1) * cost;
                known = true;
            }
            mWork += double(v.weight) * double(runEnd - v.pos + 1) * cost;
            if (mWork > mLimit)
                return false;
            size_t from = atLeastOne ? v.pos + 1 : v.pos;
            if (from <= runEnd)
            {
                Span span = {uint32_t(from), uint32_t(runEnd), v.weight};
                mSpans.add(span);
            }
        }
        mWalked += sweep(mSpans, *mNext);
        return true;
    }

    // "%bxy": a scan to the close of each open; the closes come in any order.
    bool balance(char open, char close)
    {
        unsigned char const* s = mSubject.s;
        size_t n = mSubject.n;
        for (Visit const& v : *mCur)
        {
            if (v.pos >= n || s[v.pos] != (unsigned char)open)
                continue;
            int depth = 1;
            size_t t = v.pos + 1;
            for (; t < n; t++)
            {
                if (s[t] == (unsigned char)close)
                {
                    if (--depth == 0)
                        break;
                }
                else if (s[t] == (unsigned char)open)
                {
                    depth++;
                }
            }
            mWork += double(v.weight) * double(t - v.pos + 1);
            mWalked += double(t - v.pos + 1);
            if (mWork > mLimit)
                return false;
            if (t < n)
            {
                Visit reached = {uint32_t(t + 1), v.weight};
                mNext->add(reached);
            }
        }
        // In order, the visits at one position merged, in place.
        Visits& next = *mNext;
        std::sort(next.begin(), next.end(), [](Visit const& a, Visit const& b) { return a.pos < b.pos; });
        int kept = 0;
        for (int i = 0; i < next.getCount(); i++)
        {
            if (kept > 0 && next[kept - 1].pos == next[i].pos)
                next[kept - 1].weight = capped(uint64_t(next[kept - 1].weight) + next[i].weight);
            else
                next[kept++] = next[i];
        }
        next.resize(kept);
        return true;
    }

    // "%f[set]": a zero-width test of the characters on either side.
    char const* frontier(char const* p, char const* end)
    {
        if (p >= end || *p != '[')
            return nullptr;
        char const* ep = classEnd(p, end);
        if (!ep)
            return nullptr;
        unsigned char const* s = mSubject.s;
        size_t n = mSubject.n;
        for (Visit const& v : *mCur)
        {
            int before = v.pos == 0 ? 0 : s[v.pos - 1];
            int at = v.pos < n ? s[v.pos] : 0;
            if (!matchSet(before, p, ep - 1) && matchSet(at, p, ep - 1))
                put(*mNext, v.pos, v.weight);
        }
        return ep;
    }

    Subject const& mSubject;
    double mLimit;
    double mWork;
    // The estimate's own steps: visits it went through, bytes it scanned.
    double mWalked;
    bool mKeep = false;
    // The visits before and after the current item; they trade places
    // rather than being copied.
    Visits mVisitsA;
    Visits mVisitsB;
    Visits* mCur;
    Visits* mNext;
    Spans mSpans;
};
// The tests that every try at a start makes, whatever the subject: the
// captures and the items that may match nothing, then the first that may
// fail, which is tried all the same, each at its test cost.
double leadingItems(char const* p, char const* end)
{
    double tests = 0.0;
    while (p < end)
    {
        if (*p == '(' || *p == ')')
        {
            tests++;
            p++;
            continue;
        }
        if (*p == '%' && p + 1 < end && (p[1] == 'b' || p[1] == 'f' || isdigit((unsigned char)p[1])))
            return tests + 1.0;
        char const* ep = classEnd(p, end);
        if (!ep)
            return tests + 1.0;
        tests += testCost(p, ep);
        if (ep >= end || (*ep != '*' && *ep != '-' && *ep != '?'))
            break;
        p = ep + 1;
    }
    return tests;
}
} // namespace

double VuScriptPatternCost::bound(char const* subject, size_t length, char const* pattern, size_t patternLength,
                                  size_t first, bool anchored, double limit, double* walked)
{
    if (walked)
        *walked = 0.0;
    if (first > length)
        first = length;
    size_t last = anchored ? first : length;
    // Lua's matcher ends the pattern at its first zero byte.
    char const* end = pattern + strnlen(pattern, patternLength);
    // Every start is tried, and at each the leading items: a bound that
    // passes the limit by that alone is given up before any walk.
    double starts = double(last - first + 1);
    if (starts * (1.0 + leadingItems(pattern, end)) > limit || length > 0x7fffffffu)
        return limit + 1.0;
    Subject s = {reinterpret_cast<unsigned char const*>(subject), length};
    Bound bound(s, limit);
    double steps = bound.run(pattern, end, first, last);
    if (walked)
        *walked = bound.walked();
    return steps;
}
