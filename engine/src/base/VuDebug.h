#pragma once

#include "base/VuDebugStream.h"
#include "base/VuString.h"

// The process-wide log channels. The shell points them at its stream when the
// GL view comes up; until then every message is dropped.
class VuDebug
{
public:
    static void setPrintStream(VuDebugStream* stream) { sPrintStream = stream; }
    static void setWarningStream(VuDebugStream* stream) { sWarningStream = stream; }
    static void setErrorStream(VuDebugStream* stream) { sErrorStream = stream; }
    static VuDebugStream* getPrintStream() { return sPrintStream; }
    static VuDebugStream* getErrorStream() { return sErrorStream; }

    // One line on the print stream, when there is one: the text and a
    // newline. Every log line of the engine and the game goes through here.
    static void printLine(VuString const& text);
    // The same on the error stream, where the platform puts what the player
    // must hear; on the print stream where there is no error stream.
    static void errorLine(VuString const& text);

    static VuDebugStream* sPrintStream;
    static VuDebugStream* sWarningStream;
    static VuDebugStream* sErrorStream;
};
