#pragma once

// The body scene with a shipped level's stage on it, for the content tests
// that load levels and look at their bodies, fires and placements: each test
// loads its level with LevelStage::load.

#include "game/ContentFiles.h"

#include "game/world/BodyTestSupport.h"

#include <string>

namespace contentfiles
{
class LevelScene : public bodytest::Scene, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        Scene::SetUp();
        mStage.enter();
        mReady = true;
    }

    void TearDown() override
    {
        if (!mReady)
            return;
        mStage.leave();
        Scene::TearDown();
    }

    LevelStage mStage;
    bool mReady = false;
};
} // namespace contentfiles
