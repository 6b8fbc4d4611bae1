#pragma once

#include "base/VuString.h"

class VuInputStream;
class VuXmlParserImpl;

// Cursor over the elements of a parsed XML document. Every getter answers ""
// (or 0) when there is no current element, so callers can read a broken or
// missing document without checking first.
class VuXmlParser
{
public:
    VuXmlParser();
    VuXmlParser(VuInputStream& stream, int size);
    ~VuXmlParser();

    // A text that TinyXML would take too long or too much memory to build is
    // refused before it builds a node (VuXmlMeasure): nested too deeply or
    // an element of too many attributes, said on the error stream, or, with
    // maxNodes above 0, of more nodes than that (elements, attributes,
    // texts, comments), which the caller says: markupRefused tells that
    // refusal from a broken text. getRefusal says which bound a refused
    // text passed, to follow "XML document" ("nested deeper than 256
    // elements", "of more than 32768 nodes"); "" for a broken text.
    bool parse(VuInputStream& stream, int size, int maxNodes = 0);
    bool markupRefused() const;
    VuString const& getRefusal() const;

    bool isValid() const;
    bool select(VuString const& name);
    bool enter();
    bool leave();
    bool next();

    VuString getName() const;
    VuString getValue() const;
    VuString getAttribute(VuString const& name) const;
    int getAttributeCount() const;
    VuString getAttribute(int index) const;
    VuString getAttributeName(int index) const;

private:
    void refuse(VuString const& why);

    VuXmlParser(VuXmlParser const&) = delete;
    VuXmlParser& operator=(VuXmlParser const&) = delete;

    VuXmlParserImpl* mImpl;
};
