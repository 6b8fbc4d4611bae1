#pragma once

#include "base/VuArray.h"
#include "base/VuVec2.h"
#include "base/VuVec3.h"

// A triangle soup: every triangle has three vertices of its own, and every
// vertex the flat normal of its triangle. The arrays run parallel (one
// normal and one texture coordinate per position) and only ever grow.
struct Mesh
{
    VuArray<VuVec3> positions;   // body-local x and y, depth z
    VuArray<VuVec3> normals;     // unit normal per position
    VuArray<VuVec2> texCoords;   // body-local units; the caller scales and shifts them
    VuArray<int> indices;        // three per triangle
};
