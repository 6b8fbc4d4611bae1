#include "base/VuXmlWriter.h"

#include "base/VuMemory.h"
#include "base/VuOutputStream.h"

#include <tinyxml.h>

// TinyXML frees the nodes it owns with plain delete, so the nodes handed to it
// here must come from plain new; only our own record uses the counted allocator.
struct VuXmlWriterData
{
    TiXmlDocument mDocument;
    TiXmlElement* mCurrent = nullptr; // null at the document's top level
};

VuXmlWriter::VuXmlWriter()
    : mData(new (VU_MEM_DEFAULT) VuXmlWriterData)
{
}

VuXmlWriter::~VuXmlWriter()
{
    VU_DELETE(mData);
}

bool VuXmlWriter::enter(VuString const& name)
{
    TiXmlNode* parent = mData->mCurrent;
    if (!parent)
    {
        parent = &mData->mDocument;
    }
    TiXmlNode* added = parent->LinkEndChild(new TiXmlElement(name.getCString()));
    mData->mCurrent = added->ToElement();
    return true;
}

bool VuXmlWriter::leave()
{
    if (!mData->mCurrent)
    {
        return false;
    }
    // The outermost element's parent is the document: back to the top level.
    TiXmlNode* parent = mData->mCurrent->Parent();
    mData->mCurrent = parent ? parent->ToElement() : nullptr;
    return true;
}

bool VuXmlWriter::setAttribute(VuString const& name, VuString const& value)
{
    if (!mData->mCurrent)
    {
        return false;
    }
    mData->mCurrent->SetAttribute(name.getCString(), value.getCString());
    return true;
}

bool VuXmlWriter::setValue(VuString const& text)
{
    if (!mData->mCurrent)
    {
        return false;
    }
    mData->mCurrent->LinkEndChild(new TiXmlText(text.getCString()));
    return true;
}

bool VuXmlWriter::write(VuOutputStream& stream)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    mData->mDocument.Accept(&printer);
    return stream.writeBuffer(printer.CStr(), (unsigned long)printer.Size());
}
