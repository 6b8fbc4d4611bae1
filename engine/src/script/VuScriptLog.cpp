#include "script/VuScriptLog.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuMemory.h"

#include <cstring>

void VuScriptLog::reset(VuString const& name)
{
    mName = name;
    mLeft = BUDGET;
    mSuppressed = false;
}

void VuScriptLog::write(char const* line, size_t length, bool toError)
{
    if (mSuppressed)
        return;
    VuDebugStream* stream = toError ? VuDebug::getErrorStream() : VuDebug::getPrintStream();
    if (length + 1 > mLeft)
    {
        mSuppressed = true;
        if (stream)
        {
            VuString name = mName.getLength() > 0 ? mName : VuString("the script");
            stream->print((VuString("further output of ") + name + " suppressed\n").getCString());
        }
        return;
    }
    mLeft -= length + 1;
    if (!stream)
        return;
    // The line may hold zero bytes (a script prints what it likes): it is
    // written up to the first of them.
    length = strnlen(line, length);
    char* text = static_cast<char*>(VuAlloc((unsigned long)length + 2, "script log line"));
    if (!text)
        return;
    memcpy(text, line, length);
    text[length] = '\n';
    text[length + 1] = 0;
    stream->print(text);
    VuFree(text);
}
