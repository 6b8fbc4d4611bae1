#include "base/VuFile.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileLock.h"
#include "base/VuFileOutputStream.h"
#include "base/VuMoveWithoutReplacing.h"
#include "base/VuPath.h"
#include "base/VuReplaceFile.h"
#include "support/BrokenFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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
    static bool exists(std::string const& p) { return access(p.c_str(), F_OK) == 0; }
    static std::string readText(std::string const& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names in the folder that a temporary file of a replacement of p
    // could have.
    int temporaries(std::string const& p) const
    {
        std::string prefix = p.substr(p.rfind('/') + 1) + ".tmp";
        int count = 0;
        DIR* dir = opendir(mDir.c_str());
        while (dirent* entry = dir ? readdir(dir) : nullptr)
            count += std::string(entry->d_name).compare(0, prefix.size(), prefix) == 0;
        if (dir)
            closedir(dir);
        return count;
    }
    static bool replace(std::string const& p, std::string const& text, VuWriteFunction write = nullptr)
    {
        return VuReplaceFile(p.c_str(), text.data(), (unsigned long)text.size(), write);
    }
    // The file whose lock the lock tests take.
    std::string lockedPath() const { return path("save.bin"); }
    // True when a byte arrives on fd within ms milliseconds.
    static bool byteArrives(int fd, int ms)
    {
        pollfd wait = {fd, POLLIN, 0};
        char c = 0;
        return poll(&wait, 1, ms) == 1 && read(fd, &c, 1) == 1;
    }
    // A process that takes the lock of lockedPath(), says so on fd, and
    // then holds it until it is killed (holdForGood) or ends at once.
    pid_t lockHolder(int fd, bool holdForGood)
    {
        pid_t pid = fork();
        if (pid != 0)
            return pid;
        VuFileLock lock(lockedPath().c_str());
        char mark = 'h';
        if (!lock.isHeld() || write(fd, &mark, 1) != 1)
            _exit(1);
        while (holdForGood)
            pause();
        _exit(0);
    }
    std::string mDir;
};

// Writers that stand in for a full disk or a failing device.
long failAtOnce(int, void const*, unsigned long)
{
    errno = ENOSPC;
    return -1;
}

int sCalls = 0;
long failAfterHalf(int fd, void const* data, unsigned long size)
{
    if (sCalls++ > 0)
    {
        errno = EIO;
        return -1;
    }
    return long(::write(fd, data, size / 2));
}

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
    if (sCalls++ == 0)
    {
        errno = EINTR;
        return -1;
    }
    return long(::write(fd, data, size));
}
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

TEST_F(VuFileTest, ReplaceCreatesOrReplacesTheFileWhole)
{
    std::string p = path("save.bin");
    ASSERT_TRUE(replace(p, "first"));
    EXPECT_EQ(readText(p), "first");
    ASSERT_TRUE(replace(p, "the second, longer text"));
    EXPECT_EQ(readText(p), "the second, longer text");
    ASSERT_TRUE(replace(p, "3rd"));
    EXPECT_EQ(readText(p), "3rd"); // nothing of the longer text is left
    ASSERT_TRUE(replace(p, ""));
    EXPECT_EQ(readText(p), "");
    EXPECT_EQ(temporaries(p), 0);

    // Short writes and interrupted calls are carried on until every byte is in.
    sCalls = 0;
    ASSERT_TRUE(replace(p, "written byte by byte", oneByteAtATime));
    EXPECT_EQ(readText(p), "written byte by byte");
    sCalls = 0;
    ASSERT_TRUE(replace(p, "after a signal", interruptedOnce));
    EXPECT_EQ(readText(p), "after a signal");
    EXPECT_EQ(temporaries(p), 0);
}

TEST_F(VuFileTest, ReplaceWithAWriteThatFailsLeavesTheOldFileWhole)
{
    struct Case
    {
        char const* name;
        VuWriteFunction write;
        int why; // errno afterwards
    } cases[] = {
        { "fails at once", failAtOnce, ENOSPC },
        { "fails after half", failAfterHalf, EIO },
        { "accepts nothing", acceptNothing, EIO },
    };
    std::string p = path("save.bin");
    std::string old = "the old progress, every byte of it";
    ASSERT_TRUE(replace(p, old));
    for (Case const& k : cases)
    {
        sCalls = 0;
        errno = 0;
        EXPECT_FALSE(replace(p, "new progress that never arrives", k.write)) << k.name;
        EXPECT_EQ(errno, k.why) << k.name << ": " << strerror(errno);
        EXPECT_EQ(readText(p), old) << k.name;
        EXPECT_EQ(temporaries(p), 0) << k.name;
    }
}

TEST_F(VuFileTest, LeftoversOfReplacementsCutShortAreRemovedAndNothingElse)
{
    std::string p = path("save.bin");
    ASSERT_TRUE(replace(p, "whole"));
    char const* const leftovers[] = {".tmp", ".tmp.4711.0", ".tmp.1.12345"};
    char const* const others[] = {".tmpx", ".tmp.", ".tmp.12", ".tmp.12.", ".tmp.a.1", ".tmp.1.2.3", ".damaged", ".lock"};
    for (char const* tail : leftovers)
        std::ofstream(p + tail) << "half of the n";
    for (char const* tail : others)
        std::ofstream(p + tail) << "kept";
    std::ofstream(path("other.bin.tmp.1.2")) << "another file's";
    VuRemoveReplaceLeftovers(p.c_str());
    for (char const* tail : leftovers)
        EXPECT_FALSE(exists(p + tail)) << tail;
    for (char const* tail : others)
        EXPECT_EQ(readText(p + tail), "kept") << tail;
    EXPECT_TRUE(exists(path("other.bin.tmp.1.2")));
    EXPECT_EQ(readText(p), "whole");
    VuRemoveReplaceLeftovers(p.c_str()); // none left: nothing happens
    EXPECT_EQ(readText(p), "whole");
    VuRemoveReplaceLeftovers(nullptr);
    VuRemoveReplaceLeftovers("");
}

// Each replacement writes a temporary file of its own: one that starts
// while another is writing (here from inside its write) leaves the other's
// bytes alone, and both go through, the later rename last.
std::string sNestedPath;
bool sNestedDone = false;
long replaceWhileWriting(int fd, void const* data, unsigned long size)
{
    if (!sNestedDone)
    {
        sNestedDone = true;
        std::string inner = "the inner replacement";
        if (!VuReplaceFile(sNestedPath.c_str(), inner.data(), (unsigned long)inner.size()))
            return -1;
    }
    return long(write(fd, data, size));
}

TEST_F(VuFileTest, AReplacementStartedWhileAnotherWritesLeavesItsFileAlone)
{
    sNestedPath = path("save.bin");
    sNestedDone = false;
    ASSERT_TRUE(replace(sNestedPath, "old"));
    EXPECT_TRUE(replace(sNestedPath, "the outer replacement", replaceWhileWriting)) << strerror(errno);
    EXPECT_TRUE(sNestedDone);
    EXPECT_EQ(readText(sNestedPath), "the outer replacement");
    EXPECT_EQ(temporaries(sNestedPath), 0);
}

TEST_F(VuFileTest, ReplaceOfAFileThatCannotBeWrittenIsReportedAndTouchesNothing)
{
    // No folder to write in.
    std::string lost = path("missing/save.bin");
    EXPECT_FALSE(replace(lost, "text"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(exists(lost));

    // A folder where earlier versions put their temporary file is no
    // replacement's: it stays, and the replacement goes through.
    std::string p = path("save.bin");
    ASSERT_TRUE(replace(p, "old"));
    ASSERT_EQ(mkdir((p + ".tmp").c_str(), 0755), 0);
    EXPECT_TRUE(replace(p, "new"));
    EXPECT_EQ(readText(p), "new");
    VuRemoveReplaceLeftovers(p.c_str());
    EXPECT_TRUE(exists(p + ".tmp"));

    // The target is a folder: the rename fails and the temporary file goes.
    std::string folder = path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/inside").c_str(), 0755), 0);
    EXPECT_FALSE(replace(folder, "text"));
    EXPECT_TRUE(exists(folder + "/inside"));
    EXPECT_EQ(temporaries(folder), 0);

    EXPECT_FALSE(VuReplaceFile(nullptr, "x", 1));
    EXPECT_FALSE(VuReplaceFile("", "x", 1));
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(VuFileTest, ReplaceOfANameWithoutAFolderWritesInTheWorkingFolder)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(mDir.c_str()), 0);
    bool ok = replace("bare.bin", "here");
    ASSERT_EQ(chdir(before), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(readText(path("bare.bin")), "here");
}

// A file, a folder and a symbolic link each move to a free name, and to no
// name that a file, a folder or a dangling link already has.
TEST_F(VuFileTest, MoveWithoutReplacingTakesOnlyAFreeName)
{
    enum Kind
    {
        FILE_,
        FOLDER,
        LINK
    };
    // What each kind looks like from outside, to see that it is untouched.
    auto make = [](std::string const& p, Kind kind, std::string const& mark) {
        if (kind == FILE_)
            std::ofstream(p, std::ios::binary) << mark;
        else if (kind == FOLDER)
            ASSERT_TRUE(mkdir(p.c_str(), 0755) == 0 && mkdir((p + "/" + mark).c_str(), 0755) == 0);
        else
            ASSERT_EQ(symlink(mark.c_str(), p.c_str()), 0);
    };
    auto looksLike = [](std::string const& p, Kind kind, std::string const& mark) -> bool {
        if (kind == FILE_)
            return readText(p) == mark;
        if (kind == FOLDER)
            return exists(p + "/" + mark);
        char target[256] = {};
        return readlink(p.c_str(), target, sizeof target - 1) > 0 && mark == target;
    };
    Kind const kinds[] = {FILE_, FOLDER, LINK};
    int n = 0;
    for (Kind from : kinds)
    {
        std::string source = path(("from" + std::to_string(n)).c_str());
        std::string free = path(("free" + std::to_string(n)).c_str());
        make(source, from, "moved");
        EXPECT_TRUE(VuMoveWithoutReplacing(source.c_str(), free.c_str())) << from;
        EXPECT_TRUE(looksLike(free, from, "moved")) << from;
        struct stat st;
        EXPECT_NE(lstat(source.c_str(), &st), 0) << from << ": the old name stays";

        for (Kind taken : kinds)
        {
            n++;
            std::string again = path(("again" + std::to_string(n)).c_str());
            std::string other = path(("taken" + std::to_string(n)).c_str());
            make(again, from, "mine");
            // A link to nothing still takes its name.
            make(other, taken, taken == LINK ? "nothing-there" : "theirs");
            errno = 0;
            EXPECT_FALSE(VuMoveWithoutReplacing(again.c_str(), other.c_str())) << from << " onto " << taken;
            EXPECT_EQ(errno, EEXIST) << from << " onto " << taken;
            EXPECT_TRUE(looksLike(again, from, "mine")) << from << " onto " << taken;
            EXPECT_TRUE(looksLike(other, taken, taken == LINK ? "nothing-there" : "theirs")) << from << " onto " << taken;
        }
        n++;
    }

    // Nothing to move: nothing made.
    errno = 0;
    EXPECT_FALSE(VuMoveWithoutReplacing(path("none").c_str(), path("made").c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(exists(path("made")));
    EXPECT_FALSE(VuMoveWithoutReplacing(nullptr, path("made").c_str()));
    EXPECT_FALSE(VuMoveWithoutReplacing("", path("made").c_str()));
    EXPECT_FALSE(VuMoveWithoutReplacing(path("free0").c_str(), ""));
    EXPECT_TRUE(exists(path("free0")));
}

// Only a regular file within its kind's bound opens; everything else is
// refused at once, with the reason, and without blocking: a pipe no one
// writes to would otherwise hold the open for good.
TEST_F(VuFileTest, OnlyARegularFileWithinItsBoundOpensAndNothingBlocks)
{
    using support::Broken;
    struct Case
    {
        Broken kind; // GARBAGE: a regular file of 4096 bytes
        long long bound;
        char const* refusal; // null: it opens
    } const cases[] = {
        {Broken::GARBAGE, 4096, nullptr},
        {Broken::MISSING, 4096, "missing"},
        {Broken::PIPE, 4096, "not a regular file"},
        {Broken::FOLDER, 4096, "a folder, not a file"},
        {Broken::HUGE, 4096, "larger than the 4096 bytes allowed"},
        {Broken::GARBAGE, 4095, "larger than the 4095 bytes allowed"},
    };
    for (Case const& c : cases)
    {
        std::string p = path("case");
        ASSERT_TRUE(support::makeBroken(p, c.kind, 64LL << 30)) << support::brokenName(c.kind);
        support::PipeWatch watch({p});
        VuFileInputStream in;
        bool opened = in.open(p.c_str(), c.bound);
        EXPECT_FALSE(watch.stop()) << support::brokenName(c.kind) << ": the open blocked";
        EXPECT_EQ(opened, c.refusal == nullptr) << support::brokenName(c.kind);
        EXPECT_STREQ(in.getRefusal(), c.refusal ? c.refusal : "") << support::brokenName(c.kind);
        if (opened)
        {
            EXPECT_EQ(in.getSize(), 4096);
            // A stream opened without blocking reads as any other.
            char first[4];
            EXPECT_TRUE(in.readBuffer(first, 4));
        }
        else
        {
            EXPECT_EQ(in.getSize(), 0);
        }
    }
    // The bound is never above what the size's int counts.
    VuFileInputStream in;
    std::string p = path("huge");
    ASSERT_TRUE(support::makeBroken(p, Broken::HUGE, 5LL << 30));
    EXPECT_FALSE(in.open(p.c_str(), 8LL << 30));
    EXPECT_STREQ(in.getRefusal(), "larger than the 2147483647 bytes allowed");
}

// One process holds the lock at a time; the next waits until the holder
// ends, even by a kill, and the lock file stays for the next.
TEST_F(VuFileTest, OneProcessHoldsTheLockAtATimeAndAKilledHolderLetsItGo)
{
    int first[2], second[2];
    ASSERT_EQ(pipe(first), 0);
    ASSERT_EQ(pipe(second), 0);
    pid_t a = lockHolder(first[1], true);
    ASSERT_TRUE(byteArrives(first[0], 60000)) << "the first process never held the lock";

    // The system shows the first one holding the whole lock file.
    int fd = open((lockedPath() + VuFileLock::SUFFIX).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock probe;
    memset(&probe, 0, sizeof probe);
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_GETLK, &probe), 0);
    EXPECT_EQ(probe.l_type, F_WRLCK);
    EXPECT_EQ(probe.l_pid, a);
    close(fd);

    pid_t b = lockHolder(second[1], false);
    EXPECT_FALSE(byteArrives(second[0], 200)) << "the second process took the lock the first holds";
    kill(a, SIGKILL);
    EXPECT_TRUE(byteArrives(second[0], 60000)) << "the lock stayed with the killed process";
    int status = 0;
    EXPECT_EQ(waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    waitpid(a, &status, 0);

    struct stat st;
    EXPECT_EQ(stat((lockedPath() + VuFileLock::SUFFIX).c_str(), &st), 0) << "the lock file was removed";
    VuFileLock again(lockedPath().c_str());
    EXPECT_TRUE(again.isHeld());
    for (int end : {first[0], first[1], second[0], second[1]})
        close(end);
}

// What is not a file where the lock file goes is no lock, and does not
// hold the game: the reason is given.
TEST_F(VuFileTest, ALockThatCannotBeTakenSaysWhy)
{
    std::string lockFile = lockedPath() + VuFileLock::SUFFIX;
    ASSERT_EQ(mkfifo(lockFile.c_str(), 0644), 0);
    {
        VuFileLock pipeLock(lockedPath().c_str());
        EXPECT_FALSE(pipeLock.isHeld());
        EXPECT_EQ(pipeLock.getError(), EINVAL);
    }
    ASSERT_EQ(unlink(lockFile.c_str()), 0);
    ASSERT_EQ(mkdir(lockFile.c_str(), 0755), 0);
    VuFileLock folderLock(lockedPath().c_str());
    EXPECT_FALSE(folderLock.isHeld());
    EXPECT_EQ(folderLock.getError(), EISDIR);

    VuFileLock lost((mDir + "/missing/save.bin").c_str());
    EXPECT_FALSE(lost.isHeld());
    EXPECT_EQ(lost.getError(), ENOENT);
    VuFileLock none(nullptr);
    EXPECT_EQ(none.getError(), EINVAL);
    VuFileLock empty("");
    EXPECT_EQ(empty.getError(), EINVAL);
}
