#include "game/world/GenerateMesh.h"

void Expand(VuArray<VuVec2> const&, VuArray<VuVec2>&, VuArray<int>&, float, float, bool) {}
void GenerateMesh(VuArray<VuVec2> const&, Mesh&, int, float, float, float) {}
