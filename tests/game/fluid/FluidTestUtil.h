#pragma once

#include "game/Device.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"

#include "base/VuMemory.h"
#include "engine/gfx/GfxTestSupport.h"
#include "support/GlobalsGuard.h"
#include "support/PlaceParticle.h"
#include "support/PlayArea.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using FluidTestDevice = support::TestDevice;

// A fresh unthreaded fluid in the game's play area, with game gravity: its
// physics alone, which needs no GL.
class FluidTest : public ::testing::Test
{
protected:
    explicit FluidTest(Fluid::Parts parts = Fluid::PHYSICS_ONLY) : mParts(parts) {}

    void SetUp() override
    {
        // A look makes its textures, shader and batches at construction.
        if (mParts == Fluid::PHYSICS_AND_LOOK)
        {
            ASSERT_NE(gfxtest::glContext(), nullptr) << "no headless GL context";
        }
        static FluidTestDevice device;
        gDevice = &device;
        gGravity = VuVec2(0.0f, -0.001f);
        support::setGamePlayArea();
        srand(7);
        fluid = new (VU_MEM_DEFAULT) Fluid(false, mParts);
        fluid->init(VuVec2(0.0f, 0.0f));
    }

    void TearDown() override
    {
        VU_DELETE(fluid);
        fluid = nullptr;
    }

    // Places a live particle by hand, at rest.
    int place(const VuVec2& pos, const VuVec2& vel = VuVec2(0.0f, 0.0f))
    {
        return support::placeParticle(*fluid, pos, vel);
    }

    const Fluid::Parts mParts;
    support::GlobalsGuard mGuard;
    Fluid* fluid = nullptr;
};

// The fluid with its look, on the headless GL context.
class DrawnFluidTest : public FluidTest
{
protected:
    DrawnFluidTest() : FluidTest(Fluid::PHYSICS_AND_LOOK) {}
};
