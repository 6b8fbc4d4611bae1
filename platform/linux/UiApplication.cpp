#include "platform/linux/UiApplication.h"

#include "platform/linux/Foundation.h"
#include "platform/linux/SafeUrl.h"

#include "base/VuString.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
UiApplication::UrlMode sUrlMode = UiApplication::URL_LOG;
int sStatusBarOrientation = 1;

// Finds a program on $PATH before forking, so that the child only has to
// call async-signal-safe functions.
bool findProgram(char const* name, char* out, size_t size)
{
    char const* path = getenv("PATH");
    if (!path || !path[0])
        path = "/usr/local/bin:/usr/bin:/bin";
    while (*path)
    {
        size_t length = strcspn(path, ":");
        if (length > 0 && length + strlen(name) + 2 <= size)
        {
            memcpy(out, path, length);
            out[length] = '/';
            strcpy(out + length + 1, name);
            struct stat st;
            if (stat(out, &st) == 0 && S_ISREG(st.st_mode) && access(out, X_OK) == 0)
                return true;
        }
        path += length;
        if (*path == ':')
            ++path;
    }
    return false;
}

// Runs xdg-open with the link as its only argument, straight through exec.
// A grandchild does the work so that the game neither waits for the browser
// nor leaves a zombie behind.
bool launchXdgOpen(char const* url)
{
    char program[4096];
    if (!findProgram("xdg-open", program, sizeof(program)))
    {
        Foundation::log("Couldn't find xdg-open to open a link");
        return false;
    }
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        if (fork() == 0)
        {
            execv(program, argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

bool UiApplication::openUrl(char const* url)
{
    if (!isSafeUrl(url))
    {
        // The link itself is not echoed: it may carry control characters.
        Foundation::log("Refused to open a link that is not a plain http, https or mailto link");
        return false;
    }
    if (sUrlMode == URL_OPEN)
        return launchXdgOpen(url);
    Foundation::log((VuString("Open link ") + url).getCString());
    return true;
}

void UiApplication::setUrlMode(UrlMode mode)
{
    sUrlMode = mode;
}

UiApplication::UrlMode UiApplication::getUrlMode()
{
    return sUrlMode;
}

void UiApplication::setStatusBarOrientation(int orientation, bool)
{
    sStatusBarOrientation = orientation;
}

int UiApplication::getStatusBarOrientation()
{
    return sStatusBarOrientation;
}
