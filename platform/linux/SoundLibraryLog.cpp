#include "platform/linux/SoundLibraryLog.h"

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// ALSA's error handler, declared here so that the program needs neither
// ALSA's headers nor a link to it: OpenAL Soft opens ALSA itself, at run
// time, and only when the machine has it.
typedef void (*AlsaErrorHandler)(char const* file, int line, char const* function, int err, char const* fmt, ...);
typedef int (*AlsaSetErrorHandler)(AlsaErrorHandler handler);

void dropAlsaError(char const*, int, char const*, int, char const*, ...)
{
}
} // namespace

void quietSoundLibraries()
{
    char const* level = getenv("ALSOFT_LOGLEVEL");
    if (level && level[0])
        return;
    // OpenAL Soft reads its log level once, at its first call.
    setenv("ALSOFT_LOGLEVEL", "0", 1);

    // The handler lives in ALSA's own data, so the library stays open for the
    // rest of the process: OpenAL Soft opens this same copy.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    if (AlsaSetErrorHandler setHandler =
            reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(dropAlsaError);
}
