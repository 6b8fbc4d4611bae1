#pragma once

#include "base/VuString.h"

class VuOutputStream;
struct VuXmlWriterData;

// Builds an XML document element by element and writes it as indented text
// (four spaces per level, "\n" line ends, no declaration).
class VuXmlWriter
{
public:
    VuXmlWriter();
    ~VuXmlWriter();

    bool enter(VuString const& name);
    bool leave();
    bool setAttribute(VuString const& name, VuString const& value);
    bool setValue(VuString const& text);

    // False when the stream did not take the whole text.
    bool write(VuOutputStream& stream);

private:
    VuXmlWriter(VuXmlWriter const&) = delete;
    VuXmlWriter& operator=(VuXmlWriter const&) = delete;

    VuXmlWriterData* mData;
};
