/*
 * Checks which links isSafeUrl accepts and what UiApplication::openUrl does with a link in its two
 * modes. In URL_LOG an accepted link becomes a log line; in URL_OPEN it goes to an xdg-open
 * program. The launch tests point PATH at a temporary directory, so what that directory holds
 * decides whether a program is found.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/SafeUrl.h"

using namespace platformtest;

TEST(SafeUrlTest, OnlyPlainHttpHttpsAndMailtoLinks)
{
    struct Case
    {
        char const* url;
        bool safe;
    };
    Case const cases[] = {
        {"http://example.com", true},
        {"https://example.com/a?b=c&d=e#f", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:someone@example.com", true},
        {"MailTo:someone@example.com?subject=Dribbo", true},
        {"http://", false},
        {"mailto:", false},
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"-n http://example.com", false},
        {"--help", false},
        {"http:example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\nhttp://other", false},
        {"http://example.com/\t", false},
        {"http://example.com/\x7f", false},
        {"https://example.com/caf\xc3\xa9", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(isSafeUrl(c.url), c.safe) << c.url;
    EXPECT_FALSE(isSafeUrl(nullptr));
}

namespace
{
class UiApplicationTest : public PlatformTest
{
};
} // namespace

TEST_F(UiApplicationTest, LinksAreLoggedOutsideTheWindow)
{
    LogCapture log;
    Foundation::setLogStream(&log);
    // Log mode has to be in force without a setUrlMode call, or the next line would try a real
    // launch.
    EXPECT_EQ(UiApplication::getUrlMode(), UiApplication::URL_LOG);
    EXPECT_TRUE(UiApplication::openUrl("mailto:dribbo@example.com"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Open link mailto:dribbo@example.com\n");
}

TEST_F(UiApplicationTest, UnsafeLinksAreRefusedInEveryModeWithoutEchoingThem)
{
    LogCapture log;
    Foundation::setLogStream(&log);
    // Nothing is launched for a refused link, so the open mode is safe to try.
    for (UiApplication::UrlMode mode : {UiApplication::URL_LOG, UiApplication::URL_OPEN})
    {
        UiApplication::setUrlMode(mode);
        // Dropping the previous mode's lines lets the count of three below hold for each mode by
        // itself.
        log.lines.clear();
        EXPECT_FALSE(UiApplication::openUrl("file:///etc/passwd"));
        EXPECT_FALSE(UiApplication::openUrl("http://x/\nforged line"));
        EXPECT_FALSE(UiApplication::openUrl(nullptr));
        ASSERT_EQ(log.lines.size(), 3u);
        for (std::string const& line : log.lines)
        {
            EXPECT_EQ(line.find("passwd"), std::string::npos);
            EXPECT_EQ(line.find("forged"), std::string::npos);
        }
    }
}

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>

TEST_F(UiApplicationTest, WindowHandsTheLinkToXdgOpenAsOneArgument)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string fifo = dir.path + "/said";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A stand-in xdg-open that reports how many arguments it got and the first.
    std::string program = dir.path + "/xdg-open";
    {
        // The inner block closes the stream before the launch: Linux refuses to execute a file
        // that is still open for writing.
        std::ofstream out(program);
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << fifo << "'\n";
    }
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    EnvGuard path("PATH");
    path.set(dir.path.c_str());

    // Opened before the launch and without blocking, since a blocking open would wait here for a
    // writer that only openUrl brings. With a reader present, the script's own open does not block
    // either.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Shell words in a link stay one literal argument: no shell ever sees it.
    char const* url = "https://example.com/?a=1;b=$(id)&c='d'|e`f`";
    UiApplication::setUrlMode(UiApplication::URL_OPEN);
    EXPECT_TRUE(UiApplication::openUrl(url));

    std::string said;
    for (;;)
    {
        // A guard against a launch that never happens, not a measurement.
        pollfd p = {reader, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            break;
        char buffer[256];
        ssize_t n = read(reader, buffer, sizeof(buffer));
        // POLLHUP can arrive together with unread data, so the loop ends only once a read also
        // returns nothing.
        if (n <= 0 && (p.revents & POLLHUP))
            break;
        if (n > 0)
            said.append(buffer, (size_t)n);
    }
    close(reader);
    EXPECT_EQ(said, std::string("1\n") + url + "\n");
}

TEST_F(UiApplicationTest, MissingXdgOpenIsLogged)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    EnvGuard path("PATH");
    // The empty directory is the whole PATH, which hides an installed xdg-open.
    path.set(dir.path.c_str());
    LogCapture log;
    Foundation::setLogStream(&log);
    UiApplication::setUrlMode(UiApplication::URL_OPEN);
    EXPECT_FALSE(UiApplication::openUrl("https://example.com"));
    EXPECT_TRUE(log.contains("Couldn't find xdg-open"));
}
