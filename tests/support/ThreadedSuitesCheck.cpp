// Part of every test binary whose code starts threads of its own. Only the
// suites that CMakeLists.txt declares threaded run under ThreadSanitizer, so
// a test that starts a thread anywhere else fails here, in every build,
// rather than going unchecked there. DRIBBO_THREADED_SUITES is the binary's
// declaration: a gtest filter of the threaded suites and the level proofs.

#include "base/VuThread.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// gtest's filter patterns: '*' any run of characters, '?' one, ':' between
// patterns.
bool globMatches(char const* pattern, char const* end, char const* name)
{
    if (pattern == end)
        return *name == '\0';
    if (*pattern == '*')
        return globMatches(pattern + 1, end, name) || (*name && globMatches(pattern, end, name + 1));
    if (*name && (*pattern == '?' || *pattern == *name))
        return globMatches(pattern + 1, end, name + 1);
    return false;
}

bool filterMatches(std::string const& filter, std::string const& name)
{
    size_t start = 0;
    while (start <= filter.size())
    {
        size_t stop = filter.find(':', start);
        if (stop == std::string::npos)
            stop = filter.size();
        if (globMatches(filter.c_str() + start, filter.c_str() + stop, name.c_str()))
            return true;
        start = stop + 1;
    }
    return false;
}

class ThreadedSuitesCheck : public ::testing::EmptyTestEventListener
{
    void OnTestStart(::testing::TestInfo const&) override { mStarted = VuThread::getStartedCount(); }

    void OnTestEnd(::testing::TestInfo const& test) override
    {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        if (VuThread::getStartedCount() != mStarted && !filterMatches(DRIBBO_THREADED_SUITES, name))
            ADD_FAILURE() << name << " starts a thread, but its suite is not among the threaded suites of "
                          << "its binary in CMakeLists.txt, so ThreadSanitizer would never run it: add "
                          << test.test_suite_name() << ".* there";
    }

    unsigned mStarted = 0;
};

[[maybe_unused]] bool const sRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ThreadedSuitesCheck);
    return true;
}();

} // namespace
