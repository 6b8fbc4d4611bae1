#include "script/VuScriptLog.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"

#include <cstring>

namespace
{
char const CUT_MARK[] = " [cut]";
} // namespace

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
    VuDebugStream* stream = VuDebug::getPrintStream();
    if (toError && VuDebug::getErrorStream())
        stream = VuDebug::getErrorStream();
    // The line may hold zero bytes (a script prints what it likes): it is
    // written up to the first of them, and no further than a line's length.
    length = strnlen(line, length < size_t(LINE) + 1 ? length : size_t(LINE) + 1);
    bool cut = length > LINE;
    if (cut)
        length = LINE - sizeof(CUT_MARK) + 1;
    size_t written = length + (cut ? sizeof(CUT_MARK) - 1 : 0);
    if (written + 1 > mLeft)
    {
        mSuppressed = true;
        if (stream)
        {
            VuString name = mName.getLength() > 0 ? mName : VuString("the script");
            stream->print((VuString("further output of ") + name + " suppressed\n").getCString());
        }
        return;
    }
    mLeft -= written + 1;
    if (!stream)
        return;
    char text[LINE + 2];
    memcpy(text, line, length);
    if (cut)
        memcpy(text + length, CUT_MARK, sizeof(CUT_MARK) - 1);
    text[written] = '\n';
    text[written + 1] = 0;
    stream->print(text);
}
