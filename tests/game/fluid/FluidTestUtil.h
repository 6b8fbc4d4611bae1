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

// A fresh unthreaded fluid in the game's play area, with game gravity.
class FluidTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fluid makes its textures, shader and batches at construction.
        ASSERT_NE(gfxtest::glContext(), nullptr) << "no headless GL context";
        static FluidTestDevice device;
        gDevice = &device;
        gGravity = VuVec2(0.0f, -0.001f);
        support::setGamePlayArea();
        srand(7);
        fluid = new (VU_MEM_DEFAULT) Fluid(false);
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

    support::GlobalsGuard mGuard;
    Fluid* fluid = nullptr;
};
