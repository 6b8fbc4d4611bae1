#include "PlatformTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>

using namespace platformtest;

namespace
{
bool isFolder(std::string const& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FoundationTest : public PlatformTest
{
};

// What a child finds for the player's files, working in folder with the
// given password lookup: 0 when the folder's dribbo, made and named once.
int homelessChild(std::string const& folder, Foundation::HomeLookup lookup)
{
    if (chdir(folder.c_str()) != 0)
        return 4;
    setenv("HOME", "relative/home", 1);
    unsetenv("XDG_DATA_HOME");
    Foundation::setHomeLookup(lookup);
    LogCapture log;
    Foundation::setLogStream(&log);
    std::string first = Foundation::getDocumentsPath().getCString();
    std::string again = Foundation::getDocumentsPath().getCString();
    if (first != folder + "/dribbo" || again != first)
        return 1;
    if (!isFolder(first))
        return 2;
    if (log.lines.size() != 1 || !log.contains(("progress is kept in " + first).c_str()))
        return 3;
    return 0;
}
} // namespace

TEST_F(FoundationTest, ResourcePathIsTheFolderHoldingData)
{
    // From a checkout (DRIBBO_ROOT set by the test run, or found above the
    // executable) the answer is the repository root.
    VuString path = Foundation::getResourcePath();
    EXPECT_STREQ(path.getCString(), DRIBBO_SOURCE_DIR);

    EnvGuard root("DRIBBO_ROOT");
    root.set(nullptr);
    EXPECT_STREQ(Foundation::getResourcePath().getCString(), DRIBBO_SOURCE_DIR);
}

TEST_F(FoundationTest, ResourcePathCanBePinnedAndEnvironmentChosen)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    ASSERT_EQ(mkdir((dir.path + "/data").c_str(), 0700), 0);

    EnvGuard root("DRIBBO_ROOT");
    root.set(dir.path.c_str());
    EXPECT_EQ(std::string(Foundation::getResourcePath().getCString()), dir.path);

    // A root without data/ is passed over.
    root.set("/nonexistent-dribbo-root");
    EXPECT_STREQ(Foundation::getResourcePath().getCString(), DRIBBO_SOURCE_DIR);

    Foundation::setResourcePath((dir.path + "/pinned///").c_str());
    EXPECT_EQ(std::string(Foundation::getResourcePath().getCString()), dir.path + "/pinned");
    Foundation::setResourcePath(nullptr);
    EXPECT_STREQ(Foundation::getResourcePath().getCString(), DRIBBO_SOURCE_DIR);
}

TEST_F(FoundationTest, DocumentsFolderFollowsXdgAndIsCreated)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    EnvGuard data("XDG_DATA_HOME");
    EnvGuard home("HOME");

    data.set((dir.path + "/xdg").c_str());
    std::string expected = dir.path + "/xdg/dribbo";
    EXPECT_EQ(std::string(Foundation::getDocumentsPath().getCString()), expected);
    EXPECT_TRUE(isFolder(expected));

    // Unset or relative XDG_DATA_HOME: the default below the home folder.
    for (char const* value : {(char const*)nullptr, "", "relative/share"})
    {
        data.set(value);
        home.set((dir.path + "/home").c_str());
        std::string fallback = dir.path + "/home/.local/share/dribbo";
        EXPECT_EQ(std::string(Foundation::getDocumentsPath().getCString()), fallback);
        EXPECT_TRUE(isFolder(fallback));
    }
}

// No absolute HOME or XDG_DATA_HOME and no password entry, or one without
// an absolute home: the player's files go into the working folder, and the
// log says where, once. In a child, which alone changes its working folder.
TEST_F(FoundationTest, WithoutAnyHomeTheDocumentsFolderIsNamedOnce)
{
    static char const* sEntry;
    for (char const* entry : {(char const*)nullptr, "", "relative/entry"})
    {
        SCOPED_TRACE(entry ? entry : "no entry");
        sEntry = entry;
        TempDir dir;
        ASSERT_FALSE(dir.path.empty());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(homelessChild(dir.path, [] { return sEntry; }));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: not the working folder's dribbo, 2: not made, 3: not said once, 4: no working folder";
    }

    // The lookup is what a user with an entry is asked.
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    sEntry = dir.path.c_str();
    EnvGuard home("HOME");
    EnvGuard data("XDG_DATA_HOME");
    home.set("relative/home");
    data.set(nullptr);
    Foundation::setHomeLookup([] { return sEntry; });
    EXPECT_EQ(std::string(Foundation::getDocumentsPath().getCString()), dir.path + "/.local/share/dribbo");
}

TEST_F(FoundationTest, DocumentsFolderCanBePinnedAndIsNeverEmpty)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    Foundation::setDocumentsPath((dir.path + "/a/b/").c_str());
    EXPECT_EQ(std::string(Foundation::getDocumentsPath().getCString()), dir.path + "/a/b");
    EXPECT_TRUE(isFolder(dir.path + "/a/b"));

    // A folder that cannot be made is still named, and the failure logged.
    LogCapture log;
    Foundation::setLogStream(&log);
    Foundation::setDocumentsPath("/proc/dribbo-cannot-be-here");
    EXPECT_STREQ(Foundation::getDocumentsPath().getCString(), "/proc/dribbo-cannot-be-here");
    EXPECT_TRUE(log.contains("Couldn't create the documents folder /proc/dribbo-cannot-be-here"));
}

TEST_F(FoundationTest, LanguageFromTheEnvironment)
{
    struct Case
    {
        char const* language;
        char const* lang;
        char const* expected;
    };
    Case const cases[] = {
        {nullptr, nullptr, "en"},
        {nullptr, "", "en"},
        {nullptr, "C", "en"},
        {nullptr, "POSIX", "en"},
        {nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, "fr", "fr"},
        {nullptr, "ca_ES@valencia", "ca-ES"},
        {"", "it_IT.UTF-8", "it-IT"},
        {"pt_BR:pt:en", "de_DE.UTF-8", "pt-BR"},
        {"sv", nullptr, "sv"},
        {"C", "nl_NL", "nl-NL"},
    };
    EnvGuard language("LANGUAGE");
    EnvGuard lang("LANG");
    for (Case const& c : cases)
    {
        language.set(c.language);
        lang.set(c.lang);
        EXPECT_STREQ(Foundation::getPreferredLanguage().getCString(), c.expected)
            << (c.language ? c.language : "(unset)") << " / " << (c.lang ? c.lang : "(unset)");
    }
}

TEST_F(FoundationTest, ProcessorCountFromTheSystemUnlessPinned)
{
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    EXPECT_EQ(Foundation::getProcessorCount(), online > 0 ? (int)online : 1);
    Foundation::setProcessorCount(2);
    EXPECT_EQ(Foundation::getProcessorCount(), 2);
    Foundation::setProcessorCount(0);
    EXPECT_EQ(Foundation::getProcessorCount(), online > 0 ? (int)online : 1);
}

TEST_F(FoundationTest, LogLinesEndInOneNewline)
{
    LogCapture log;
    Foundation::setLogStream(&log);
    Foundation::log("Failed to make complete framebuffer object 8cd6");
    Foundation::log("already ended\n");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Failed to make complete framebuffer object 8cd6\n");
    EXPECT_EQ(log.lines[1], "already ended\n");
}
