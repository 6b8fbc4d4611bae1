#pragma once

#include "base/VuVec2.h"

#include <cstdint>

class Body;

// One convex piece of a body, kept in body-local form and, for the water, in
// world form: the fluid tests particles against the world edge planes
// instead of using the physics library's shapes. A point q lies outside the
// piece when worldNormals[i] . q > worldOffsets[i] for some edge i.
//
// Every fixture of a body carries its piece's Convex as user data; the
// queries and the contact sounds reach the body through it. A record is a
// plain value (the body keeps its records in a VuArray) and must not move
// while its fixture exists.
struct Convex
{
    enum { MAX_VERTICES = 16 };

    int32_t count;          // vertices, equal to edges
    int32_t separatingEdge; // where the fluid's separating-axis test starts
    VuVec2 vertices[MAX_VERTICES];     // body-local, counter-clockwise
    VuVec2 normals[MAX_VERTICES];      // outward unit normal of edge i (vertex i to i + 1)
    bool internal[MAX_VERTICES];       // edge i is shared with another piece of the body
    VuVec2 worldNormals[MAX_VERTICES]; // normals[i] turned by the body angle
    float worldOffsets[MAX_VERTICES];  // worldNormals[i] . (world position of vertex i)
    Body* body;                        // the owner

    // The separating-edge hint is written by the fluid queries of both
    // threads; it is only a hint, so relaxed atomic access is enough.
    int32_t getSeparatingEdge() const { return __atomic_load_n(&separatingEdge, __ATOMIC_RELAXED); }
    void setSeparatingEdge(int32_t edge) { __atomic_store_n(&separatingEdge, edge, __ATOMIC_RELAXED); }
};
