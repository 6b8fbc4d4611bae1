#pragma once

#include "base/VuArray.h"
#include "base/VuString.h"
#include "game/world/Property.h"

class VuXmlParser;
class VuXmlWriter;

// The settings of the level and of each placed level object: string keys with
// string values, in the order the keys were first added. The owner adds every
// key with its default; reading a level file only overwrites values of keys
// that are already there, so a bag never takes keys from a file. Values stay
// text; readers convert them each time they need them.
class PropertyBag
{
public:
    PropertyBag() {}
    ~PropertyBag();

    // Replaces the value of an existing key in place, else appends the pair.
    void add(VuString const& key, VuString const& value);

    // Replaces the value of an existing key; an unknown key is ignored.
    void setString(VuString const& key, VuString const& value);

    // The value of the key, or "" when the bag does not have it.
    VuString getString(VuString const& key) const;

    // Copies the current element's attributes whose names are keys of the
    // bag; other attributes are dropped. The cursor stays where it is.
    void readXml(VuXmlParser& parser);

    // Writes every pair, in bag order, as attributes of the current element.
    void writeXml(VuXmlWriter& writer) const;

    // Frees every pair; the array keeps its storage for the next fill.
    void clear();

    int getCount() const { return properties.getCount(); }

    VuArray<Property*> properties;

private:
    PropertyBag(PropertyBag const&) = delete;
    PropertyBag& operator=(PropertyBag const&) = delete;

    Property* find(VuString const& key) const;
};
