#include "game/Progression.h"

#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileLock.h"
#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "base/VuMoveWithoutReplacing.h"
#include "base/VuReplaceFile.h"
#include "base/VuXmlParser.h"
#include "base/VuXmlWriter.h"
#include "game/Device.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

char const* const Progression::FILE_NAME = "/dribbo-data.bin";
char const Progression::PROGRESS_KEY[15] = "DribboProgress";
char const* const Progression::DAMAGED_SUFFIX = ".damaged";

Progression::WriteFunction Progression::sWriteFunction = nullptr;

// Every line here is about the player's own progress file, so it goes where
// the platform puts what the player must hear: VuDebug::errorLine.

static bool inRange(int w, int l)
{
    return w >= 0 && w < WORLD_COUNT && l >= 0 && l < LEVELS_PER_WORLD;
}

// A whole number of the progress file, held to the range the game stores
// it in. An out-of-range number is logged and clamped, never left to an
// undefined conversion.
static int readNumber(VuXmlParser const& parser, char const* name, int lo, int hi, bool tell)
{
    VuString text = parser.getAttribute(name);
    errno = 0;
    long long value = strtoll(text.getCString(), nullptr, 10);
    int clamped = value < lo ? lo : (value > hi ? hi : int(value));
    if (tell && (errno == ERANGE || value < lo || value > hi))
        VuDebug::errorLine(VuString("Progress value out of range for ") + parser.getName() + " " + name + ": " + text +
                ", using " + clamped);
    return clamped;
}

static VuString number(int n)
{
    return VuString("") + n;
}

// Keeps in score and particles the better of that record and another: the
// higher score and, on its own, the fewer particles, where 0 is no count at
// all. True when the other improves on the record: a higher score, fewer
// particles, or a record that has no count yet.
static bool keepBetterRecord(int& score, int& particles, int otherScore, int otherParticles)
{
    bool fewer = otherParticles > 0 && (particles == 0 || otherParticles < particles);
    bool improves = otherScore > score || particles == 0 || fewer;
    if (otherScore > score)
        score = otherScore;
    if (fewer)
        particles = otherParticles;
    return improves;
}

Progression::Progression() : world(0), level(0), mKeepDamagedFile(false), mSavePending(false), mMusicChosen(false)
{
    memset(score, 0, sizeof(score));
    memset(particles, 0, sizeof(particles));
    memset(unlockScore, 0, sizeof(unlockScore));
    for (int w = 0; w < WORLD_COUNT; ++w)
        worldAvailable[w] = w < WORLDS_OPEN_AT_START;
}

int Progression::getLevelScore(int w, int l) const
{
    return inRange(w, l) ? score[w][l] : 0;
}

int Progression::getWorldScore(int w) const
{
    if (w < 0 || w >= WORLD_COUNT)
        return 0;
    int sum = 0;
    for (int l = 0; l < LEVELS_PER_WORLD; ++l)
        sum += score[w][l];
    return sum;
}

int Progression::getUnlockScore(int w, int l) const
{
    return inRange(w, l) ? unlockScore[w][l] : 0;
}

void Progression::setUnlockScore(int w, int l, int value)
{
    if (inRange(w, l))
        unlockScore[w][l] = value;
}

int Progression::getPendingPoints(int w, int l) const
{
    if (!inRange(w, l))
        return 0;
    return unlockScore[w][l] - getWorldScore(w);
}

bool Progression::isWorldAvailable(int w) const
{
    return w >= 0 && w < WORLD_COUNT && worldAvailable[w];
}

void Progression::makeWorldAvailable(int w)
{
    if (w >= 0 && w < WORLD_COUNT)
        worldAvailable[w] = true;
}

int Progression::getVisibleWorldCount() const
{
    int count = 1;
    for (int w = 0; w < WORLD_COUNT; ++w)
        if (worldAvailable[w])
            count++;
    return count > WORLD_COUNT ? WORLD_COUNT : count;
}

bool Progression::isLevelAvailable(int w, int l) const
{
    if (!inRange(w, l) || !worldAvailable[w])
        return false;
    return getWorldScore(w) >= unlockScore[w][l];
}

void Progression::registerScore(int w, int l, int newScore, int newParticles)
{
    bool unlisted = unlistedLevel.getLength() > 0 && strcmp(unlistedLevel.getCString(), gCurrentLevel.getCString()) == 0;
    if (!inRange(w, l) || unlisted)
        return;
    // A save that failed is tried again with the next cleared level, even
    // one that improves on nothing.
    if (keepBetterRecord(score[w][l], particles[w][l], newScore, newParticles) || mSavePending)
        save();
}

void Progression::chooseMusic(bool on)
{
    if (gSnd)
        gSnd->enableMusic(on);
    mMusicChosen = true;
    save();
}

VuString Progression::buildDocument(int music) const
{
    VuXmlWriter writer;
    writer.enter("dribbo");
    writer.setAttribute("version", "1.0");
    for (int w = 0; w < WORLD_COUNT; ++w)
    {
        if (worldAvailable[w])
        {
            writer.enter("worldavailable");
            writer.setAttribute("world", number(w));
            writer.leave();
        }
        for (int l = 0; l < LEVELS_PER_WORLD; ++l)
        {
            if (score[w][l] > 0 || particles[w][l] > 0)
            {
                writer.enter("score");
                writer.setAttribute("world", number(w));
                writer.setAttribute("level", number(l));
                writer.setAttribute("score", number(score[w][l]));
                writer.setAttribute("particles", number(particles[w][l]));
                writer.leave();
            }
        }
    }
    writer.enter("active");
    writer.setAttribute("world", number(world));
    writer.setAttribute("level", number(level));
    writer.leave();
    writer.enter("options");
    if (music < 0)
        music = gSnd && !gSnd->musicEnabled ? 0 : 1;
    writer.setAttribute("music", music ? "on" : "off");
    writer.leave();
    writer.leave();

    VuMemoryStream<4096> text;
    writer.write(text);
    text.writeInt8(0);
    return VuString(text.getData());
}

void Progression::scramble(unsigned char* bytes, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[i] = (unsigned char)(bytes[i] + (n % 256) + (unsigned char)PROGRESS_KEY[i % 14]);
}

void Progression::unscramble(unsigned char* bytes, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[i] = (unsigned char)(bytes[i] - (n % 256) - (unsigned char)PROGRESS_KEY[i % 14]);
}

VuString Progression::getFilePath()
{
    VuString home = gDevice->getHomeDir();
    if (home.getLength() == 0)
        return VuString("");
    return home + FILE_NAME;
}

void Progression::setAside(VuString const& path, char const* why, char const* then)
{
    for (int copy = 1; copy <= MAX_DAMAGED_COPIES; ++copy)
    {
        VuString aside = path + DAMAGED_SUFFIX;
        if (copy > 1)
            aside = aside + "-" + copy;
        if (VuMoveWithoutReplacing(path.getCString(), aside.getCString()))
        {
            VuDebug::errorLine(VuString("Progress file ") + path + " is damaged (" + why + "): set aside as " + aside + ", " +
                    then);
            return;
        }
        if (errno != EEXIST)
            break;
    }
    keepDamaged(path, why);
}

void Progression::keepDamaged(VuString const& path, char const* why)
{
    mKeepDamagedFile = true;
    VuDebug::errorLine(VuString("Progress file ") + path + " is damaged (" + why +
            ") and couldn't be set aside: progress is not saved while the game runs, so that the file stays");
}

void Progression::saveFailed(VuString const& path, int why)
{
    mSavePending = true;
    VuDebug::errorLine(VuString("Couldn't save progress ") + path + ": " + strerror(why));
}

void Progression::save()
{
    VuString path = getFilePath();
    if (path.getLength() == 0)
    {
        VuDebug::errorLine("Progress not saved: no home folder");
        return;
    }
    if (mKeepDamagedFile)
    {
        VuDebug::errorLine(VuString("Progress not saved: the damaged file ") + path + " is kept");
        return;
    }
    // Other games may save to this folder at once. Each holds the lock from
    // reading the file to replacing it, so what it keeps of the file is
    // what the file holds when it is replaced, and what it sets aside or
    // removes is nobody's save under way.
    VuFileLock lock(path.getCString());
    if (!lock.isHeld())
    {
        saveFailed(path, lock.getError());
        return;
    }
    VuRemoveReplaceLeftovers(path.getCString());
    // What the file holds is kept where it is better than our own, so that
    // no game's results are lost. A file damaged since is set aside like
    // one found at start, and our own progress is saved in its place.
    Progression stored;
    char const* why = "";
    int music = -1;
    FileState state = readFile(path, stored, why, music, false);
    if (state == FILE_READ)
        keepBestOf(stored);
    else if (state == FILE_DAMAGED)
    {
        setAside(path, why, "this game's progress is saved");
        if (mKeepDamagedFile)
            return;
    }
    // The music option is the one last chosen, in whichever game: a save
    // for a score carries the file's own.
    VuString document = buildDocument(mMusicChosen ? -1 : music);
    int n = document.getLength();
    unsigned char* bytes = static_cast<unsigned char*>(VuAlloc(n > 0 ? n : 1, "Progression::save"));
    memcpy(bytes, document.getCString(), n);
    scramble(bytes, n);
    if (VuReplaceFile(path.getCString(), bytes, (unsigned long)n, sWriteFunction))
    {
        mSavePending = false;
        mMusicChosen = false;
    }
    else
        saveFailed(path, errno);
    VuFree(bytes);
}

Progression::FileState Progression::readFile(VuString const& path, Progression& into, char const*& why,
                                             int& music, bool tell)
{
    why = "";
    music = -1;
    // No file yet is no damage: the player has not cleared a level. Nor is
    // a home folder that is not a folder, which the platform has told of:
    // no file can be in it, so there is none to set aside.
    struct stat st;
    bool there = ::stat(path.getCString(), &st) == 0;
    if (!there && (errno == ENOENT || errno == ENOTDIR))
        return FILE_ABSENT;
    VuFileInputStream file;
    if (!there || !S_ISREG(st.st_mode) || !file.openLeanAndMean(path.getCString(), VuFileLimits::PROGRESS))
    {
        why = there && S_ISREG(st.st_mode) && st.st_size > VuFileLimits::PROGRESS ? "larger than a progress file can be"
                                                                                   : "can't be opened as a file";
        return FILE_DAMAGED;
    }
    VuMemoryStream<4096> stream;
    bool read = stream.writeBuffer(file, (unsigned long)file.getSize());
    file.close();
    if (!read)
    {
        why = "can't be read";
        return FILE_DAMAGED;
    }
    int n = stream.getSize();
    unscramble(reinterpret_cast<unsigned char*>(stream.getData()), n);

    VuXmlParser parser;
    if (!parser.parse(stream, n) || !parser.select("dribbo"))
    {
        why = "not a progress document";
        return FILE_DAMAGED;
    }
    VuString version = parser.getAttribute("version");
    if (strcmp(version.getCString(), "1.0") != 0)
    {
        why = "not version 1.0";
        return FILE_DAMAGED;
    }

    parser.enter();
    while (parser.isValid())
    {
        VuString name = parser.getName();
        char const* tag = name.getCString();
        if (strcmp(tag, "score") == 0)
        {
            int w = readNumber(parser, "world", 0, WORLD_COUNT - 1, tell);
            int l = readNumber(parser, "level", 0, LEVELS_PER_WORLD - 1, tell);
            into.score[w][l] = readNumber(parser, "score", 0, SCORE_DROPS, tell);
            // 0 is "no record"; a negative count is none either.
            into.particles[w][l] = readNumber(parser, "particles", 0, INT_MAX, tell);
        }
        else if (strcmp(tag, "worldavailable") == 0)
        {
            into.worldAvailable[readNumber(parser, "world", 0, WORLD_COUNT - 1, tell)] = true;
        }
        else if (strcmp(tag, "options") == 0)
        {
            VuString option = parser.getAttribute("music");
            music = strcmp(option.getCString(), "off") != 0 ? 1 : 0;
        }
        else if (strcmp(tag, "active") == 0)
        {
            into.world = readNumber(parser, "world", 0, WORLD_COUNT - 1, tell);
            into.level = readNumber(parser, "level", 0, LEVELS_PER_WORLD - 1, tell);
        }
        parser.next();
    }
    return FILE_READ;
}

void Progression::keepBestOf(Progression const& other)
{
    for (int w = 0; w < WORLD_COUNT; ++w)
    {
        worldAvailable[w] = worldAvailable[w] || other.worldAvailable[w];
        for (int l = 0; l < LEVELS_PER_WORLD; ++l)
        {
            keepBetterRecord(score[w][l], particles[w][l], other.score[w][l], other.particles[w][l]);
        }
    }
}

void Progression::load()
{
    mKeepDamagedFile = false;
    VuString path = getFilePath();
    if (path.getLength() == 0)
        return;
    // Read under the lock every save holds: another game's save has then
    // either replaced the file or not begun, and a file found damaged is
    // still the one read when it is set aside. A save cut short by a kill
    // leaves its temporary file beside a whole progress file, which no
    // game is writing now. Without the lock (a folder the game cannot
    // write in) the file is only read.
    VuFileLock lock(path.getCString());
    if (lock.isHeld())
        VuRemoveReplaceLeftovers(path.getCString());
    char const* why = "";
    int music = -1;
    FileState state = readFile(path, *this, why, music, true);
    if (state == FILE_DAMAGED)
    {
        if (lock.isHeld())
            setAside(path, why, "progress starts afresh");
        else
            keepDamaged(path, why);
        return;
    }
    if (state != FILE_READ)
        return;
    if (music >= 0 && gSnd)
        gSnd->enableMusic(music != 0);

    // A level started straight from the command line, or an edited file, can
    // leave a world active that is not open: the menu would open on a page
    // the player cannot reach. The nearest open world below it is shown.
    if (!worldAvailable[world])
    {
        int open = world;
        while (!worldAvailable[open])
            open--;
        VuDebug::errorLine(VuString("Progress names world ") + (world + 1) +
                ", which is not open; the menu shows world " + (open + 1));
        world = open;
        level = 0;
    }
}
