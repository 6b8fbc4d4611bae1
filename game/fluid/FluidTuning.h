#pragma once

#include <cstdint>

// The water's tuning, each number said once. Two of them carry the rest: the
// particle cap sizes every per-particle array, the draw batches and the
// contact list, and the particle radius sets every length the neighbour
// search, the solver, the contact pass and the drawing use. Lengths are in
// world units (the screen is 2 high); velocities are per fixed step.

enum
{
    // Particles: every per-particle array holds this many.
    FLUID_MAX_PARTICLES = 1800,
    // Free spray droplets.
    FLUID_MAX_SPRAY = 480,
    // Recorded neighbours of one particle; a full list records no more.
    FLUID_MAX_NEIGHBORS = 24,
    // Fluid-body contacts of one step: one a particle on average; the rest
    // of a step's contacts are not made.
    FLUID_MAX_CONTACTS = FLUID_MAX_PARTICLES
};

// The particle radius as written, in world units. Every length below is a
// multiple of it, worked out in double and rounded to float once, so each is
// the float nearest its exact value (a float product of the rounded radius
// may miss that by a bit).
constexpr double FLUID_RADIUS_EXACT = 0.019;

constexpr float fluidRadii(double radii)
{
    return float(radii * FLUID_RADIUS_EXACT);
}

// The particle radius, also the spacing of the starting grid.
constexpr float FLUID_RADIUS = fluidRadii(1.0);

enum
{
    // A hash cell is this many radii wide, the neighbour reach this many.
    FLUID_CELL_RADII = 5,
    FLUID_REACH_RADII = 2,
    // The integer pre-test on in-cell offsets, in 1/256 of a cell: the reach
    // rounded down, so just under it (102 for a reach of 0.4 cells).
    FLUID_PRETEST_REACH = 256 * FLUID_REACH_RADII / FLUID_CELL_RADII,
    FLUID_PRETEST_DIST_SQ = FLUID_PRETEST_REACH * FLUID_PRETEST_REACH
};

// A pair's partner is looked for only in the facing halves of the
// neighbouring cells, so the reach must stay within half a cell.
static_assert(2 * FLUID_REACH_RADII <= FLUID_CELL_RADII, "the reach fits in half a hash cell");
// The four-lane pre-test clamps offsets at 127 (FluidLanes.h).
static_assert(FLUID_PRETEST_REACH < 128, "the pre-test bound stays below the clamped offsets");

// Neighbours closer than the reach interact, with weight (1 - (d / reach)^2)^3.
constexpr float FLUID_REACH = fluidRadii(FLUID_REACH_RADII);
constexpr float FLUID_REACH_SQ =
    float((FLUID_REACH_RADII * FLUID_RADIUS_EXACT) * (FLUID_REACH_RADII * FLUID_RADIUS_EXACT));
constexpr float FLUID_INV_REACH = float(1.0 / (FLUID_REACH_RADII * FLUID_RADIUS_EXACT));
// A pair closer than this is kept from closing faster than half its gap.
constexpr float FLUID_REST_GAP = fluidRadii(0.9);
// A pair closer than this (squared, world units squared) is no pair at all,
// so that no pair divides by a zero distance. Not a length of the water:
// only far below any real gap.
constexpr float FLUID_MIN_PAIR_DIST_SQ = 0.0000019f;
static_assert(FLUID_MIN_PAIR_DIST_SQ < FLUID_REST_GAP * FLUID_REST_GAP, "the pair floor lies far inside the rest gap");

// The starting grid of init: columns of the largest square the cap holds,
// one radius apart, starting this far left of and below the given point.
constexpr int fluidGridColumns(int particles)
{
    int c = 0;
    while ((c + 1) * (c + 1) <= particles)
        c++;
    return c;
}
constexpr int FLUID_GRID_COLUMNS = fluidGridColumns(FLUID_MAX_PARTICLES);
constexpr float FLUID_GRID_OFFSET = fluidRadii(FLUID_GRID_COLUMNS / 2);

// The contact pass: a body's edge planes are pushed out by half a radius, and
// one step corrects at most a radius of depth.
constexpr float FLUID_CONTACT_SKIN = fluidRadii(0.5);
constexpr float FLUID_MAX_CONTACT_DEPTH = FLUID_RADIUS;

// Drawing: surface sprites are raised by a quarter radius; a droplet's
// half-width is 0.4 radii times its size, a full bubble's 1.05 radii.
constexpr float FLUID_SURFACE_LIFT = fluidRadii(0.25);
constexpr float FLUID_SPRAY_HALF_WIDTH = fluidRadii(0.4);
constexpr float FLUID_BUBBLE_HALF_WIDTH = fluidRadii(1.05);

// Particle indices travel in 16-bit neighbour and contact records and in the
// 14 index bits of a hash entry; neighbour counts in a byte.
static_assert(FLUID_MAX_PARTICLES <= INT16_MAX + 1, "particle indices fit in int16_t");
static_assert(FLUID_MAX_PARTICLES <= 0x4000, "particle indices fit in a hash entry's 14 bits");
static_assert(FLUID_MAX_NEIGHBORS <= UINT8_MAX, "neighbour counts fit in a byte");
