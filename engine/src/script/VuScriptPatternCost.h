#pragma once

#include <cstddef>

// What Lua 5.1's pattern matcher may do on a subject: an upper bound of its
// steps, for the guard of find, match, gmatch and gsub to charge before the
// match runs, so that a pattern that would backtrack for ages is refused
// while an ordinary one costs what it does.
//
// The matcher tries the pattern at each start position and backtracks over
// every way its quantified items can split the subject; the bound follows
// every such way at once, position by position: how many of the matcher's
// tries can stand at each pattern item and subject position, and what each
// costs there (a quantifier counts its run first, a balance scans to its
// close), in tests of a single class: a set such as "[%a%d_]" is tested
// item by item, so each try of it costs its length. Character classes are read as Lua reads them; a back reference,
// whose length only the match knows, is taken to reach any later position.
// A pattern Lua finds malformed ends the bound where Lua would stop.
class VuScriptPatternCost
{
public:
    // The pattern's steps over subject from the start position first to the
    // end (all of them, or only the first when anchored), given up once
    // they pass limit: then a value above limit. walked, when given, is
    // what working it out took, in the same steps: the visits the bound went
    // through and the bytes it scanned. It stays near the limit at most, so
    // deciding on a hopeless pattern costs no more than the limit allows,
    // and is a lower bound of the steps for a pattern that runs.
    static double bound(char const* subject, size_t length, char const* pattern, size_t patternLength, size_t first,
                        bool anchored, double limit, double* walked = nullptr);
};
