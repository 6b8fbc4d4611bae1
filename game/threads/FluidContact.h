#pragma once

#include "base/VuVec2.h"

#include <cstdint>

class Body;

// One overlap of a water particle with a convex piece of a body in the
// current step, found by the contact queries and resolved by solveContacts.
struct FluidContact
{
    int16_t index; // the particle's slot in the fluid
    VuVec2 normal; // world edge normal of the piece, out of the body
    float depth;   // between -FLUID_MAX_CONTACT_DEPTH and 0, negative inside
    Body* body;    // the level body that owns the piece
};
