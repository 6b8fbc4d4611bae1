#pragma once

#include "base/VuDebugStream.h"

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

    static VuDebugStream* sPrintStream;
    static VuDebugStream* sWarningStream;
    static VuDebugStream* sErrorStream;
};
