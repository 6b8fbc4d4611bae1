/*
 * Plays one scripted water scene three times, with zero, one and two workers, and expects the same
 * bits from each run. A run builds its own fluid and bodies, drives 300 frames in a fixed order of
 * fluid, script, drawing and physics calls, then flattens the water and body state into a vector
 * of words. The runs share the process's globals, so each one resets what it depends on and
 * removes what it made.
 */
#include "game/scripting/ScriptTestSupport.h"
#include "support/PlayArea.h"
#include "support/StateBits.h"

#include "game/threads/DrawThread.h"
#include "game/threads/SimThread.h"
#include "game/threads/Workers.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Every body setter, every frame, from "frame" and from "draw", while water
// pours onto the bodies; "frame" draws from the random stream the spray
// draws from.
char const* const kBusyScript = R"(
n = 0
function frame()
    n = n + 1
    moveBody('crate', 0.3 + 0.2 * math.sin(n * 0.05), -0.4, 0.1)
    rotateBody('plank', math.sin(n * 0.1), 0.5)
    setLinearVelocity('ball', 0.1 * math.cos(n * 0.07), 0.2)
    setAngularVelocity('ball', 1 + math.random())
    setLayer('plank', 1 + 2 * (n % 2))
    setDynamic('plank', n % 40 < 20)
    local vx, vy = getLinearVelocity('crate')
    local w = getAngularVelocity('crate')
    local x, y, a = getPose('floor')
    if n % 25 == 0 then setPose('ball', -0.2, 0.5, 0) end
end
function draw()
    setPose('floor', 0, -0.002 * (n % 3), 0)
    local x, y = getPose('crate')
end
)";

class ThreadsScripting : public scripttest::Scene
{
protected:
    void TearDown() override
    {
        // Threads stop before the scene goes away, even when a run ended before its own stop.
        stopWorkerThreads();
        scripttest::Scene::TearDown();
    }

    std::vector<uint32_t> run(int workers)
    {
        // The C random sequence and the two static fluid counters outlive a run; without these
        // resets the second run would start from other values than the first.
        srand(7);
        Fluid::stealIndex = 0;
        Fluid::newId = 0;
        Fluid* fluid = new (VU_MEM_DEFAULT) Fluid(workers > 0);
        fluid->init(VuVec2(0.0f, 0.0f));
        fluid->maxParticles = 500;
        gFluid = fluid;
        gGravity = VuVec2(0.0f, -0.001f);
        support::setGamePlayArea();
        gPhysWorld->SetGravity(b2Vec2(0.0f, -4.0f));
        makeBox(-1.3f, -1.0f, 1.3f, -0.8f, {{"name", "floor"}});
        makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"name", "crate"}, {"dynamic", "1"}, {"pos", "0.3 -0.6"}});
        makeBox(-0.3f, -0.02f, 0.3f, 0.02f, {{"name", "plank"}, {"dynamic", "1"}, {"pos", "-0.4 -0.3"}});
        makeBody({VuVec2(0.05f, 0.0f), VuVec2(0.0f, 0.05f), VuVec2(-0.05f, 0.0f), VuVec2(0.0f, -0.05f)},
                 {{"name", "ball"}, {"dynamic", "1"}, {"pos", "-0.2 0.5"}});
        gState = STATE_PLAY;
        EXPECT_TRUE(mHost->load(script("busy.lua", kBusyScript)));
        startWorkerThreads(workers);

        // The frame driver's order: step started, script frame, the inline
        // step without a worker, drawing, fire, step done, physics.
        for (int f = 0; f < 300; f++)
        {
            startFluidMesh();
            fluid->bringOutTheDead();
            // Water pours for frames 0 to 199; the last 100 frames run without new particles.
            if (f < 200)
                fluid->emit(VuVec2(-0.9f, 0.2f), VuVec2(0.01f, 0.004f));
            startFluidStep();
            // The clock comes from the frame number, not real time, so slower runs see the same
            // values.
            gWallClock = f / 60.0f;
            mHost->tick();
            if (!gSimThread)
                runInlineFluidStep();
            finishFluidMesh();
            mHost->draw(&mRenderer);
            waitFluidQueries();
            finishFluidStep();
            gPhysWorld->Step(0.024f, 10, 3);
            for (Body* body : gWorld->bodies)
                body->tick();
        }
        stopWorkerThreads();

        std::vector<uint32_t> out;
        support::appendWaterBits(out, *fluid);
        for (Body* body : gWorld->bodies)
        {
            b2Body const* b = body->physBody;
            support::appendPhysBodyBits(out, *b);
            // The script switches type and layer, so both are compared too. After 300 ticks n is
            // 300: 300 % 40 is 20, so the plank was last set not dynamic, and 300 % 2 is 0, so its
            // layer is 1.
            out.push_back(uint32_t(b->GetType()));
            out.push_back(b->GetFixtureList()->GetFilterData().categoryBits);
        }
        EXPECT_EQ(getPendingPhysicsChanges(), 0);

        mHost->load(VuString(""));
        // Last first, so that the next run gets the same physics proxies.
        for (int i = gWorld->bodies.getCount() - 1; i >= 0; i--)
            gWorld->destroyBody(gWorld->bodies[i]);
        // The scene's own fluid returns to the global before this run's fluid is deleted, so
        // gFluid never points at freed memory.
        gFluid = mFluid;
        VU_DELETE(fluid);
        return out;
    }
};
} // namespace

TEST_F(ThreadsScripting, EveryBodySetterEndsTheSameForAnyWorkerCount)
{
    // Each run overwrites gGravity, so the value is kept here and put back after the third.
    VuVec2 gravity = gGravity;
    std::vector<uint32_t> inlineRun = run(0);
    std::vector<uint32_t> oneWorker = run(1);
    std::vector<uint32_t> twoWorkers = run(2);
    gGravity = gravity;
    // Equal results alone would also pass if hardly any water had come out.
    EXPECT_GT(inlineRun[0], 100u);
    EXPECT_TRUE(inlineRun == oneWorker) << "inline against one worker";
    EXPECT_TRUE(inlineRun == twoWorkers) << "inline against two workers";
    EXPECT_TRUE(oneWorker == twoWorkers) << "one against two workers";
}
