#include "base/VuXmlParser.h"

#include "base/VuArray.h"
#include "base/VuDebug.h"
#include "base/VuXmlMeasure.h"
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
    VuString mRefusal;
    bool mMarkupRefused = false;
};

namespace
{
// Far beyond any file of the game: levels, menus and progress nest a few
// elements deep, give an element at most a score of attributes and hold
// well under a megabyte. TinyXML checks each attribute against those
// before it in its element, so their count is bounded as the depth is.
int const kMaxDepth = 256;
int const kMaxAttributes = 64;
int const kMaxDocumentBytes = 16 * 1024 * 1024;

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

void VuXmlParser::refuse(VuString const& why)
{
    mImpl->mError = why;
    // A document refused is a file the game cannot use.
    VuDebug::errorLine(why);
}

bool VuXmlParser::markupRefused() const
{
    return mImpl->mMarkupRefused;
}

VuString const& VuXmlParser::getRefusal() const
{
    return mImpl->mRefusal;
}

bool VuXmlParser::parse(VuInputStream& stream, int size, int maxNodes)
{
    // The stack points into the old document, so it goes with it whatever the
    // outcome; a failed parse must not leave leave() a way back into freed nodes.
    mImpl->mCurrent = nullptr;
    mImpl->mStack.resize(0);
    mImpl->mDocument.Clear();
    mImpl->mDocument.ClearError();
    mImpl->mError = "";
    mImpl->mRefusal = "";
    mImpl->mMarkupRefused = false;

    // A refusal names the file, when the bytes come from one.
    VuString from = stream.getName()[0] ? VuString(" in ") + stream.getName() : VuString("");
    if (size > kMaxDocumentBytes)
    {
        refuse(VuString("XML document too large (") + size + " bytes)" + from + ", refused");
        return false;
    }

    // A short stream leaves fewer bytes; we parse whatever arrived. Reads
    // are all or nothing and a file stream drops what a failed read had
    // taken, so the bytes come one at a time: none is lost at the end.
    VuMemoryStream<4096> text;
    char chunk[4096];
    int held = 0;
    for (int i = 0; i < size; i++)
    {
        if (!stream.readBuffer(chunk + held, 1))
            break;
        if (++held == int(sizeof(chunk)))
        {
            text.writeBuffer(chunk, (unsigned long)held);
            held = 0;
        }
    }
    text.writeBuffer(chunk, (unsigned long)held);
    // TinyXML steps over a UTF-8 character's declared length even when the
    // text ends inside it: the extra zeros keep it within the buffer.
    for (int i = 0; i < 4; i++)
        text.writeInt8(0);

    // TinyXML reads nested elements by recursion, and a deep enough
    // document would run it out of stack.
    VuXmlMeasure limits = {kMaxDepth, maxNodes > 0 ? maxNodes : size + 1, kMaxAttributes};
    VuXmlMeasure measure = VuXmlMeasureText(text.getData(), limits);
    if (measure.depth > limits.depth)
        mImpl->mRefusal = VuString("nested deeper than ") + kMaxDepth + " elements";
    else if (measure.attributes > limits.attributes)
        mImpl->mRefusal = VuString("with an element of more than ") + kMaxAttributes + " attributes";
    else if (measure.nodes > limits.nodes)
        mImpl->mRefusal = VuString("of more than ") + maxNodes + " nodes";
    if (mImpl->mRefusal.getLength() > 0)
    {
        mImpl->mError = VuString("XML document ") + mImpl->mRefusal + from;
        // A node bound is the caller's, who says what passing it means.
        mImpl->mMarkupRefused = measure.nodes > limits.nodes;
        if (!mImpl->mMarkupRefused)
            refuse(mImpl->mError + ", refused");
        return false;
    }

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
