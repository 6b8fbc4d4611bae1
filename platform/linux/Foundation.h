#pragma once

#include "base/VuString.h"

class VuDebugStream;

// What the shell asks of Foundation, answered from the Linux machine: where
// the game's files are, where it may write, the user's language, the cores,
// and a log. Every answer may be pinned by a test or a host program; passing
// null or 0 goes back to asking the machine.
class Foundation
{
public:
    // The folder that holds "data/", without a trailing "/". Unless pinned:
    // $DRIBBO_ROOT when it holds data/, else the nearest folder holding data/
    // above the executable, then above the working folder; "." as a last resort.
    static VuString getResourcePath();
    static void setResourcePath(char const* path);

    // The writable folder for the player's files, without a trailing "/":
    // $XDG_DATA_HOME/dribbo, by default ~/.local/share/dribbo. Created when
    // missing; never "". With no home at all, "dribbo" in the working
    // folder, which the log says once. A folder that cannot be made is
    // still the answer, and the log says why once.
    static VuString getDocumentsPath();
    static void setDocumentsPath(char const* path);

    // The user's first preferred language as iOS would store it ("en",
    // "de", "pt-BR"), from $LANGUAGE, then $LANG; "en" when neither says.
    static VuString getPreferredLanguage();

    // Processors online; a count above 0 pins the answer.
    static int getProcessorCount();
    static void setProcessorCount(int count);

    // One line of the platform's own log (the shell's NSLog), to standard
    // error unless a stream is set. The line needs no "\n".
    static void log(char const* line);
    static void setLogStream(VuDebugStream* stream);

    // The home folder of the user's password entry, asked when HOME is not
    // an absolute path; null when the user has none. A test puts in a lookup
    // of its own to be a user the machine has no entry for.
    typedef char const* (*HomeLookup)();
    static void setHomeLookup(HomeLookup lookup);

    // Forgets every pinned answer, and that the log told of a missing home.
    static void reset();
};
