#pragma once

#include "base/VuArray.h"
#include "base/VuVec2.h"
#include "game/world/Mesh.h"

// Most vertices of one mesh: its indices are drawn as 16-bit values.
const int kMaxMeshVertices = 65535;

// Appends the offset of the closed outline in to out, and for every point
// appended the index of the in vertex it belongs to to indexMap. A positive
// distance moves a counter-clockwise outline outwards. With chamfer every
// corner becomes two points moved back towards its neighbours. The unnamed
// float has no effect (callers pass 0).
void Expand(VuArray<VuVec2> const& in, VuArray<VuVec2>& out, VuArray<int>& indexMap, float distance, float,
            bool chamfer);

// Appends the slab of a counter-clockwise outline to mesh: a flat front face
// at frontZ inset by 0.8 bevel, bevelSteps rings curving back over bevel in a
// quarter circle, and side walls down to backZ. With bevelSteps 0 the mesh is
// the front face alone. An empty outline adds nothing.
void GenerateMesh(VuArray<VuVec2> const& outline, Mesh& mesh, int bevelSteps, float bevel, float frontZ,
                  float backZ);
