// The dribbo program: the application shell with its window, or headless.

#include "platform/linux/FrameTrace.h"
#include "platform/linux/HeadlessBackend.h"
#include "platform/linux/LevelStart.h"
#include "platform/linux/ProgramGame.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/ProgramSetup.h"
#include "platform/linux/SdlWindowBackend.h"

#include <cstdio>

// Parses, prepares, opens the trace and then runs one backend, whose status becomes the exit code.
// Bad options give 2; a failed setup or trace gives 1.
int main(int argc, char** argv)
{
    ProgramOptions options;
    VuString error;
    if (!options.parse(argc, argv, error))
    {
        reportProgramError(error.getCString());
        fputs(ProgramOptions::usage(), stderr);
        return 2;
    }
    if (options.help)
    {
        fputs(ProgramOptions::usage(), stdout);
        return 0;
    }
    if (!prepareProgram(options, error))
    {
        reportProgramError(error.getCString());
        return 1;
    }
    FrameTrace trace;
    // An empty trace path means no trace: nothing is opened, the hooks get null and nothing is
    // closed.
    if (options.trace.getLength() && !trace.open(options.trace.getCString(), error))
    {
        reportProgramError((VuString("cannot write the trace ") + options.trace + ": " + error).getCString());
        return 1;
    }
    // The hooks are built from pointers to this and to trace, so both live until the backend has
    // returned.
    LevelStart levelStart;
    levelStart.setPath(options.level);
    GameHooks game = ProgramGame::hooks(&levelStart, options.trace.getLength() ? &trace : nullptr);

    int status = options.headless ? HeadlessBackend::run(options, game) : SdlWindowBackend::run(options, game);
    // The trace is closed even after a failed run, but its own failure only replaces a status of
    // 0.
    if (options.trace.getLength() && !trace.close() && status == 0)
        status = 1;
    return status;
}
