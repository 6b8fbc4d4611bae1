#pragma once

// What TinyXML will make of a NUL-terminated XML text, measured before it is
// handed over: TinyXML parses nested elements by recursion, builds a node of
// many times its bytes for each element, attribute, text and comment, and
// checks each attribute against every one before it in its element. The
// text is scanned the way TinyXML tokenizes it (comments, CDATA,
// declarations and other "<!" or "<?" markup, quoted attribute values, UTF-8
// sequences once the text declares UTF-8), so that markup hidden where
// TinyXML does not look cannot lower a count, and markup characters where
// TinyXML reads none (in a comment, a CDATA section, an attribute value or a
// text) do not raise one.
struct VuXmlMeasure
{
    // How deeply the elements nest.
    int depth;
    // The nodes TinyXML builds: each element, attribute, comment, CDATA
    // section, declaration and other "<!" or "<?" markup, and each text
    // between tags that is not all blanks.
    int nodes;
    // The most attributes one element holds.
    int attributes;
};

// Scanning stops as soon as a figure passes its limit in limits; that figure
// is then its limit + 1.
VuXmlMeasure VuXmlMeasureText(char const* text, VuXmlMeasure const& limits);
