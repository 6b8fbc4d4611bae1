#pragma once

#include "base/VuReplaceFile.h"
#include "base/VuString.h"
#include "game/PlayTuning.h"

// The player's progress over the worlds and their levels (PlayTuning.h):
// best scores, fewest particles used, the world score that opens each level
// and the open worlds.
// Kept, with the music option, in one scrambled XML file in the home folder.
class Progression
{
public:
    // The file's name, appended to the home folder.
    static char const* const FILE_NAME;
    // The scrambling key of the progress file. Every version that shares
    // files must use the same one.
    static char const PROGRESS_KEY[15];

    Progression();

    int getLevelScore(int w, int l) const;
    int getWorldScore(int w) const;
    int getUnlockScore(int w, int l) const;
    void setUnlockScore(int w, int l, int value);
    // World score still missing to open the level (0 or negative when open).
    int getPendingPoints(int w, int l) const;
    bool isWorldAvailable(int w) const;
    void makeWorldAvailable(int w);
    // The open worlds and one locked world to look at.
    int getVisibleWorldCount() const;
    bool isLevelAvailable(int w, int l) const;

    // Records a cleared level; saves when it improves on the record, or
    // when the last save failed. A level that no world lists keeps no
    // score (unlistedLevel).
    void registerScore(int w, int l, int newScore, int newParticles);
    // The player's music option: turned on or off at once and saved.
    void chooseMusic(bool on);

    // Keeps the best of the file as it stands and of this game's own
    // progress (higher scores, fewer particles, every open world), so that
    // other games saving beside this one lose nothing; the active level is
    // this game's, the music option the one last chosen in any game. The
    // file's lock (VuFileLock) is held from the read to the replacement.
    // A save that fails is logged once with the system's reason; the old
    // file stays as it was, and the progress stays for the next save.
    void save();
    // A file that is there but cannot be read is logged and set aside
    // beside itself (see DAMAGED_SUFFIX) before anything is saved, so that
    // no save replaces what the player had. What saves cut short left
    // beside the file is removed.
    void load();

    // Appended to a damaged file's name when it is set aside; later copies
    // get "-2", "-3" and so on after it, never replacing an earlier one.
    static char const* const DAMAGED_SUFFIX;
    enum
    {
        MAX_DAMAGED_COPIES = 99
    };

    // The progress document before scrambling; music is the option it
    // holds (1 on, 0 off, -1 that of gSnd).
    VuString buildDocument(int music = -1) const;
    // Scrambles or unscrambles n bytes in place.
    static void scramble(unsigned char* bytes, int n);
    static void unscramble(unsigned char* bytes, int n);
    // Where the file goes; "" when the device has no home folder.
    static VuString getFilePath();

    // Test seam: the write call used for the progress file's bytes (the
    // plain write when null).
    typedef VuWriteFunction WriteFunction;
    static WriteFunction sWriteFunction;

    int world;
    int level;
    int score[WORLD_COUNT][LEVELS_PER_WORLD];
    int particles[WORLD_COUNT][LEVELS_PER_WORLD];
    int unlockScore[WORLD_COUNT][LEVELS_PER_WORLD];
    bool worldAvailable[WORLD_COUNT];
    // A level that no world's page lists, started by its path; "" when
    // none. While it is the level in play (gCurrentLevel) its results are
    // no level's of a world, so none is recorded.
    VuString unlistedLevel;

    // The higher score, the fewer particles and every open world of other
    // and this.
    void keepBestOf(Progression const& other);

private:
    enum FileState
    {
        FILE_ABSENT,
        FILE_READ,
        FILE_DAMAGED
    };
    // Reads the file at path into into, changing nothing else; why names
    // the damage, music is its option (1 on, 0 off, -1 not given). Values
    // out of range are told only when tell is set.
    static FileState readFile(VuString const& path, Progression& into, char const*& why, int& music, bool tell);
    // Moves a damaged file out of the way; then is what the line that
    // tells of it says follows.
    void setAside(VuString const& path, char const* why, char const* then);
    // Keeps a damaged file that is not moved: this run saves nothing.
    void keepDamaged(VuString const& path, char const* why);
    // Tells of a save that failed for why (an errno), once, and keeps the
    // progress for the next.
    void saveFailed(VuString const& path, int why);

    // A damaged file that could not be set aside: saving would replace it,
    // so this run saves nothing.
    bool mKeepDamagedFile;
    // The last save failed: the next cleared level saves, improving or not.
    bool mSavePending;
    // The player chose the music option since the last save.
    bool mMusicChosen;
};
