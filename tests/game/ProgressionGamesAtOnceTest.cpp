// Games that save to one progress folder at once, each in a process of its
// own as a player runs them: many saving over and over, one killed in the
// middle of its save, games started and killed while another saves. No
// save may fail, no record may be lost and no file may be set aside.

#include "game/Progression.h"

#include "game/ProgressionTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ProgressionGamesTest = progressiontest::ProgressionFixture;

// What a game tells of each level it cleared without a line in its log (a
// save that went through, or none needed, its record being no better than
// what it had): the level and the record. One write each, whole (it is far
// below PIPE_BUF).
struct Saved
{
    int world, level, score, particles;
};

int sReportFd = -1; // where games tell of their saves
int sHeldFd = -1;   // where a game held in its save says so
int sGoFd = -1;     // what a held game waits on before it writes the rest
bool sHeld = false;

// Writes half of the new file, says so, then waits for the test to let it
// go on or to kill it: a game caught in the middle of its save.
long writeHalfAndHold(int fd, void const* data, unsigned long size)
{
    if (sHeld)
        return long(write(fd, data, size));
    sHeld = true;
    long half = long(size / 2);
    if (write(fd, data, size_t(half)) != half)
        return -1;
    char mark = 'h';
    char go = 0;
    if (write(sHeldFd, &mark, 1) != 1 || read(sGoFd, &go, 1) != 1)
        return -1;
    return half;
}

struct GamePipe
{
    GamePipe() { mOk = pipe(fd) == 0; }
    ~GamePipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (fd[0] >= 0)
            close(fd[0]);
        fd[0] = -1;
    }
    void closeWrite()
    {
        if (fd[1] >= 0)
            close(fd[1]);
        fd[1] = -1;
    }
    int fd[2] = {-1, -1};
    bool mOk;
};

// Clears a level and tells of it when the game logged nothing meanwhile.
void clearAndTell(Progression& game, gametest::LogCapture const& log, Saved const& s)
{
    size_t before = log.mLines.size();
    game.registerScore(s.world, s.level, s.score, s.particles);
    if (log.mLines.size() == before && write(sReportFd, &s, sizeof s) != long(sizeof s))
        _exit(3);
}

// Runs play in a process of its own: a game. It fails (status 1) when it
// logs any line at all, a failed save or a file set aside among them; the
// lines go to the error stream, where the test's output shows them.
template <class Play> pid_t startGame(Play play)
{
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    int status = 0;
    {
        gametest::LogCapture log;
        Progression game;
        game.load();
        play(game, log);
        for (std::string const& line : log.mLines)
            fprintf(stderr, "game %d: %s", int(getpid()), line.c_str());
        status = log.mLines.empty() ? 0 : 1;
    }
    fflush(stderr);
    _exit(status);
}

// The exit status of a game, or 100 + the signal that ended it.
int endOf(pid_t game)
{
    int status = 0;
    while (waitpid(game, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 100 + WTERMSIG(status) : -1;
}

// The best of every save the games told of: the higher score, the fewest
// particles.
struct BestTold
{
    int score[WORLD_COUNT][LEVELS_PER_WORLD] = {};
    int particles[WORLD_COUNT][LEVELS_PER_WORLD] = {};
    int saves = 0;

    void readAll(int fd)
    {
        Saved s;
        while (read(fd, &s, sizeof s) == long(sizeof s))
        {
            saves++;
            int& best = particles[s.world][s.level];
            score[s.world][s.level] = std::max(score[s.world][s.level], s.score);
            best = best == 0 ? s.particles : std::min(best, s.particles);
        }
    }
};

// A record of game g's round r: the games' levels overlap in pairs, so
// that saves of two games meet on every level.
Saved roundOf(int g, int r)
{
    int cell = (g * 12 + r) % (WORLD_COUNT * LEVELS_PER_WORLD);
    return Saved{cell / LEVELS_PER_WORLD, cell % LEVELS_PER_WORLD, 1 + (g + r) % SCORE_DROPS, 100 + (g * 37 + r * 11) % 900};
}
} // namespace

// Eight games saving twelve times each on one folder, with a ninth killed
// in the middle of a save and a tenth started while it is held there: every
// save of the others goes through, and the file holds the best of every
// save that did, the worlds they opened too.
TEST_F(ProgressionGamesTest, ManyGamesSavingAtOnceWithOneKilledMidSaveLoseNothing)
{
    enum
    {
        GAMES = 8,
        ROUNDS = 12,
        VICTIM = GAMES,
        LATECOMER = GAMES + 1
    };
    GamePipe reports, held, go;
    ASSERT_TRUE(reports.mOk && held.mOk && go.mOk);
    sReportFd = reports.fd[1];
    sHeldFd = held.fd[1];
    sGoFd = go.fd[0];

    std::vector<pid_t> games;
    for (int g = 0; g < GAMES; ++g)
    {
        games.push_back(startGame([g](Progression& game, gametest::LogCapture const& log) {
            for (int r = 0; r < ROUNDS; ++r)
            {
                if (r == 3 && (g == 1 || g == 5))
                    game.makeWorldAvailable(g == 1 ? 2 : 3); // saved with the round's score
                clearAndTell(game, log, roundOf(g, r));
            }
        }));
    }
    pid_t victim = startGame([](Progression& game, gametest::LogCapture const& log) {
        for (int r = 0; r < 3; ++r)
            clearAndTell(game, log, roundOf(VICTIM, r));
        Progression::sWriteFunction = writeHalfAndHold;
        // Fewer particles than any game uses: a save, that never comes back.
        clearAndTell(game, log, Saved{3, 11, SCORE_DROPS, 1});
        _exit(4);
    });
    held.closeWrite();
    char mark = 0;
    ASSERT_EQ(read(held.fd[0], &mark, 1), 1) << "the victim never reached its fourth save";

    // A game starting up now waits for the held save; it must not take away
    // the temporary file the held game writes.
    pid_t latecomer = startGame([](Progression& game, gametest::LogCapture const& log) {
        clearAndTell(game, log, roundOf(LATECOMER, 0));
    });
    usleep(100000); // time for it to reach the lock; if it does not, it starts after the kill
    kill(victim, SIGKILL);
    EXPECT_EQ(endOf(victim), 100 + SIGKILL);
    EXPECT_EQ(endOf(latecomer), 0);
    for (pid_t game : games)
        EXPECT_EQ(endOf(game), 0) << "a save failed, or a file was set aside";

    reports.closeWrite();
    BestTold best;
    best.readAll(reports.fd[0]);
    EXPECT_EQ(best.saves, GAMES * ROUNDS + 3 + 1);

    Progression later;
    later.load();
    for (int w = 0; w < WORLD_COUNT; ++w)
    {
        for (int l = 0; l < LEVELS_PER_WORLD; ++l)
        {
            EXPECT_EQ(later.score[w][l], best.score[w][l]) << "world " << w << " level " << l;
            EXPECT_EQ(later.particles[w][l], best.particles[w][l]) << "world " << w << " level " << l;
        }
    }
    EXPECT_TRUE(later.isWorldAvailable(2));
    EXPECT_TRUE(later.isWorldAvailable(3));
    EXPECT_TRUE(othersInFolder().empty()) << "a file was set aside, or a save's temporary file stayed: "
                                          << othersInFolder()[0];
}

// A game that starts while another is in the middle of its save reads the
// file once that save is done, and the save goes through.
TEST_F(ProgressionGamesTest, AGameStartingWhileAnotherSavesReadsTheFinishedSave)
{
    GamePipe held, go;
    ASSERT_TRUE(held.mOk && go.mOk);
    sHeldFd = held.fd[1];
    sGoFd = go.fd[0];
    sReportFd = -1;
    pid_t writer = startGame([](Progression& game, gametest::LogCapture const&) {
        Progression::sWriteFunction = writeHalfAndHold;
        game.registerScore(0, 5, 4, 321);
    });
    held.closeWrite();
    char mark = 0;
    ASSERT_EQ(read(held.fd[0], &mark, 1), 1);

    pid_t starter = startGame([](Progression& game, gametest::LogCapture const&) {
        if (game.getLevelScore(0, 5) != 4 || game.particles[0][5] != 321)
            _exit(5); // it read the file from before the save
    });
    // Long enough for a starter that does not wait to be done; one that
    // waits only waits longer.
    for (int tries = 0; tries < 30 && waitpid(starter, nullptr, WNOHANG) == 0; ++tries)
        usleep(10000);
    char letGo = 'g';
    ASSERT_EQ(write(go.fd[1], &letGo, 1), 1);
    EXPECT_EQ(endOf(writer), 0) << "the held save failed";
    EXPECT_EQ(endOf(starter), 0) << "the game started meanwhile did not see the save";
    EXPECT_TRUE(othersInFolder().empty());
}

// One game saving over and over while others are started and killed at
// any point of theirs, over several rounds: its saves all go through, the
// file holds every save any game finished, and nothing is set aside.
TEST_F(ProgressionGamesTest, GamesKilledAtAnyPointLeaveEverySaveWholeAndTheOtherGameSaving)
{
    enum
    {
        KILLED_GAMES = 8,
        LEAST_SAVES = 20,
        MOST_SAVES = 400
    };
    GamePipe reports, stop;
    ASSERT_TRUE(reports.mOk && stop.mOk);
    sReportFd = reports.fd[1];
    int stopFd = stop.fd[0];
    int stopWriteFd = stop.fd[1];
    ASSERT_EQ(fcntl(stopFd, F_SETFL, O_NONBLOCK), 0);

    // The one that lives: worlds 1 and 2, a better record every time. It
    // stops when the test closes the stop pipe.
    pid_t survivor = startGame([stopFd, stopWriteFd](Progression& game, gametest::LogCapture const& log) {
        close(stopWriteFd);
        for (int r = 0; r < MOST_SAVES; ++r)
        {
            char c;
            if (r >= LEAST_SAVES && read(stopFd, &c, 1) == 0)
                break;
            clearAndTell(game, log, Saved{(r % 24) / 12, r % 12, 1 + r % SCORE_DROPS, 10000 - r});
        }
    });
    stop.closeRead();

    // The killed ones: worlds 3 and 4, a better record every time too.
    srand(47);
    for (int g = 0; g < KILLED_GAMES; ++g)
    {
        pid_t game = startGame([g](Progression& game, gametest::LogCapture const& log) {
            for (int r = 0; r < MOST_SAVES; ++r)
                clearAndTell(game, log, Saved{2 + ((g * 7 + r) % 24) / 12, (g * 7 + r) % 12, 1 + r % SCORE_DROPS,
                                              20000 - g * 1000 - r});
        });
        usleep(useconds_t(rand() % 40000));
        kill(game, SIGKILL);
        int end = endOf(game);
        EXPECT_TRUE(end == 100 + SIGKILL || end == 0) << "killed game " << g << " ended with " << end;
    }
    stop.closeWrite();
    EXPECT_EQ(endOf(survivor), 0) << "a save of the game that lives failed, or a file was set aside";

    reports.closeWrite();
    BestTold best;
    best.readAll(reports.fd[0]);
    Progression later;
    later.load();
    for (int w = 0; w < WORLD_COUNT; ++w)
    {
        for (int l = 0; l < LEVELS_PER_WORLD; ++l)
        {
            // A killed game may have finished a save it did not live to
            // tell of: a killed game's level holds at least what was told.
            if (w < 2)
            {
                EXPECT_EQ(later.score[w][l], best.score[w][l]) << "world " << w << " level " << l;
            }
            else
            {
                EXPECT_GE(later.score[w][l], best.score[w][l]) << "world " << w << " level " << l;
            }
            if (w < 2)
            {
                EXPECT_EQ(later.particles[w][l], best.particles[w][l]) << "world " << w << " level " << l;
            }
            else if (best.particles[w][l] > 0)
            {
                EXPECT_LE(later.particles[w][l], best.particles[w][l]) << "world " << w << " level " << l;
            }
        }
    }
    EXPECT_TRUE(othersInFolder().empty()) << "a file was set aside, or a save's temporary file stayed: "
                                          << othersInFolder()[0];
}
