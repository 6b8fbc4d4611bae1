/*
 * Builds a vertex layout field by field: each offset follows from the end of the field before it,
 * and the stride is recomputed on every add, so the layout is complete after any call.
 */
#include "gfx/VuVertexFormat.h"

#include "base/VuDebug.h"

#include <GLES2/gl2.h>

const int VU_RENDER_TYPE_SIZE[5] = { 4, 2, 1, 2, 1 };

// Expects a non-negative value and a positive multiple: roundUp(6, 4) is 9 / 4 * 4 = 8.
static int roundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

VuVertexFormat::VuVertexFormat()
    : mFieldCount(0), mStride(0)
{
    for (Field& field : mFields)
    {
        field.type = FLOAT;
        field.count = 0;
        field.offset = 0;
    }
}

void VuVertexFormat::addField(VuString const& name, Type type, int count)
{
    if (mFieldCount >= MAX_FIELDS)
    {
        VuDebug::printLine(VuString("Vertex format is full, field dropped: ") + name);
        return;
    }
    int size = VU_RENDER_TYPE_SIZE[type];
    int offset = 0;
    if (mFieldCount > 0)
    {
        Field const& last = mFields[mFieldCount - 1];
        // After three UBYTE components at offset 0, a FLOAT field starts at roundUp(3, 4) = 4.
        offset = roundUp(last.offset + last.count * VU_RENDER_TYPE_SIZE[last.type], size);
    }
    Field& field = mFields[mFieldCount++];
    field.name = name;
    field.type = type;
    field.count = count;
    field.offset = offset;
    mStride = roundUp(offset + count * size, 4);
}

void VuVertexFormat::reset()
{
    // Old entries stay in mFields; the count alone decides which are live.
    mFieldCount = 0;
    mStride = 0;
}

void VuVertexFormat::resetToTextured2d()
{
    reset();
    addField("aPosition", FLOAT, 2);
    addField("aTexCoord", FLOAT, 2);
}

unsigned int VuVertexFormat::getGlType(Type type)
{
    switch (type)
    {
    case FLOAT: return GL_FLOAT;
    case SHORT: return GL_SHORT;
    case BYTE: return GL_BYTE;
    case USHORT: return GL_UNSIGNED_SHORT;
    case UBYTE: return GL_UNSIGNED_BYTE;
    }
    return GL_FLOAT;
}
