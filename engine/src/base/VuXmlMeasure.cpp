#include "base/VuXmlMeasure.h"

#include <cctype>
#include <cstring>

namespace
{
// The scan follows TinyXML's own reading rules closely: wherever the two
// could disagree about what is markup, a hidden "</" would make the count
// too low, and that is the one mistake this scan must not make.
struct Scan
{
    char const* p;
    char const* end;
    bool utf8;

    bool at(char const* prefix) const { return strncmp(p, prefix, strlen(prefix)) == 0; }

    bool atNoCase(char const* prefix) const
    {
        char const* q = p;
        for (; *prefix; q++, prefix++)
        {
            if (!*q || tolower((unsigned char)*q) != tolower((unsigned char)*prefix))
                return false;
        }
        return true;
    }

    // One character: in UTF-8 a lead byte carries its followers with it,
    // whatever they are, as TinyXML steps.
    void step()
    {
        unsigned char c = (unsigned char)*p;
        int n = 1;
        if (utf8)
            n = (c >= 0xc2 && c <= 0xdf) ? 2 : (c >= 0xe0 && c <= 0xef) ? 3 : (c >= 0xf0 && c <= 0xf4) ? 4 : 1;
        p = (end - p > n) ? p + n : end;
    }

    void skipPast(char const* s)
    {
        char const* found = strstr(p, s);
        p = found ? found + strlen(s) : end;
    }

    void skipPastChar(char c)
    {
        char const* found = strchr(p, c);
        p = found ? found + 1 : end;
    }

    void skipBlanks()
    {
        while (*p && isspace((unsigned char)*p))
            p++;
    }

    // From just after an opening quote to just after its closing one.
    void skipQuoted(char quote)
    {
        while (*p && *p != quote)
            step();
        if (*p)
            p++;
    }

    // A start tag from its name on; attributes counts its "=" signs, one
    // for each attribute TinyXML reads. TinyXML reads a quote only as the
    // start of a value; anywhere else it is an error that ends the parse.
    bool startTagIsEmpty(int& attributes)
    {
        while (*p)
        {
            if (*p == '"' || *p == '\'')
            {
                char quote = *p++;
                skipQuoted(quote);
                continue;
            }
            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                return true;
            }
            if (*p == '>')
            {
                p++;
                return false;
            }
            attributes += *p == '=' ? 1 : 0;
            p++;
        }
        return false;
    }

    // "<?xml" on: version, encoding and standalone take a quoted value,
    // any other word runs to a blank or '>'. Gives the encoding named.
    void skipDeclaration(char const*& encoding, int& encodingLength)
    {
        encoding = "";
        encodingLength = 0;
        while (*p)
        {
            if (*p == '>')
            {
                p++;
                return;
            }
            skipBlanks();
            bool isEncoding = atNoCase("encoding");
            if (atNoCase("version") || isEncoding || atNoCase("standalone"))
            {
                while (*p && (isalnum((unsigned char)*p) || *p == '_' || *p == '-' || *p == '.' || *p == ':' ||
                              (unsigned char)*p >= 127))
                    p++;
                skipBlanks();
                if (*p != '=')
                {
                    p = end; // TinyXML gives up here
                    return;
                }
                p++;
                skipBlanks();
                if (*p == '"' || *p == '\'')
                {
                    char quote = *p++;
                    char const* value = p;
                    skipQuoted(quote);
                    if (isEncoding)
                    {
                        encoding = value;
                        encodingLength = int(p - value);
                    }
                }
                else
                {
                    while (*p && !isspace((unsigned char)*p) && *p != '/' && *p != '>')
                    {
                        if (*p == '"' || *p == '\'')
                        {
                            p = end;
                            return;
                        }
                        p++;
                    }
                }
            }
            else
            {
                while (*p && *p != '>' && !isspace((unsigned char)*p))
                    p++;
            }
        }
    }
};

bool startsNoCase(char const* s, int length, char const* prefix)
{
    int n = int(strlen(prefix));
    if (length < n)
        return false;
    for (int i = 0; i < n; i++)
    {
        if (tolower((unsigned char)s[i]) != tolower((unsigned char)prefix[i]))
            return false;
    }
    return true;
}
} // namespace

VuXmlMeasure VuXmlMeasureText(char const* text, VuXmlMeasure const& limits)
{
    Scan s{text, text + strlen(text), strncmp(text, "\xef\xbb\xbf", 3) == 0};
    bool encodingKnown = s.utf8;
    int depth = 0;
    VuXmlMeasure m{0, 0, 0};
    // A text between tags is one node, however long.
    bool inText = false;
    while (*s.p && m.depth <= limits.depth && m.nodes <= limits.nodes && m.attributes <= limits.attributes)
    {
        if (*s.p != '<')
        {
            if (!inText && depth > 0 && !isspace((unsigned char)*s.p))
            {
                inText = true;
                m.nodes++;
            }
            s.step();
            continue;
        }
        inText = false;
        if (s.at("</"))
        {
            // At the top level TinyXML takes this for unknown markup.
            if (depth > 0)
                depth--;
            else
                m.nodes++;
            s.p += 2;
            s.skipPastChar('>');
            continue;
        }
        m.nodes++;
        if (s.atNoCase("<?xml"))
        {
            s.p += 5;
            char const* encoding = "";
            int length = 0;
            s.skipDeclaration(encoding, length);
            // The first declaration of the document sets how the rest reads.
            if (!encodingKnown && depth == 0)
            {
                encodingKnown = true;
                // The length counts the closing quote.
                int n = length > 0 ? length - 1 : 0;
                s.utf8 = n == 0 || startsNoCase(encoding, n, "utf-8") || startsNoCase(encoding, n, "utf8");
            }
        }
        else if (s.at("<!--"))
        {
            s.p += 4;
            s.skipPast("-->");
        }
        else if (s.at("<![CDATA["))
        {
            s.p += 9;
            s.skipPast("]]>");
        }
        else if ((unsigned char)s.p[1] >= 127 || isalpha((unsigned char)s.p[1]) || s.p[1] == '_')
        {
            s.p += 1;
            int attributes = 0;
            bool empty = s.startTagIsEmpty(attributes);
            m.nodes += attributes;
            if (attributes > m.attributes)
                m.attributes = attributes;
            if (!empty)
            {
                depth++;
                if (depth > m.depth)
                    m.depth = depth;
            }
        }
        else
        {
            s.p += 1;
            s.skipPastChar('>');
        }
    }
    m.depth = m.depth > limits.depth ? limits.depth + 1 : m.depth;
    m.nodes = m.nodes > limits.nodes ? limits.nodes + 1 : m.nodes;
    m.attributes = m.attributes > limits.attributes ? limits.attributes + 1 : m.attributes;
    return m;
}
