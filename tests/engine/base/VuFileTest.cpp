#include "base/VuFile.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileOutputStream.h"
#include "base/VuPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
class VuFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dribbo-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + mDir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string path(char const* name) const { return mDir + "/" + name; }
    std::string mDir;
};
} // namespace

TEST_F(VuFileTest, WriteThenReadWholeFile)
{
    std::string p = path("a.bin");
    {
        VuFileOutputStream out(p.c_str());
        ASSERT_TRUE(out.isOpen());
        out.writeString("hello");
    }
    VuFileInputStream in(p.c_str());
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.getSize(), 9);
    char buffer[9];
    ASSERT_TRUE(in.readBuffer(buffer, 9));
    EXPECT_EQ(std::string(buffer + 4, 5), "hello");
    EXPECT_TRUE(in.hasMoreData()); // the end flag rises only with a failing read
    EXPECT_FALSE(in.readBuffer(buffer, 1));
    EXPECT_FALSE(in.hasMoreData());
}

TEST_F(VuFileTest, MissingFilesAndTruncation)
{
    VuFileInputStream missing(path("none").c_str());
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getSize(), 0);

    std::string p = path("t.bin");
    {
        VuFileOutputStream out(p.c_str());
        out.writeInt32(5);
    }
    VuFileOutputStream again(p.c_str());
    VuFile check(p.c_str(), VuFile::READ);
    EXPECT_EQ(check.getSize(), 0);

    EXPECT_TRUE(VuPath::exists(VuString(mDir.c_str())));
    EXPECT_FALSE(VuPath::exists(VuString(path("none").c_str())));
}

TEST_F(VuFileTest, DescriptorFileReadsAndWrites)
{
    std::string p = path("d.bin");
    VuFile file(p.c_str(), VuFile::READ_WRITE);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.write("abcdef", 6), 6);
    char c[3] = {0, 0, 0};
    EXPECT_EQ(file.read(1LL, c, 2), 2);
    EXPECT_EQ(std::string(c, 2), "bc");
    EXPECT_EQ(file.read(c, 1), 0); // the position stayed at the end
    file.grow(100);
    EXPECT_EQ(file.getSize(), 100);
    file.truncate();
    EXPECT_EQ(file.getSize(), 0);
    file.close();
    EXPECT_EQ(file.read(c, 1), -1);

    VuFile missing(path("nope").c_str(), VuFile::READ);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getSize(), 0);
}

TEST_F(VuFileTest, DescriptorZeroIsAValidFile)
{
    // With standard input closed the next open gets descriptor 0.
    int saved = dup(0);
    close(0);
    std::string p = path("zero.bin");
    {
        VuFile file(p.c_str(), VuFile::READ_WRITE);
        EXPECT_TRUE(file.isOpen());
        EXPECT_EQ(file.write("x", 1), 1);
    }
    dup2(saved, 0);
    close(saved);
    VuFile check(p.c_str(), VuFile::READ);
    EXPECT_EQ(check.getSize(), 1);
}
