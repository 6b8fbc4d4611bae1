#include "base/VuXmlParser.h"
#include "fuzz/FuzzSupport.h"

namespace
{
// Every element and attribute, the way the loaders walk a document.
void walk(VuXmlParser& parser, int depth)
{
    while (parser.isValid())
    {
        parser.getName();
        parser.getValue();
        for (int i = 0; i <= parser.getAttributeCount(); i++)
        {
            parser.getAttributeName(i);
            parser.getAttribute(i).toFloat();
        }
        if (depth < 64 && parser.enter())
        {
            walk(parser, depth + 1);
            parser.leave();
        }
        parser.next();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    fuzz::InputStream in(data, size);
    VuXmlParser parser;
    // A stated size past the stream's end, as a short file gives.
    if (parser.parse(in.stream, int(size) + 7))
        walk(parser, 0);
    return 0;
}
