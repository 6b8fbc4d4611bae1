#pragma once

// How deeply the elements of a NUL-terminated XML text nest, as TinyXML will
// read them: TinyXML parses nested elements by recursion, so a document must
// be measured before it is handed over. The text is scanned the way TinyXML
// tokenizes it (comments, CDATA, declarations and other "<!" or "<?" markup,
// quoted attribute values, UTF-8 sequences once the text declares UTF-8), so
// that markup hidden where TinyXML does not look cannot lower the count.
// Scanning stops as soon as the depth passes limit; the result is then
// limit + 1.
int VuXmlNestingDepth(char const* text, int limit);

// How many nodes TinyXML will build of the text, read the same way: each
// element, attribute, comment, CDATA section, declaration and other "<!" or
// "<?" markup, and each text between tags that is not all blanks. Markup
// hidden in a comment, a CDATA section or an attribute value is no node, so
// it does not count. Scanning stops as soon as the count passes limit; the
// result is then limit + 1.
int VuXmlNodeCount(char const* text, int limit);
