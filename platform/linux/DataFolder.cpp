/*
 * Finds the folder that holds the game's data by trying candidates in a fixed order and stopping
 * at the first that fits. A candidate counts only when it has a data folder inside, and its path
 * is copied out without trailing slashes. The environment's choice is judged by the same function
 * that explains a refusal, so the search and the explanation share one set of rules.
 */
#include "platform/linux/DataFolder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#ifndef DRIBBO_SOURCE_DIR
#define DRIBBO_SOURCE_DIR ""
#endif

namespace
{
enum
{
    PATH_SIZE = 4096
};

// Copies a folder without its trailing slashes; false when it does not fit.
bool copyFolder(char* to, size_t size, char const* from)
{
    size_t length = strlen(from);
    while (length > 1 && from[length - 1] == '/')
        --length;
    // A length equal to size is refused too, since the closing zero needs a byte.
    if (length == 0 || length >= size)
        return false;
    memcpy(to, from, length);
    to[length] = 0;
    return true;
}

bool useIfHolding(char* out, size_t size, char const* folder)
{
    return folder && folder[0] && holdsDataFolder(folder) && copyFolder(out, size, folder);
}

// Walks up from folder (which is changed) to the nearest one holding data/.
bool findDataAbove(char* folder)
{
    for (;;)
    {
        if (holdsDataFolder(folder))
            return true;
        char* slash = strrchr(folder, '/');
        if (!slash)
            return false;
        // The only slash left is the leading one: "/usr" becomes "/", not an empty path, so the
        // root is tried as well. Once the folder is "/" itself, the walk ends.
        if (slash == folder)
        {
            if (folder[1] == 0)
                return false;
            folder[1] = 0;
        }
        else
            *slash = 0;
    }
}
} // namespace

bool holdsDataFolder(char const* folder)
{
    char path[PATH_SIZE + 8];
    // A path that was cut short could name another folder, so it counts as not found.
    if (snprintf(path, sizeof(path), "%s/data", folder) >= (int)sizeof(path))
        return false;
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool findDataFolder(char* out, size_t size)
{
    char why[160];
    char const* root = getenv("DRIBBO_ROOT");
    if (root && root[0] && !dataRootPassedOver(why, sizeof(why)) && copyFolder(out, size, root))
        return true;

    char exe[PATH_SIZE];
    // readlink writes no closing zero; the byte held back leaves room for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    char* exeFolder = nullptr;
    if (n > 0)
    {
        exe[n] = 0;
        char* slash = strrchr(exe, '/');
        if (slash && slash != exe)
        {
            *slash = 0;
            exeFolder = exe;
        }
    }
    if (exeFolder)
    {
        char installed[PATH_SIZE + 32];
        snprintf(installed, sizeof(installed), "%s/../share/dribbo", exeFolder);
        char resolved[PATH_MAX];
        // realpath fails when the folder does not exist and resolves the "..": a program in
        // /usr/bin yields /usr/share/dribbo.
        if (realpath(installed, resolved) && useIfHolding(out, size, resolved))
            return true;
    }

    if (useIfHolding(out, size, DRIBBO_SOURCE_DIR))
        return true;

    // The walk shortens exeFolder in place, so it must come after the installed path has been
    // built from it.
    if (exeFolder && findDataAbove(exeFolder))
        return copyFolder(out, size, exeFolder);
    char cwd[PATH_SIZE];
    if (getcwd(cwd, sizeof(cwd)) && findDataAbove(cwd))
        return copyFolder(out, size, cwd);
    return false;
}

bool dataRootPassedOver(char* why, size_t size)
{
    char const* root = getenv("DRIBBO_ROOT");
    if (!root || !root[0])
        return false;
    char kept[PATH_SIZE];
    struct stat st;
    // stat follows links, so a link to a folder is accepted.
    if (stat(root, &st) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            snprintf(why, size, "does not exist");
        else if (errno == ELOOP)
            snprintf(why, size, "is a loop of symbolic links");
        else
            snprintf(why, size, "cannot be reached (%s)", strerror(errno));
    }
    else if (!S_ISDIR(st.st_mode))
        snprintf(why, size, "is not a folder");
    else if (!holdsDataFolder(root))
        snprintf(why, size, "holds no data folder");
    else if (!copyFolder(kept, sizeof(kept), root))
        snprintf(why, size, "is too long a path");
    else
        return false;
    return true;
}
