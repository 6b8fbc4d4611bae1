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

    // With maxNodes above 0 a text of which TinyXML would build more nodes
    // than that (elements, attributes, texts, comments: VuXmlNodeCount) is
    // refused before it builds them, for they take many times the bytes of
    // the text; markupRefused then tells that refusal from a broken text.
    bool parse(VuInputStream& stream, int size, int maxNodes = 0);
    bool markupRefused() const;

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
