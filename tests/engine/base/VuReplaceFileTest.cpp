/*
 * Checks that VuReplaceFile either puts the whole new content in place or leaves the old file as
 * it was. The tests work on real files in a folder of their own, and pass in replacement write
 * functions to bring about short, interrupted and failing writes. After a call they look at the
 * result, the content of the target and whether the ".tmp" file beside it is gone.
 */
#include "base/VuReplaceFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class VuReplaceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it picks over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/dribbo-replace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + mDir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string path(char const* name) const { return mDir + "/" + name; }
    static bool exists(std::string const& p) { return access(p.c_str(), F_OK) == 0; }
    static std::string read(std::string const& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // With write left null, VuReplaceFile does its own writing; a test passes a function to take
    // over that step.
    static bool replace(std::string const& p, std::string const& text, VuWriteFunction write = nullptr)
    {
        return VuReplaceFile(p.c_str(), text.data(), (unsigned long)text.size(), write);
    }
    std::string mDir;
};

// Writers that stand in for a full disk or a failing device.
long failAtOnce(int, void const*, unsigned long)
{
    errno = ENOSPC;
    return -1;
}

// Counts calls for failAfterHalf and interruptedOnce, which act differently on their first call.
// It outlives a test, so it must be set to 0 before either is used.
int sCalls = 0;
// The first call really writes half, for example 15 of 31 bytes, so the failure of the next call
// comes with a partly filled temporary file on disk.
long failAfterHalf(int fd, void const* data, unsigned long size)
{
    if (sCalls++ > 0)
    {
        errno = EIO;
        return -1;
    }
    return long(::write(fd, data, size / 2));
}

// Reports no error yet makes no progress: a caller that simply tried again with the rest would
// loop for ever.
long acceptNothing(int, void const*, unsigned long)
{
    return 0;
}

long oneByteAtATime(int fd, void const* data, unsigned long size)
{
    return long(::write(fd, data, size > 0 ? 1 : 0));
}

long interruptedOnce(int fd, void const* data, unsigned long size)
{
    // Nothing is written on the interrupted call, so the same bytes must be offered again.
    if (sCalls++ == 0)
    {
        errno = EINTR;
        return -1;
    }
    return long(::write(fd, data, size));
}
} // namespace

TEST_F(VuReplaceFileTest, ReplacesOrCreatesTheFileWhole)
{
    std::string p = path("save.bin");
    ASSERT_TRUE(replace(p, "first"));
    EXPECT_EQ(read(p), "first");
    ASSERT_TRUE(replace(p, "the second, longer text"));
    EXPECT_EQ(read(p), "the second, longer text");
    ASSERT_TRUE(replace(p, "3rd"));
    EXPECT_EQ(read(p), "3rd"); // nothing of the longer text is left
    // Empty content is valid: it leaves an existing file of length 0 and is no failure.
    ASSERT_TRUE(replace(p, ""));
    EXPECT_EQ(read(p), "");
    EXPECT_FALSE(exists(p + ".tmp"));

    // Short writes and interrupted calls are carried on until every byte is in.
    sCalls = 0;
    ASSERT_TRUE(replace(p, "written byte by byte", oneByteAtATime));
    EXPECT_EQ(read(p), "written byte by byte");
    sCalls = 0;
    ASSERT_TRUE(replace(p, "after a signal", interruptedOnce));
    EXPECT_EQ(read(p), "after a signal");
    EXPECT_FALSE(exists(p + ".tmp"));
}

TEST_F(VuReplaceFileTest, AWriteThatFailsLeavesTheOldFileWhole)
{
    struct Case
    {
        char const* name;
        VuWriteFunction write;
    } cases[] = {
        { "fails at once", failAtOnce },
        { "fails after half", failAfterHalf },
        { "accepts nothing", acceptNothing },
    };
    std::string p = path("save.bin");
    std::string old = "the old progress, every byte of it";
    ASSERT_TRUE(replace(p, old));
    for (Case const& k : cases)
    {
        sCalls = 0;
        // Both outcomes matter: the caller is told of the failure, and the content already saved
        // survives it.
        EXPECT_FALSE(replace(p, "new progress that never arrives", k.write)) << k.name;
        EXPECT_EQ(read(p), old) << k.name;
        EXPECT_FALSE(exists(p + ".tmp")) << k.name;
    }
}

TEST_F(VuReplaceFileTest, AFileThatCannotBeWrittenIsReportedAndTouchesNothing)
{
    // No folder to write in.
    std::string lost = path("missing/save.bin");
    EXPECT_FALSE(replace(lost, "text"));
    EXPECT_FALSE(exists(lost));

    // The temporary name is taken by a folder: the old file stays.
    std::string p = path("save.bin");
    ASSERT_TRUE(replace(p, "old"));
    ASSERT_EQ(mkdir((p + ".tmp").c_str(), 0755), 0);
    EXPECT_FALSE(replace(p, "new"));
    EXPECT_EQ(read(p), "old");

    // The target is a folder: the rename fails and the temporary file goes.
    std::string folder = path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Gives the check below something to find, so that a target folder removed or emptied on the
    // way would be noticed.
    ASSERT_EQ(mkdir((folder + "/inside").c_str(), 0755), 0);
    EXPECT_FALSE(replace(folder, "text"));
    EXPECT_TRUE(exists(folder + "/inside"));
    EXPECT_FALSE(exists(folder + ".tmp"));

    EXPECT_FALSE(VuReplaceFile(nullptr, "x", 1));
    EXPECT_FALSE(VuReplaceFile("", "x", 1));
}

TEST_F(VuReplaceFileTest, ANameWithoutAFolderIsWrittenInTheWorkingFolder)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(mDir.c_str()), 0);
    bool ok = replace("bare.bin", "here");
    // The working folder belongs to the whole process, so it is put back before ok is checked and
    // before TearDown removes mDir.
    ASSERT_EQ(chdir(before), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read(path("bare.bin")), "here");
}
