#pragma once

#include "PlatformTestSupport.h"
#include "game/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace platformtest
{
// What a sanitized build takes is far from what the game takes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif

// The real dribbo program started as a child, its standard output and error
// into files of a scratch folder, with a scratch home so that no run touches
// the player's progress.
class Program
{
public:
    explicit Program(std::string const& scratch) : mScratch(scratch), mPid(-1) {}
    ~Program()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }

    // name=value entries put over the test's own environment.
    void setEnv(std::string const& entry) { mEnv.push_back(entry); }

    bool start(std::vector<std::string> const& args, char const* program = DRIBBO_PROGRAM)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back("XDG_DATA_HOME=" + mScratch + "/home");
        for (std::string const& entry : mEnv)
        {
            std::string name = entry.substr(0, entry.find('=') + 1);
            for (std::string& existing : env)
            {
                if (existing.compare(0, name.size(), name) == 0)
                    existing = "#";
            }
            env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
        {
            if (entry != "#")
                envp.push_back(&entry[0]);
        }
        envp.push_back(nullptr);
        std::vector<std::string> argStrings(1, program);
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argStrings)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (mScratch + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (mScratch + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        int result = posix_spawn(&mPid, program, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0)
            mPid = -1;
        return result == 0;
    }

    // The exit status, or -1 when the program did not exit by itself.
    int wait()
    {
        int status = 0;
        if (mPid <= 0)
            return -1;
        rusage usage = {};
        while (wait4(mPid, &status, 0, &usage) < 0 && errno == EINTR)
        {
        }
        mPid = -1;
        mPeakKilobytes = usage.ru_maxrss;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // As wait, but a program still running after the given seconds is
    // killed and -2 returned.
    int waitAtMost(double seconds)
    {
        for (double waited = 0.0; mPid > 0 && waited < seconds; waited += 0.02)
        {
            int status = 0;
            rusage usage = {};
            if (wait4(mPid, &status, WNOHANG, &usage) == mPid)
            {
                mPid = -1;
                mPeakKilobytes = usage.ru_maxrss;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            timespec pause = {0, 20000000};
            nanosleep(&pause, nullptr);
        }
        if (mPid <= 0)
            return -1;
        kill(mPid, SIGKILL);
        wait();
        return -2;
    }

    // As wait, but the program is stopped as soon as enough() says that it
    // has shown what was asked of it: STOPPED is returned then.
    static const int STOPPED = -3;
    int waitUntil(std::function<bool()> const& enough)
    {
        while (mPid > 0)
        {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (enough())
            {
                kill(mPid, SIGKILL);
                wait();
                return STOPPED;
            }
            timespec pause = {0, 50000000};
            nanosleep(&pause, nullptr);
        }
        return -1;
    }

    // The most memory the program held, after wait.
    long peakKilobytes() const { return mPeakKilobytes; }

    int run(std::vector<std::string> const& args, char const* program = DRIBBO_PROGRAM)
    {
        return start(args, program) ? wait() : -1;
    }

    bool running() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    std::string standardError() const { return testfiles::readWholeFile(mScratch + "/stderr.txt"); }
    std::string standardOutput() const { return testfiles::readWholeFile(mScratch + "/stdout.txt"); }

    static std::vector<std::string> readLines(std::string const& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

private:
    std::string mScratch;
    std::vector<std::string> mEnv;
    pid_t mPid;
    long mPeakKilobytes = 0;
};

// A data folder root/data of links to the game's own files, but for the
// given data-relative paths ("data/game.xml"), which the caller writes or
// leaves out. The folders above those paths are folders of their own.
inline void linkDataFolder(std::string const& root, std::vector<std::string> const& own)
{
    namespace fs = std::filesystem;
    struct Linker
    {
        std::vector<std::string> const& own;
        void link(fs::path const& from, fs::path const& to, std::string const& name)
        {
            fs::create_directories(to);
            for (fs::directory_entry const& entry : fs::directory_iterator(from))
            {
                std::string inner = name + "/" + entry.path().filename().string();
                bool mine = false, above = false;
                for (std::string const& path : own)
                {
                    mine = mine || path == inner;
                    above = above || path.compare(0, inner.size() + 1, inner + "/") == 0;
                }
                if (above)
                    link(entry.path(), to / entry.path().filename(), inner);
                else if (!mine)
                    fs::create_symlink(entry.path(), to / entry.path().filename());
            }
        }
    } linker{own};
    linker.link(fs::path(DRIBBO_SOURCE_DIR) / "data", fs::path(root) / "data", "data");
}

inline std::vector<std::string> words(std::string const& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}
} // namespace platformtest
