#include "game/Progression.h"

#include "game/ProgressionTestSupport.h"
#include "support/BrokenFiles.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using gametest::FolderDevice;
using gametest::GlobalsGuard;
using gametest::LogCapture;
using gametest::ScratchDir;
using progressiontest::scrambled;

namespace
{
// The player of the example: the first two levels of world 1 cleared with 5
// and 3 drops, active on the second, music off.
const char* const kExampleDocument =
    "<dribbo version=\"1.0\">\n"
    "    <worldavailable world=\"0\" />\n"
    "    <score world=\"0\" level=\"0\" score=\"5\" particles=\"2875\" />\n"
    "    <score world=\"0\" level=\"1\" score=\"3\" particles=\"4100\" />\n"
    "    <worldavailable world=\"1\" />\n"
    "    <active world=\"0\" level=\"1\" />\n"
    "    <options music=\"off\" />\n"
    "</dribbo>\n";

using ProgressionTest = progressiontest::ProgressionFixture;
} // namespace

TEST_F(ProgressionTest, FreshStart)
{
    Progression p;
    EXPECT_TRUE(p.isWorldAvailable(0));
    EXPECT_TRUE(p.isWorldAvailable(1));
    EXPECT_FALSE(p.isWorldAvailable(2));
    EXPECT_FALSE(p.isWorldAvailable(3));
    EXPECT_EQ(p.getVisibleWorldCount(), 3);
    for (int w = 0; w < 4; ++w)
    {
        EXPECT_EQ(p.getWorldScore(w), 0);
        for (int l = 0; l < 12; ++l)
            EXPECT_EQ(p.getLevelScore(w, l), 0);
    }
    EXPECT_EQ(p.world, 0);
    EXPECT_EQ(p.level, 0);
    // Unlock score 0: open in an open world, closed in a closed one.
    EXPECT_TRUE(p.isLevelAvailable(1, 0));
    EXPECT_FALSE(p.isLevelAvailable(2, 0));
    // Out of range: 0 and false, setters ignored.
    EXPECT_EQ(p.getLevelScore(4, 0), 0);
    EXPECT_EQ(p.getLevelScore(0, 12), 0);
    EXPECT_FALSE(p.isWorldAvailable(4));
    EXPECT_FALSE(p.isLevelAvailable(0, 12));
    p.setUnlockScore(0, 12, 9);
    p.makeWorldAvailable(4);
    EXPECT_EQ(p.getVisibleWorldCount(), 3);
}

TEST_F(ProgressionTest, UnlockScoresAndVisibleWorlds)
{
    Progression p;
    p.setUnlockScore(0, 3, 8);
    p.score[0][0] = 5;
    EXPECT_EQ(p.getUnlockScore(0, 3), 8);
    EXPECT_EQ(p.getPendingPoints(0, 3), 3);
    EXPECT_FALSE(p.isLevelAvailable(0, 3));
    p.score[0][1] = 4;
    EXPECT_EQ(p.getPendingPoints(0, 3), -1);
    EXPECT_TRUE(p.isLevelAvailable(0, 3));
    p.makeWorldAvailable(2);
    EXPECT_EQ(p.getVisibleWorldCount(), 4);
    p.makeWorldAvailable(3);
    EXPECT_EQ(p.getVisibleWorldCount(), 4);
}

TEST_F(ProgressionTest, RegisterScoreRules)
{
    struct Step
    {
        int world, level, score, particles;
        int wantScore, wantParticles;
        bool saves;
    } steps[] = {
        {0, 2, 3, 4000, 3, 4000, true},  // first clear
        {0, 2, 2, 3000, 3, 3000, true},  // lower score, fewer particles: score kept
        {0, 2, 3, 3500, 3, 3000, false}, // same score, more particles
        {0, 2, 3, 3000, 3, 3000, false}, // nothing better
        {0, 2, 5, 3600, 5, 3000, true},  // higher score, particle record kept
        {1, 11, 1, 0, 1, 0, true},       // a clear without particles leaves no record...
        {1, 11, 1, 0, 1, 0, true},       // ...so the same result counts again
        {4, 0, 5, 100, 0, 0, false},     // no such world
        {0, 12, 5, 100, 0, 0, false},    // no such level
    };
    Progression p;
    for (Step const& s : steps)
    {
        removeFile();
        p.registerScore(s.world, s.level, s.score, s.particles);
        EXPECT_EQ(p.getLevelScore(s.world, s.level), s.wantScore) << s.world << " " << s.level;
        if (s.world < 4 && s.level < 12)
        {
            EXPECT_EQ(p.particles[s.world][s.level], s.wantParticles) << s.world << " " << s.level;
        }
        EXPECT_EQ(fileExists(), s.saves) << s.world << " " << s.level << " " << s.score;
    }
}

// A level that no world lists keeps no score while it is in play; the next
// level of a world does again.
TEST_F(ProgressionTest, TheUnlistedLevelInPlayKeepsNoScore)
{
    Progression p;
    VuString const kept = gCurrentLevel;
    p.unlistedLevel = "data/extra/level01.xml";
    gCurrentLevel = "data/extra/level01.xml";
    p.registerScore(0, 0, 4, 932);
    EXPECT_EQ(p.getLevelScore(0, 0), 0);
    EXPECT_EQ(p.particles[0][0], 0);
    EXPECT_FALSE(fileExists());

    gCurrentLevel = "data/worlds/1/level01.xml";
    p.registerScore(0, 0, 4, 932);
    EXPECT_EQ(p.getLevelScore(0, 0), 4);
    EXPECT_TRUE(fileExists());
    gCurrentLevel = kept;
}

TEST_F(ProgressionTest, SavedFileIsTheScrambledDocument)
{
    Progression p;
    makeExample(p);
    EXPECT_EQ(std::string(p.buildDocument().getCString()), kExampleDocument);
    p.save();
    std::vector<unsigned char> first = fileBytes();
    EXPECT_EQ(first, scrambled(kExampleDocument));
    p.save();
    EXPECT_EQ(fileBytes(), first);

    // One more character in the document changes every byte of the file.
    // (The active level is the game's own: a save keeps the fewest
    // particles of the file and the game, so a record cannot grow.)
    p.level = 10;
    p.save();
    std::vector<unsigned char> longer = fileBytes();
    ASSERT_EQ(longer.size(), first.size() + 1);
    size_t same = 0;
    size_t prefix = std::string(kExampleDocument).find("<active");
    for (size_t i = 0; i < prefix; ++i)
        same += longer[i] == first[i];
    EXPECT_EQ(same, 0u);
    // Only the file itself (and its lock) is left in the folder.
    EXPECT_TRUE(othersInFolder().empty());
}

TEST_F(ProgressionTest, LoadGivesBackWhatWasSaved)
{
    Progression saved;
    makeExample(saved);
    saved.world = 2;
    saved.level = 7;
    saved.worldAvailable[2] = true;
    saved.score[2][11] = 4;
    saved.particles[2][11] = 123456;
    saved.unlockScore[0][5] = 20; // not saved: it comes from the world files
    saved.save();

    mSnd.enableMusic(true);
    Progression loaded;
    loaded.load();
    EXPECT_FALSE(mSnd.musicEnabled);
    EXPECT_EQ(loaded.world, 2);
    EXPECT_EQ(loaded.level, 7);
    EXPECT_EQ(memcmp(loaded.score, saved.score, sizeof(saved.score)), 0);
    EXPECT_EQ(memcmp(loaded.particles, saved.particles, sizeof(saved.particles)), 0);
    EXPECT_TRUE(loaded.isWorldAvailable(2));
    EXPECT_FALSE(loaded.isWorldAvailable(3));
    EXPECT_EQ(loaded.getUnlockScore(0, 5), 0);
}

TEST_F(ProgressionTest, LoadClampsOutOfRangeValues)
{
    mDir.write("dribbo-data.bin", scrambled("<dribbo version=\"1.0\">\n"
                                            "    <score world=\"0\" level=\"12\" score=\"9\" particles=\"-7\" />\n"
                                            "    <score world=\"9\" level=\"-3\" score=\"-2\" particles=\"99999\" />\n"
                                            "    <worldavailable world=\"8\" />\n"
                                            "    <unknown world=\"2\" />\n"
                                            "    <active world=\"-2\" level=\"40\" />\n"
                                            "    <options />\n"
                                            "</dribbo>\n"));
    mSnd.enableMusic(false);
    Progression p;
    p.load();
    EXPECT_EQ(p.score[0][11], SCORE_DROPS);
    EXPECT_EQ(p.particles[0][11], 0); // no count below zero
    EXPECT_EQ(p.score[3][0], 0);
    EXPECT_EQ(p.particles[3][0], 99999);
    EXPECT_TRUE(p.isWorldAvailable(3));
    EXPECT_FALSE(p.isWorldAvailable(2));
    EXPECT_TRUE(p.isWorldAvailable(0)); // a file never closes the first two worlds
    EXPECT_EQ(p.world, 0);
    EXPECT_EQ(p.level, 11);
    EXPECT_TRUE(mSnd.musicEnabled); // options without a music attribute
}

TEST_F(ProgressionTest, AnActiveWorldThatIsNotOpenGivesWayToTheNearestOpenOne)
{
    struct Case
    {
        char const* opened; // extra "worldavailable" lines
        int active;
        int world;
        int level;
        bool logged;
    } const cases[] = {
        { "", 3, 1, 0, true },
        { "    <worldavailable world=\"2\" />\n", 3, 2, 0, true },
        { "    <worldavailable world=\"3\" />\n", 3, 3, 11, false },
        { "", 1, 1, 11, false },
    };
    for (Case const& c : cases)
    {
        mDir.write("dribbo-data.bin",
                   scrambled(std::string("<dribbo version=\"1.0\">\n") + c.opened + "    <active world=\"" +
                             std::to_string(c.active) + "\" level=\"11\" />\n</dribbo>\n"));
        LogCapture log;
        Progression p;
        p.load();
        EXPECT_EQ(p.world, c.world) << c.active << " " << c.opened;
        EXPECT_EQ(p.level, c.level) << c.active << " " << c.opened;
        EXPECT_EQ(log.all().find("which is not open") != std::string::npos, c.logged) << log.all();
    }
}

TEST_F(ProgressionTest, FilesThatAreIgnored)
{
    std::string good = "<dribbo version=\"1.0\">\n    <worldavailable world=\"3\" />\n"
                       "    <score world=\"1\" level=\"1\" score=\"4\" particles=\"50\" />\n"
                       "    <options music=\"off\" />\n</dribbo>\n";
    std::vector<unsigned char> shifted = scrambled(good);
    shifted.insert(shifted.begin(), 0x41);
    std::vector<unsigned char> cut = scrambled(good);
    cut.erase(cut.begin());
    std::vector<unsigned char> files[] = {
        scrambled("<progress version=\"1.0\">\n    <worldavailable world=\"3\" />\n</progress>\n"),
        scrambled("<dribbo version=\"1.1\">\n    <worldavailable world=\"3\" />\n</dribbo>\n"),
        scrambled("<dribbo>\n    <worldavailable world=\"3\" />\n</dribbo>\n"),
        std::vector<unsigned char>(good.begin(), good.end()), // never scrambled
        shifted,
        cut,
        {},
    };
    for (size_t i = 0; i < sizeof(files) / sizeof(files[0]); ++i)
    {
        mDir.write("dribbo-data.bin", files[i]);
        mSnd.enableMusic(true);
        Progression p;
        p.load();
        EXPECT_FALSE(p.isWorldAvailable(3)) << i;
        EXPECT_EQ(p.getLevelScore(1, 1), 0) << i;
        EXPECT_TRUE(mSnd.musicEnabled) << i;
    }
    // The same text scrambled properly is read.
    mDir.write("dribbo-data.bin", scrambled(good));
    Progression p;
    p.load();
    EXPECT_TRUE(p.isWorldAvailable(3));
    EXPECT_EQ(p.getLevelScore(1, 1), 4);
}

TEST_F(ProgressionTest, MissingFileKeepsDefaults)
{
    LogCapture log;
    Progression p;
    p.load();
    EXPECT_EQ(p.getVisibleWorldCount(), 3);
    EXPECT_TRUE(mSnd.musicEnabled);
    // No file is no damage: nothing said, nothing set aside.
    EXPECT_EQ(log.all(), "");
    EXPECT_NE(access((file() + ".damaged").c_str(), F_OK), 0);
}

// A few flipped bits or a cut end leave a file the game cannot read: it is
// named in the log and kept beside the new one, whose first save must not
// take its place.
TEST_F(ProgressionTest, DamagedFileIsLoggedAndSetAsideBeforeTheFirstSave)
{
    std::vector<unsigned char> good = scrambled(kExampleDocument);
    std::vector<unsigned char> flipped = good;
    flipped[0] ^= 0x04;  // the root's "<"
    flipped[40] ^= 0x81; // inside the first element
    std::vector<unsigned char> truncated(good.begin(), good.begin() + good.size() / 2);
    struct Case
    {
        char const* name;
        std::vector<unsigned char> bytes;
    } const cases[] = {{"flipped", flipped}, {"truncated", truncated}};
    for (Case const& c : cases)
    {
        mDir.write("dribbo-data.bin", c.bytes);
        LogCapture log;
        Progression p;
        p.load();
        EXPECT_EQ(p.getLevelScore(0, 0), 0) << c.name;
        std::string said = log.all();
        EXPECT_NE(said.find("Progress file " + file() + " is damaged"), std::string::npos) << c.name << said;
        EXPECT_NE(said.find("set aside as " + file() + ".damaged,"), std::string::npos) << c.name << said;
        EXPECT_FALSE(fileExists()) << c.name;
        EXPECT_EQ(mDir.read("dribbo-data.bin.damaged"), c.bytes) << c.name;

        p.registerScore(0, 0, 4, 100);
        EXPECT_TRUE(fileExists()) << c.name;
        EXPECT_EQ(mDir.read("dribbo-data.bin.damaged"), c.bytes) << c.name;
        unlink((file() + ".damaged").c_str());
    }
}

// A progress file larger than any the game writes is set aside whole, as
// any damaged one, without being read into memory.
TEST_F(ProgressionTest, AHugeProgressFileIsSetAsideUnread)
{
    ASSERT_TRUE(support::makeBroken(file(), support::Broken::HUGE, 1LL << 30));
    support::ResidentWatch resident;
    LogCapture log;
    Progression p;
    p.load();
    EXPECT_LT(resident.growthKilobytes(), 64 * 1024);
    EXPECT_NE(log.all().find("Progress file " + file() + " is damaged (larger than a progress file can be)"),
              std::string::npos)
        << log.all();
    EXPECT_FALSE(fileExists());
    struct stat aside;
    ASSERT_EQ(stat((file() + ".damaged").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_size, 1LL << 30); // nothing of it is lost
}

TEST_F(ProgressionTest, ASecondDamagedFileDoesNotReplaceTheFirstSetAside)
{
    std::vector<unsigned char> first = {1, 2, 3};
    std::vector<unsigned char> second = {4, 5, 6, 7};
    mDir.write("dribbo-data.bin", first);
    Progression().load();
    mDir.write("dribbo-data.bin", second);
    LogCapture log;
    Progression().load();
    EXPECT_NE(log.all().find("set aside as " + file() + ".damaged-2,"), std::string::npos) << log.all();
    EXPECT_EQ(mDir.read("dribbo-data.bin.damaged"), first);
    EXPECT_EQ(mDir.read("dribbo-data.bin.damaged-2"), second);
}

// With every set-aside name taken the damaged file stays where it is, and
// nothing is saved over it while the game runs.
TEST_F(ProgressionTest, ADamagedFileThatCannotBeSetAsideIsNeverSavedOver)
{
    mDir.write("dribbo-data.bin.damaged", std::string("old"));
    for (int copy = 2; copy <= Progression::MAX_DAMAGED_COPIES; ++copy)
        mDir.write("dribbo-data.bin.damaged-" + std::to_string(copy), std::string("old"));
    std::vector<unsigned char> damaged = {9, 9, 9};
    mDir.write("dribbo-data.bin", damaged);
    LogCapture log;
    Progression p;
    p.load();
    EXPECT_NE(log.all().find("is damaged (not a progress document) and couldn't be set aside"), std::string::npos)
        << log.all();
    p.registerScore(0, 0, 5, 100);
    EXPECT_EQ(fileBytes(), damaged);
    EXPECT_NE(log.all().find("Progress not saved: the damaged file " + file() + " is kept\n"), std::string::npos)
        << log.all();
    EXPECT_EQ(p.getLevelScore(0, 0), 5); // the run itself keeps the score
}

TEST_F(ProgressionTest, NoHomeFolderSkipsTheSave)
{
    FolderDevice homeless(mDir.path(), "");
    gDevice = &homeless;
    LogCapture log;
    Progression p;
    p.registerScore(0, 0, 5, 100);
    EXPECT_EQ(log.all(), "Progress not saved: no home folder\n");
    EXPECT_STREQ(Progression::getFilePath().getCString(), "");
    p.load(); // reads nothing either
    EXPECT_EQ(p.getLevelScore(0, 0), 5);
}

TEST_F(ProgressionTest, FailedSaveIsLoggedAndKeepsTheOldFile)
{
    Progression p;
    makeExample(p);
    p.save();
    std::vector<unsigned char> old = fileBytes();

    Progression::sWriteFunction = [](int, void const*, unsigned long) -> long {
        errno = ENOSPC;
        return -1;
    };
    LogCapture log;
    p.registerScore(3, 0, 5, 10);
    EXPECT_EQ(log.all(), "Couldn't save progress " + file() + ": " + strerror(ENOSPC) + "\n");
    EXPECT_EQ(fileBytes(), old);
    EXPECT_TRUE(othersInFolder().empty());

    // A home folder that does not exist: logged, nothing written.
    Progression::sWriteFunction = mWrite;
    FolderDevice lost(mDir.path(), mDir.file("gone"));
    gDevice = &lost;
    LogCapture log2;
    p.save();
    EXPECT_EQ(log2.all(),
              "Couldn't save progress " + mDir.file("gone") + "/dribbo-data.bin: " + strerror(ENOENT) + "\n");
}

// What the player must hear of their progress goes to the error stream
// where the platform gives one, and not to the print stream as well.
TEST_F(ProgressionTest, ProgressLinesGoToTheErrorStreamWhenThereIsOne)
{
    Progression::sWriteFunction = [](int, void const*, unsigned long) -> long {
        errno = EROFS;
        return -1;
    };
    LogCapture errors;  // made first: each capture takes the print stream
    LogCapture printed; // and this one keeps it
    VuDebugStream* before = VuDebug::getErrorStream();
    VuDebug::setErrorStream(&errors);
    Progression p;
    p.save();
    VuDebug::setErrorStream(before);
    EXPECT_EQ(errors.all(), "Couldn't save progress " + file() + ": " + strerror(EROFS) + "\n");
    EXPECT_EQ(printed.all(), "");
}

TEST_F(ProgressionTest, SaveInterruptedMidWriteKeepsTheOldProgress)
{
    Progression p;
    makeExample(p);
    p.save();
    std::vector<unsigned char> old = fileBytes();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The process dies half way through writing the new file.
        Progression::sWriteFunction = [](int fd, void const* data, unsigned long size) -> long {
            long half = long(size / 2);
            if (write(fd, data, size_t(half)) != half)
                _exit(2);
            _exit(0);
        };
        p.score[2][5] = 5;
        p.particles[2][5] = 77;
        p.save();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(fileBytes(), old);
    EXPECT_EQ(othersInFolder().size(), 1u) << "the cut-short save left its temporary file";
    Progression loaded;
    loaded.load();
    EXPECT_TRUE(othersInFolder().empty()) << "the next start removes it";
    EXPECT_EQ(loaded.getLevelScore(0, 0), 5);
    EXPECT_EQ(loaded.particles[0][1], 4100);
    EXPECT_EQ(loaded.getLevelScore(2, 5), 0);

    // The next save goes through over the half-written leftover.
    p.score[2][5] = 5;
    p.save();
    Progression again;
    again.load();
    EXPECT_EQ(again.getLevelScore(2, 5), 5);
}

TEST_F(ProgressionTest, NumbersPastWhatTheGameStoresRoundTripClamped)
{
    mDir.write("dribbo-data.bin",
               scrambled("<dribbo version=\"1.0\">\n"
                         "    <score world=\"1\" level=\"2\" score=\"99999999999\" particles=\"99999999999\" />\n"
                         "    <score world=\"1\" level=\"3\" score=\"4\" particles=\"-2147483649\" />\n"
                         "    <score world=\"-99999999999\" level=\"99999999999\" score=\"2\" particles=\"12\" />\n"
                         "    <worldavailable world=\"3\" />\n"
                         "    <active world=\"2147483648\" level=\"-2147483649\" />\n"
                         "</dribbo>\n"));
    LogCapture log;
    Progression p;
    p.load();
    EXPECT_EQ(p.score[1][2], SCORE_DROPS);
    EXPECT_EQ(p.particles[1][2], INT_MAX);
    EXPECT_EQ(p.score[1][3], 4);
    EXPECT_EQ(p.particles[1][3], 0);
    EXPECT_EQ(p.score[0][11], 2);
    EXPECT_EQ(p.particles[0][11], 12);
    EXPECT_EQ(p.world, 3);
    EXPECT_EQ(p.level, 0);
    EXPECT_NE(log.all().find("Progress value out of range for score particles: -2147483649, using 0\n"),
              std::string::npos)
        << log.all();

    // Saved and read back, the clamped values are what the file holds.
    p.save();
    Progression again;
    again.load();
    for (int w = 0; w < WORLD_COUNT; w++)
    {
        for (int l = 0; l < LEVELS_PER_WORLD; l++)
        {
            EXPECT_EQ(again.score[w][l], p.score[w][l]) << w << " " << l;
            EXPECT_EQ(again.particles[w][l], p.particles[w][l]) << w << " " << l;
        }
    }
    EXPECT_EQ(again.world, 3);
}

TEST_F(ProgressionTest, DeepDocumentIsIgnored)
{
    std::string deep = "<dribbo version=\"1.0\"><score world=\"1\" level=\"1\" score=\"4\" particles=\"50\" />";
    for (int i = 0; i < 40000; i++)
        deep += "<x>";
    mDir.write("dribbo-data.bin", scrambled(deep));
    LogCapture log;
    Progression p;
    p.load();
    EXPECT_EQ(p.score[1][1], 0);
    ASSERT_FALSE(log.mLines.empty());
    EXPECT_EQ(log.mLines[0], "XML document nested deeper than 256 elements, refused\n");
    EXPECT_NE(log.all().find("is damaged (not a progress document)"), std::string::npos) << log.all();
}

// Two games on one progress file: each save keeps what the other saved
// since this one loaded. Game A clears 1-2, game B, started beside it,
// clears 1-1 later; both scores stay, and so does the better of each record.
TEST_F(ProgressionTest, ASecondGameSavingBesideTheFirstLosesNothingOfIt)
{
    Progression a, b;
    a.load();
    b.load();
    a.registerScore(0, 1, 3, 4100);
    a.registerScore(0, 2, 2, 5000);
    a.makeWorldAvailable(2);
    a.save();
    b.chooseMusic(false); // B's option is the latest
    b.registerScore(0, 0, 5, 2875);
    b.registerScore(0, 2, 4, 6000); // a higher score, more particles

    Progression later;
    later.load();
    struct Want
    {
        int world, level, score, particles;
    } const wants[] = {
        {0, 0, 5, 2875}, // B's own
        {0, 1, 3, 4100}, // A's, which B never saw
        {0, 2, 4, 5000}, // B's score, A's fewest particles
    };
    for (Want const& w : wants)
    {
        EXPECT_EQ(later.getLevelScore(w.world, w.level), w.score) << w.level;
        EXPECT_EQ(later.particles[w.world][w.level], w.particles) << w.level;
    }
    EXPECT_TRUE(later.isWorldAvailable(2));
    EXPECT_FALSE(mSnd.musicEnabled);
    // B's own game now shows A's results as well.
    EXPECT_EQ(b.getLevelScore(0, 1), 3);
}

// A file damaged since the game loaded is set aside as at start, and the
// save still writes this game's own progress.
TEST_F(ProgressionTest, AFileDamagedSinceTheStartIsSetAsideAndTheGamesProgressSaved)
{
    Progression p;
    p.load();
    std::vector<unsigned char> damaged = {7, 7, 7, 7};
    mDir.write("dribbo-data.bin", damaged);
    LogCapture log;
    p.registerScore(0, 3, 4, 900);
    EXPECT_NE(log.all().find("Progress file " + file() + " is damaged (not a progress document): set aside as " +
                             file() + ".damaged, this game's progress is saved"),
              std::string::npos)
        << log.all();
    EXPECT_EQ(mDir.read("dribbo-data.bin.damaged"), damaged);
    Progression later;
    later.load();
    EXPECT_EQ(later.getLevelScore(0, 3), 4);
    EXPECT_EQ(later.particles[0][3], 900);
}

// A save keeps the better of the file's record and the game's, each half on
// its own: the higher score, and the fewest particles, wherever each is;
// a count of 0 is no count and never the fewest.
TEST_F(ProgressionTest, TheMergeKeepsTheHigherScoreAndTheFewestParticlesWhereverEachIs)
{
    struct Case
    {
        int fileScore, fileParticles; // fileScore 0: the file holds no record of the level
        int gameScore, gameParticles;
        int wantScore, wantParticles;
    } const cases[] = {
        {3, 500, 3, 800, 3, 500},  // the file's fewer particles
        {3, 800, 3, 500, 3, 500},  // the game's fewer particles
        {5, 900, 2, 400, 5, 400},  // the file's score, the game's particles
        {2, 400, 5, 900, 5, 400},  // the game's score, the file's particles
        {4, 0, 1, 300, 4, 300},    // the file has no count
        {1, 300, 4, 0, 4, 300},    // the game has no count
        {0, 0, 2, 700, 2, 700},    // the file has no record
        {2, 700, 0, 0, 2, 700},    // the game has no record
    };
    for (Case const& c : cases)
    {
        std::string document = "<dribbo version=\"1.0\">\n";
        if (c.fileScore > 0)
            document += "    <score world=\"2\" level=\"7\" score=\"" + std::to_string(c.fileScore) + "\" particles=\"" +
                        std::to_string(c.fileParticles) + "\" />\n";
        mDir.write("dribbo-data.bin", scrambled(document + "</dribbo>\n"));
        Progression game; // in memory only, as a game that loaded before the file changed
        game.score[2][7] = c.gameScore;
        game.particles[2][7] = c.gameParticles;
        game.save();
        Progression later;
        later.load();
        EXPECT_EQ(later.score[2][7], c.wantScore) << c.fileScore << "/" << c.fileParticles << " and " << c.gameScore
                                                  << "/" << c.gameParticles;
        EXPECT_EQ(later.particles[2][7], c.wantParticles) << c.fileScore << "/" << c.fileParticles << " and "
                                                          << c.gameScore << "/" << c.gameParticles;
    }
}

// The music option in the file is the one the player last chose, in any
// game: a game saving a score carries the file's option, not its own.
TEST_F(ProgressionTest, TheMusicOptionSavedIsTheOneLastChosenInAnyGame)
{
    Snd soundOfA, soundOfB;
    auto as = [&](Snd& sound) { gSnd = &sound; };
    Progression a, b;
    as(soundOfA);
    a.load();
    as(soundOfB);
    b.load();

    as(soundOfA);
    a.chooseMusic(false);
    as(soundOfB);
    b.registerScore(0, 0, 4, 800);
    EXPECT_TRUE(soundOfB.musicEnabled) << "B's own music plays on";
    Progression later;
    later.load(); // with B's sound: the file's option turns it off
    EXPECT_FALSE(soundOfB.musicEnabled) << "the save for B's score kept A's choice";
    EXPECT_EQ(later.getLevelScore(0, 0), 4);

    // A choice in B, even of what B had, is the latest.
    soundOfB.enableMusic(true);
    b.chooseMusic(true);
    as(soundOfA);
    a.registerScore(0, 1, 3, 900);
    EXPECT_FALSE(soundOfA.musicEnabled);
    later.load();
    EXPECT_TRUE(soundOfA.musicEnabled);
}

// A save that fails keeps the progress: the next cleared level saves it,
// though it improves on nothing, and each failed save says so once.
TEST_F(ProgressionTest, AFailedSaveIsWrittenWithTheNextClearedLevel)
{
    Progression p;
    Progression::sWriteFunction = [](int, void const*, unsigned long) -> long {
        errno = EIO;
        return -1;
    };
    LogCapture log;
    p.registerScore(1, 4, 5, 300);
    p.registerScore(1, 4, 2, 900); // improves on nothing, but the file lacks the record
    EXPECT_EQ(log.all(), "Couldn't save progress " + file() + ": " + strerror(EIO) + "\n" + "Couldn't save progress " +
                             file() + ": " + strerror(EIO) + "\n");
    EXPECT_FALSE(fileExists());

    Progression::sWriteFunction = mWrite;
    p.registerScore(1, 4, 2, 900);
    Progression later;
    later.load();
    EXPECT_EQ(later.getLevelScore(1, 4), 5);
    EXPECT_EQ(later.particles[1][4], 300);
    EXPECT_EQ(log.mLines.size(), 2u);

    // Saved, the next result that improves on nothing saves nothing again.
    removeFile();
    p.registerScore(1, 4, 2, 900);
    EXPECT_FALSE(fileExists());
}
