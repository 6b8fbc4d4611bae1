#include "base/VuXmlParser.h"

#include "base/VuArray.h"
#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"

#include <tinyxml.h>

class VuXmlParserImpl
{
public:
    TiXmlDocument mDocument;
    TiXmlElement* mCurrent = nullptr;
    VuArray<TiXmlElement*> mStack;
    VuString mError;
};

namespace
{
// The attribute at index in document order, or null past the last one.
TiXmlAttribute const* attributeAt(TiXmlElement const* element, int index)
{
    if (!element || index < 0)
    {
        return nullptr;
    }
    TiXmlAttribute const* attribute = element->FirstAttribute();
    for (int i = 0; attribute && i < index; ++i)
    {
        attribute = attribute->Next();
    }
    return attribute;
}
}

VuXmlParser::VuXmlParser()
    : mImpl(new (VU_MEM_DEFAULT) VuXmlParserImpl)
{
}

VuXmlParser::VuXmlParser(VuInputStream& stream, int size)
    : VuXmlParser()
{
    parse(stream, size);
}

VuXmlParser::~VuXmlParser()
{
    VU_DELETE(mImpl);
}

bool VuXmlParser::parse(VuInputStream& stream, int size)
{
    // The stack points into the old document, so it goes with it whatever the
    // outcome; a failed parse must not leave leave() a way back into freed nodes.
    mImpl->mCurrent = nullptr;
    mImpl->mStack.resize(0);
    mImpl->mDocument.Clear();
    mImpl->mDocument.ClearError();
    mImpl->mError = "";

    // A short stream leaves fewer bytes; we parse whatever arrived.
    VuMemoryStream<4096> text;
    if (size > 0)
    {
        text.writeBuffer(stream, (unsigned long)size);
    }
    text.writeInt8(0);

    mImpl->mDocument.Parse(text.getData());
    if (mImpl->mDocument.Error())
    {
        mImpl->mError = mImpl->mDocument.ErrorDesc();
        // TinyXML keeps what it built before the error; drop it so that a
        // later select cannot land in half a document.
        mImpl->mDocument.Clear();
        return false;
    }

    mImpl->mCurrent = mImpl->mDocument.RootElement();
    return true;
}

bool VuXmlParser::isValid() const
{
    return mImpl->mCurrent != nullptr;
}

bool VuXmlParser::select(VuString const& name)
{
    TiXmlNode* parent = &mImpl->mDocument;
    if (mImpl->mCurrent && mImpl->mCurrent->Parent())
    {
        parent = mImpl->mCurrent->Parent();
    }

    TiXmlElement* found = parent->FirstChildElement(name.getCString());
    if (!found)
    {
        return false;
    }
    mImpl->mCurrent = found;
    return true;
}

bool VuXmlParser::enter()
{
    if (!mImpl->mCurrent)
    {
        return false;
    }
    mImpl->mStack.add(mImpl->mCurrent);
    mImpl->mCurrent = mImpl->mCurrent->FirstChildElement();
    return true;
}

bool VuXmlParser::leave()
{
    int count = mImpl->mStack.getCount();
    if (count == 0)
    {
        return false;
    }
    mImpl->mCurrent = mImpl->mStack[count - 1];
    mImpl->mStack.resize(count - 1);
    return true;
}

bool VuXmlParser::next()
{
    if (!mImpl->mCurrent)
    {
        return false;
    }
    mImpl->mCurrent = mImpl->mCurrent->NextSiblingElement();
    return mImpl->mCurrent != nullptr;
}

VuString VuXmlParser::getName() const
{
    return VuString(mImpl->mCurrent ? mImpl->mCurrent->Value() : "");
}

VuString VuXmlParser::getValue() const
{
    if (!mImpl->mCurrent)
    {
        return VuString();
    }
    TiXmlNode const* child = mImpl->mCurrent->FirstChild();
    if (!child || !child->ToText())
    {
        return VuString();
    }
    return VuString(child->Value());
}

VuString VuXmlParser::getAttribute(VuString const& name) const
{
    if (!mImpl->mCurrent)
    {
        return VuString();
    }
    return VuString(mImpl->mCurrent->Attribute(name.getCString()));
}

int VuXmlParser::getAttributeCount() const
{
    int count = 0;
    if (mImpl->mCurrent)
    {
        for (TiXmlAttribute const* a = mImpl->mCurrent->FirstAttribute(); a; a = a->Next())
        {
            ++count;
        }
    }
    return count;
}

VuString VuXmlParser::getAttribute(int index) const
{
    TiXmlAttribute const* attribute = attributeAt(mImpl->mCurrent, index);
    return VuString(attribute ? attribute->Value() : "");
}

VuString VuXmlParser::getAttributeName(int index) const
{
    TiXmlAttribute const* attribute = attributeAt(mImpl->mCurrent, index);
    return VuString(attribute ? attribute->Name() : "");
}
