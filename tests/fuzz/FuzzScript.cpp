#include "fuzz/FuzzSupport.h"
#include "script/VuScript.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptRet.h"

namespace
{
// A native as the game's are: it reads its arguments in every type and
// answers with two results.
void probe(VuScript*, VuScriptArgs const& args, VuScriptRet& ret)
{
    VuString text = args.asString(0);
    ret.addBool(args.asBool(1));
    ret.addFloat(args.asFloat(2) + float(args.asInt(3)) + float(text.getLength()));
}
} // namespace

// A level script as the host runs it: a fresh state, the text loaded (its
// chunk runs), a native registered and one entry point called. Whatever the
// text does, it must end within its budgets and leave the process whole.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    VuScript script;
    if (!script.init())
        return 0;
    script.load(VuString("fuzz.lua"), data, int(size));
    script.registerFunction(VuString("probe"), probe);
    script.setGlobalFloat(VuString("time"), 1.5f);
    if (script.hasFunction(VuString("frame")))
        script.call(VuString("frame"));
    return 0;
}
