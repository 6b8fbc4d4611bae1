#include "base/VuFileLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class VuFileLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dribbo-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
        mPath = mDir + "/save.bin";
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + mDir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // True when a byte arrives on fd within ms milliseconds.
    static bool arrives(int fd, int ms)
    {
        pollfd wait = {fd, POLLIN, 0};
        char c = 0;
        return poll(&wait, 1, ms) == 1 && read(fd, &c, 1) == 1;
    }
    // A process that takes the lock, says so on fd, and then holds it
    // until it is killed (holdForGood) or ends at once.
    pid_t holder(int fd, bool holdForGood)
    {
        pid_t pid = fork();
        if (pid != 0)
            return pid;
        VuFileLock lock(mPath.c_str());
        char mark = 'h';
        if (!lock.isHeld() || write(fd, &mark, 1) != 1)
            _exit(1);
        while (holdForGood)
            pause();
        _exit(0);
    }
    std::string mDir;
    std::string mPath;
};
} // namespace

// One process holds the lock at a time; the next waits until the holder
// ends, even by a kill, and the lock file stays for the next.
TEST_F(VuFileLockTest, OneProcessHoldsTheLockAtATimeAndAKilledHolderLetsItGo)
{
    int first[2], second[2];
    ASSERT_EQ(pipe(first), 0);
    ASSERT_EQ(pipe(second), 0);
    pid_t a = holder(first[1], true);
    ASSERT_TRUE(arrives(first[0], 60000)) << "the first process never held the lock";

    // The system shows the first one holding the whole lock file.
    int fd = open((mPath + VuFileLock::SUFFIX).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock probe;
    memset(&probe, 0, sizeof probe);
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_GETLK, &probe), 0);
    EXPECT_EQ(probe.l_type, F_WRLCK);
    EXPECT_EQ(probe.l_pid, a);
    close(fd);

    pid_t b = holder(second[1], false);
    EXPECT_FALSE(arrives(second[0], 200)) << "the second process took the lock the first holds";
    kill(a, SIGKILL);
    EXPECT_TRUE(arrives(second[0], 60000)) << "the lock stayed with the killed process";
    int status = 0;
    EXPECT_EQ(waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    waitpid(a, &status, 0);

    struct stat st;
    EXPECT_EQ(stat((mPath + VuFileLock::SUFFIX).c_str(), &st), 0) << "the lock file was removed";
    VuFileLock again(mPath.c_str());
    EXPECT_TRUE(again.isHeld());
    for (int end : {first[0], first[1], second[0], second[1]})
        close(end);
}

// What is not a file where the lock file goes is no lock, and does not
// hold the game: the reason is given.
TEST_F(VuFileLockTest, ALockThatCannotBeTakenSaysWhy)
{
    std::string lockFile = mPath + VuFileLock::SUFFIX;
    ASSERT_EQ(mkfifo(lockFile.c_str(), 0644), 0);
    {
        VuFileLock pipeLock(mPath.c_str());
        EXPECT_FALSE(pipeLock.isHeld());
        EXPECT_EQ(pipeLock.getError(), EINVAL);
    }
    ASSERT_EQ(unlink(lockFile.c_str()), 0);
    ASSERT_EQ(mkdir(lockFile.c_str(), 0755), 0);
    VuFileLock folderLock(mPath.c_str());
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
