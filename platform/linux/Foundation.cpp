#include "platform/linux/Foundation.h"

#include "platform/linux/DataFolder.h"

#include "base/VuDebugStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum
{
    PATH_SIZE = 4096
};

char sResourcePath[PATH_SIZE];
char sDocumentsPath[PATH_SIZE];
int sProcessorCount = 0;
VuDebugStream* sLogStream = nullptr;
bool sToldHomeless = false;
// The documents folder the log last said could not be made: asked again and
// again by the game, it is told of once.
char sToldUnmade[PATH_SIZE];
Foundation::HomeLookup sHomeLookup = nullptr;

bool isFolder(char const* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies a path without its trailing slashes ("/" stays "/"); false when it
// does not fit, so that a pin is never silently cut to another folder.
bool copyPath(char* to, char const* from)
{
    size_t length = strlen(from);
    while (length > 1 && from[length - 1] == '/')
        --length;
    if (length >= PATH_SIZE)
        return false;
    memcpy(to, from, length);
    to[length] = 0;
    return true;
}

bool findResourcePath(char* out)
{
    return findDataFolder(out, PATH_SIZE);
}

// Like mkdir -p; new folders are private to the user, as the XDG rules ask
// of the data folder.
bool makeFolders(char const* path)
{
    char partial[PATH_SIZE];
    if (!copyPath(partial, path))
        return false;
    for (char* p = partial + 1;; ++p)
    {
        if (*p == '/' || *p == 0)
        {
            char c = *p;
            *p = 0;
            if (mkdir(partial, 0700) != 0 && errno != EEXIST)
                return false;
            *p = c;
            if (c == 0)
                break;
        }
    }
    return isFolder(path);
}

char const* passwordHome()
{
    struct passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_dir : nullptr;
}

char const* userHome()
{
    char const* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    home = (sHomeLookup ? sHomeLookup : passwordHome)();
    if (home && home[0] == '/')
        return home;
    return nullptr;
}

// Without a home the player's files go into the working folder, which they
// would not look for: they are told once where.
int homelessFolder(char* path, size_t size)
{
    char cwd[PATH_SIZE];
    int n = getcwd(cwd, sizeof(cwd)) ? snprintf(path, size, "%s/dribbo", cwd) : -1;
    if (n < 0 || n >= (int)size)
        n = snprintf(path, size, "./dribbo");
    if (!sToldHomeless)
    {
        sToldHomeless = true;
        char line[PATH_SIZE + 160];
        snprintf(line, sizeof(line),
                 "No home folder (no absolute HOME or XDG_DATA_HOME, and no password entry for the user): "
                 "progress is kept in %s",
                 path);
        Foundation::log(line);
    }
    return n;
}

void logFailure(char const* what, char const* path)
{
    char line[PATH_SIZE + 64];
    snprintf(line, sizeof(line), "%s%s", what, path);
    Foundation::log(line);
}

// Says once why the documents folder is not there; errno is makeFolders'.
void tellUnmade(char const* path)
{
    int error = errno;
    if (strcmp(sToldUnmade, path) == 0)
        return;
    copyPath(sToldUnmade, path);
    struct stat st;
    char line[PATH_SIZE + 160];
    if (lstat(path, &st) == 0)
        snprintf(line, sizeof(line), "Couldn't create the documents folder %s: %s is in its place", path,
                 S_ISREG(st.st_mode) ? "a file" : "something that is not a folder");
    else
        snprintf(line, sizeof(line), "Couldn't create the documents folder %s: %s", path, strerror(error));
    Foundation::log(line);
}

// A path the shell sets in place of a default one: empty or null brings the
// default back, and one too long to keep is refused, logged with tooLong.
void setPath(char* kept, char const* path, char const* tooLong)
{
    kept[0] = 0;
    if (path && path[0] && !copyPath(kept, path))
    {
        kept[0] = 0;
        logFailure(tooLong, path);
    }
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" say nothing.
bool languageFrom(char const* value, char* out, size_t size)
{
    if (!value)
        return false;
    size_t length = strcspn(value, ":.@");
    if (length == 0 || length >= size)
        return false;
    memcpy(out, value, length);
    out[length] = 0;
    if (strcmp(out, "C") == 0 || strcmp(out, "POSIX") == 0)
        return false;
    for (char* p = out; *p; ++p)
    {
        if (*p == '_')
            *p = '-';
    }
    return true;
}
} // namespace

VuString Foundation::getResourcePath()
{
    if (sResourcePath[0])
        return VuString(sResourcePath);
    char found[PATH_SIZE];
    if (findResourcePath(found))
        return VuString(found);
    return VuString(".");
}

void Foundation::setResourcePath(char const* path)
{
    setPath(sResourcePath, path, "Resource path too long: ");
}

VuString Foundation::getDocumentsPath()
{
    char path[PATH_SIZE];
    if (sDocumentsPath[0])
        copyPath(path, sDocumentsPath);
    else
    {
        // The XDG rules ignore a relative XDG_DATA_HOME.
        char const* data = getenv("XDG_DATA_HOME");
        char const* home = userHome();
        int n;
        if (data && data[0] == '/')
            n = snprintf(path, sizeof(path), "%s/dribbo", data);
        else if (home)
            n = snprintf(path, sizeof(path), "%s/.local/share/dribbo", home);
        else
            n = homelessFolder(path, sizeof(path));
        if (n < 0 || n >= (int)sizeof(path))
            snprintf(path, sizeof(path), "./dribbo");
        size_t length = strlen(path);
        while (length > 1 && path[length - 1] == '/')
            path[--length] = 0;
    }
    if (!isFolder(path) && !makeFolders(path))
        tellUnmade(path);
    return VuString(path);
}

void Foundation::setDocumentsPath(char const* path)
{
    setPath(sDocumentsPath, path, "Documents path too long: ");
}

VuString Foundation::getPreferredLanguage()
{
    char language[64];
    if (languageFrom(getenv("LANGUAGE"), language, sizeof(language)) ||
        languageFrom(getenv("LANG"), language, sizeof(language)))
        return VuString(language);
    return VuString("en");
}

int Foundation::getProcessorCount()
{
    if (sProcessorCount > 0)
        return sProcessorCount;
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
}

void Foundation::setProcessorCount(int count)
{
    sProcessorCount = count > 0 ? count : 0;
}

void Foundation::log(char const* line)
{
    size_t length = strlen(line);
    bool ended = length > 0 && line[length - 1] == '\n';
    if (sLogStream)
    {
        if (ended)
            sLogStream->print(line);
        else
            sLogStream->print((VuString(line) + "\n").getCString());
        return;
    }
    fprintf(stderr, ended ? "Dribbo: %s" : "Dribbo: %s\n", line);
}

void Foundation::setLogStream(VuDebugStream* stream)
{
    sLogStream = stream;
}

void Foundation::setHomeLookup(HomeLookup lookup)
{
    sHomeLookup = lookup;
}

void Foundation::reset()
{
    sResourcePath[0] = 0;
    sDocumentsPath[0] = 0;
    sProcessorCount = 0;
    sLogStream = nullptr;
    sToldHomeless = false;
    sToldUnmade[0] = 0;
    sHomeLookup = nullptr;
}
