#pragma once

#include "base/VuString.h"

// Component sizes in bytes of VuVertexFormat::Type, in the order of its values.
extern const int VU_RENDER_TYPE_SIZE[5];

// The layout of one vertex: up to 16 named fields, each of 1 to 4 components
// of one type, packed in the order they were added.
class VuVertexFormat
{
public:
    enum Type
    {
        FLOAT = 0,  // GL_FLOAT, as is
        SHORT = 1,  // GL_SHORT, normalised
        BYTE = 2,   // GL_BYTE, normalised
        USHORT = 3, // GL_UNSIGNED_SHORT, normalised
        UBYTE = 4   // GL_UNSIGNED_BYTE, normalised
    };

    enum { MAX_FIELDS = 16 };

    struct Field
    {
        VuString name;
        Type type;
        int count;
        int offset;
    };

    VuVertexFormat();

    // Appends a field. Each field starts on a multiple of its own component
    // size, and the stride is kept a multiple of 4. Fields beyond 16 are
    // refused (logged) and leave the format as it was.
    void addField(VuString const& name, Type type, int count);

    // Forgets every field: no fields, stride 0.
    void reset();
    // Forgets every field, then lays out a flat textured vertex, the one
    // sprites and quads use: "aPosition" and "aTexCoord", two floats each.
    void resetToTextured2d();

    int getFieldCount() const { return mFieldCount; }
    int getStride() const { return mStride; }
    Field const& getField(int index) const { return mFields[index]; }

    // GL type and normalisation flag for a field type.
    static unsigned int getGlType(Type type);
    static bool isNormalized(Type type) { return type != FLOAT; }

private:
    Field mFields[MAX_FIELDS];
    int mFieldCount;
    int mStride;
};
