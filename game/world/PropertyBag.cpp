/*
 * Keeps separately allocated pairs in an array and sends every lookup by key through find. Keys
 * stay unique because add appends only after find has failed. The XML side is asymmetric: writing
 * puts out every pair, while reading changes values only, so the keys have to be added before
 * readXml.
 */
#include "game/world/PropertyBag.h"

#include "base/VuMemory.h"
#include "base/VuXmlParser.h"
#include "base/VuXmlWriter.h"

#include <cstring>

PropertyBag::~PropertyBag()
{
    clear();
}

// Bags hold at most fifteen pairs, so a straight search in order is enough;
// the first equal key decides.
Property* PropertyBag::find(VuString const& key) const
{
    int length = key.getLength();
    for (Property* p : properties)
    {
        // The length test comes first, so memcmp stays within both strings and "pos" does not
        // match "position".
        if (p->key.getLength() == length && memcmp(p->key.getCString(), key.getCString(), size_t(length)) == 0)
            return p;
    }
    return nullptr;
}

void PropertyBag::add(VuString const& key, VuString const& value)
{
    if (Property* p = find(key))
    {
        p->value = value;
        return;
    }
    // The pair is listed only once it is complete; when memory runs out, the bag stays as it was.
    Property* p = new (VU_MEM_DEFAULT) Property;
    if (!p)
        return;
    p->key = key;
    p->value = value;
    properties.add(p);
}

void PropertyBag::setString(VuString const& key, VuString const& value)
{
    if (Property* p = find(key))
        p->value = value;
}

VuString PropertyBag::getString(VuString const& key) const
{
    if (Property* p = find(key))
        return p->value;
    return VuString();
}

void PropertyBag::readXml(VuXmlParser& parser)
{
    int count = parser.getAttributeCount();
    for (int i = 0; i < count; i++)
    {
        if (Property* p = find(parser.getAttributeName(i)))
            p->value = parser.getAttribute(i);
    }
}

void PropertyBag::writeXml(VuXmlWriter& writer) const
{
    for (Property const* p : properties)
        writer.setAttribute(p->key, p->value);
}

void PropertyBag::clear()
{
    // The array holds bare pointers, so the pairs are freed before it forgets them.
    for (Property* p : properties)
        VU_DELETE(p);
    properties.clear();
}
