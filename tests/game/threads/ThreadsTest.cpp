#include "game/threads/DrawThread.h"
#include "game/Globals.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/FluidLook.h"
#include "game/threads/FluidContacts.h"
#include "game/threads/PhysicsQueue.h"
#include "game/threads/SimThread.h"
#include "game/threads/Workers.h"
#include "game/world/Body.h"
#include "game/world/BodyTestSupport.h"
#include "game/world/World.h"

#include "engine/gfx/GfxTestSupport.h"
#include "support/PlaceParticle.h"
#include "support/PlayArea.h"
#include "support/StateBits.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// Moves a body as a script or a falling rock would: args x, y, angle.
void moveBody(void* object, float const* args)
{
    Body* body = static_cast<Body*>(object);
    body->physBody->SetTransform(b2Vec2(args[0], args[1]), args[2]);
    body->physBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->pos = VuVec2(args[0], args[1]);
    body->angle = args[2];
    body->transformConvexes();
}

using support::appendBits;

// A level with a floor, a ramp, a dynamic crate and a dude, water poured
// onto it from the left, driven frame by frame through the hand-off calls in
// the frame driver's order. The dude draws random numbers as the spray does,
// so a step that collides the spray at another moment ends another way.
class ThreadsTest : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        Scene::SetUp();
        ASSERT_NE(gfxtest::glContext(), nullptr) << "no headless GL context";
        gState = STATE_PLAY;
        gFire = nullptr;
        gGravity = VuVec2(0.0f, -0.001f);
        support::setGamePlayArea();
        gPhysWorld->SetGravity(b2Vec2(0.0f, -4.0f));
    }

    void TearDown() override
    {
        stopWorkerThreads();
        applyPhysicsChanges();
        gFluid = nullptr;
        gFire = nullptr;
        if (fluid)
            VU_DELETE(fluid);
        fluid = nullptr;
        Scene::TearDown();
    }

    // Everything a run starts from: the same seed, ids and slots each time.
    void begin(int workers)
    {
        srand(11);
        Fluid::stealIndex = 0;
        Fluid::newId = 0;
        fluid = new (VU_MEM_DEFAULT) Fluid(workers > 0);
        fluid->init(VuVec2(0.0f, 0.0f));
        fluid->maxParticles = 700; // the pour wraps around and recycles slots
        gFluid = fluid;
        floor = makeBox(-1.3f, -1.0f, 1.3f, -0.8f);
        ramp = makeBody({VuVec2(-1.0f, -0.8f), VuVec2(-0.3f, -0.8f), VuVec2(-1.0f, -0.3f)});
        crate = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"dynamic", "1"}, {"pos", "0.3 -0.6"}});
        dude = gWorld->createDude();
        dude->setInitialPos(VuVec2(0.7f, -0.76f));
        startWorkerThreads(workers);
    }

    void end()
    {
        stopWorkerThreads();
        gWorld->destroyDude(dude);
        dude = nullptr;
        for (int i = gWorld->bodies.getCount() - 1; i >= 0; i--)
            gWorld->destroyBody(gWorld->bodies[i]);
        gFluid = nullptr;
        VU_DELETE(fluid);
        fluid = nullptr;
    }

    // One frame: render copies and mesh start; the dead out and the truck's
    // emission; the step started, the dude's tick, then the step run inline
    // when there is no worker; mesh collected before the water is drawn;
    // queries, fire, step done; then the physics step and the body ticks.
    void frame(bool paused = false, bool skipQueriesWait = false)
    {
        startFluidMesh();
        if (!paused)
        {
            fluid->bringOutTheDead();
            if (gFrame < 400)
                fluid->emit(VuVec2(-0.9f, 0.2f), VuVec2(0.01f, 0.004f));
            startFluidStep();
        }
        // Main-thread readers while the worker steps: a water test, and the
        // actors, which read the water and draw random numbers.
        mWet += fluid->inFluid(VuVec2(0.3f, -0.45f), 0.05f, nullptr, nullptr) ? 1 : 0;
        if (!paused)
            dude->update();
        if (!paused && !gSimThread)
            runInlineFluidStep();
        finishFluidMesh();
        if (!paused && !skipQueriesWait)
            waitFluidQueries();
        // The fire's water test, against the same snapshot.
        mWet += fluid->inFluid(VuVec2(-0.5f, -0.5f), 0.05f, nullptr, nullptr) ? 1 : 0;
        if (!paused)
            finishFluidStep();
        if (!paused)
        {
            gPhysWorld->Step(0.024f, 8, 3);
            for (Body* body : gWorld->bodies)
                body->tick();
        }
        gFrame++;
    }

    // Everything the water and the bodies carry, bit for bit.
    std::vector<uint32_t> state() const
    {
        std::vector<uint32_t> out;
        support::appendWaterBits(out, *fluid);
        out.push_back(uint32_t(fluid->sprayCursor));
        for (int i = 0; i < fluid->count; i++)
        {
            FluidParticle const& p = fluid->particles[i];
            appendBits(out, p.density);
            appendBits(out, p.gradSum);
            appendBits(out, p.invDenom);
            appendBits(out, p.life);
            out.push_back(uint32_t(p.id));
            out.push_back(p.alive ? 1u : 0u);
            out.push_back(p.neighborCount);
            for (int k = 0; k < p.neighborCount; k++)
            {
                out.push_back(uint32_t(p.neighbors[k].index));
                appendBits(out, p.neighbors[k].weight);
            }
        }
        for (int s = 0; s < fluid->maxSpray; s++)
        {
            SprayParticle const& d = fluid->sprays[s];
            appendBits(out, d.pos);
            appendBits(out, d.vel);
            appendBits(out, d.life);
            appendBits(out, d.size);
        }
        for (Body* body : gWorld->bodies)
            support::appendPhysBodyBits(out, *body->physBody);
        VuVec2 feet = dude->getWorldPos();
        appendBits(out, feet);
        appendBits(out, dude->stateTimer);
        out.push_back(uint32_t(dude->state));
        out.push_back(dude->facing ? 1u : 0u);
        out.push_back(uint32_t(gContactCount));
        out.push_back(uint32_t(mWet));
        return out;
    }

    // The drawn water: the render records and the batch sizes.
    std::vector<uint32_t> mesh() const
    {
        std::vector<uint32_t> out;
        int n = *fluid->renderCountSource;
        out.push_back(uint32_t(n));
        for (int i = 0; i < n; i++)
        {
            FluidRenderParticle const& r = fluid->renderMesh[i];
            appendBits(out, r.pos);
            appendBits(out, r.normal);
            appendBits(out, r.stretch);
            appendBits(out, r.size);
            appendBits(out, r.surface);
        }
        for (int b = 0; b < 3; b++)
            out.push_back(uint32_t(fluid->look->renderers[b].getCount()));
        return out;
    }

    struct Result
    {
        std::vector<uint32_t> state;
        std::vector<uint32_t> mesh;
        int contactsSeen;
    };

    Result run(int workers, int frames)
    {
        begin(workers);
        gFrame = 0;
        mWet = 0;
        int contactsSeen = 0;
        for (int f = 0; f < frames; f++)
        {
            frame(false, f % 3 == 1);
            contactsSeen += gContactCount;
        }
        Result r{state(), mesh(), contactsSeen};
        end();
        return r;
    }

    Fluid* fluid = nullptr;
    Body* floor = nullptr;
    Body* ramp = nullptr;
    Body* crate = nullptr;
    Dude* dude = nullptr;
    int mWet = 0;
};

} // namespace

TEST(WorkerThreads, CountFollowsTheProcessorCount)
{
    struct Case
    {
        int processors;
        int workers;
    };
    Case const cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {8, 2}};
    for (Case const& c : cases)
        EXPECT_EQ(workerThreadCountFor(c.processors), c.workers) << c.processors << " processors";
}

TEST_F(ThreadsTest, WorkersAreMadeByCount)
{
    struct Case
    {
        int count;
        bool sim;
        bool draw;
    };
    Case const cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (Case const& c : cases)
    {
        startWorkerThreads(c.count);
        EXPECT_EQ(gWorkerThreadCount, c.count);
        EXPECT_EQ(gSimThread != nullptr, c.sim) << c.count;
        EXPECT_EQ(gDrawThread != nullptr, c.draw) << c.count;
        if (gSimThread)
        {
            EXPECT_TRUE(gSimThread->isRunning());
        }
        stopWorkerThreads();
        EXPECT_EQ(gSimThread, nullptr);
        EXPECT_EQ(gDrawThread, nullptr);
    }
}

TEST_F(ThreadsTest, InlineAndThreadedStepsEndBitIdentical)
{
    const int frames = 240;
    Result inlineRun = run(0, frames);
    Result oneWorker = run(1, frames);
    Result twoWorkers = run(2, frames);

    // The water really met the bodies.
    EXPECT_GT(inlineRun.contactsSeen, 1000);
    EXPECT_GT(inlineRun.state[0], 100u);

    EXPECT_TRUE(inlineRun.state == oneWorker.state) << "inline against one worker";
    EXPECT_TRUE(inlineRun.state == twoWorkers.state) << "inline against two workers";
    EXPECT_EQ(inlineRun.contactsSeen, twoWorkers.contactsSeen);
    // Without workers the mesh is made after the step, from the live arrays;
    // with them from the copies made before it. Both worker counts agree.
    EXPECT_TRUE(oneWorker.mesh == twoWorkers.mesh) << "mesh of one against two workers";
}

TEST_F(ThreadsTest, TheWaterPushesTheCrate)
{
    // Without water the crate rests on the floor; poured water moves it.
    begin(2);
    gFrame = 400; // no emission
    for (int f = 0; f < 60; f++)
        frame();
    b2Vec2 dry = crate->physBody->GetPosition();
    end();

    begin(2);
    gFrame = 0;
    for (int f = 0; f < 240; f++)
        frame();
    b2Vec2 wet = crate->physBody->GetPosition();
    float dx = wet.x - dry.x;
    end();
    EXPECT_GT(dx, 0.001f) << "the crate was pushed to the right";
}

TEST_F(ThreadsTest, BodyChangesDuringTheStepWaitForStepDone)
{
    begin(1);
    gFrame = 0;
    for (int f = 0; f < 30; f++)
        frame();

    startFluidMesh();
    fluid->bringOutTheDead();
    startFluidStep();
    ASSERT_TRUE(isSimStepRunning());
    requestPhysicsChange(moveBody, crate, 0.8f, 0.5f, 0.25f);
    EXPECT_EQ(getPendingPhysicsChanges(), 1);
    finishFluidMesh();
    waitFluidQueries();
    // The worker may still solve against the crate: untouched so far.
    EXPECT_NE(crate->physBody->GetPosition().x, 0.8f);
    EXPECT_NE(crate->pos.x, 0.8f);
    finishFluidStep();
    EXPECT_FALSE(isSimStepRunning());
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
    EXPECT_EQ(crate->physBody->GetPosition().x, 0.8f);
    EXPECT_EQ(crate->physBody->GetPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(crate->physBody->GetAngle(), 0.25f);

    // With no step running a change is made at once.
    requestPhysicsChange(moveBody, crate, -0.2f, 0.4f, 0.0f);
    EXPECT_EQ(crate->physBody->GetPosition().x, -0.2f);
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
    end();
}

TEST_F(ThreadsTest, QueuedChangesRunInOrderAndCancelledOnesNot)
{
    begin(1);
    startFluidMesh();
    startFluidStep();
    requestPhysicsChange(moveBody, crate, 0.1f, 0.2f, 0.0f);
    requestPhysicsChange(moveBody, floor, 0.0f, -0.05f, 0.0f);
    requestPhysicsChange(moveBody, crate, 0.7f, 0.3f, 0.0f);
    cancelPhysicsChanges(floor);
    EXPECT_EQ(getPendingPhysicsChanges(), 2);
    finishFluidMesh();
    finishFluidStep();
    EXPECT_EQ(crate->physBody->GetPosition().x, 0.7f);
    EXPECT_EQ(floor->physBody->GetPosition().y, 0.0f);
    end();
}

TEST_F(ThreadsTest, MainThreadReadersSeeTheParticlesAsTheStepStarted)
{
    begin(2);
    // A lone fast particle far from everything.
    fluid->emitCount = 1.0f;
    fluid->emit(VuVec2(0.0f, 0.6f), VuVec2(0.05f, 0.0f));
    VuVec2 start = fluid->particles[0].pos;

    startFluidMesh();
    startFluidStep();
    finishFluidMesh();
    waitFluidQueries();
    VuVec2 vel;
    int index = -1;
    EXPECT_TRUE(fluid->inFluid(start, 0.001f, &vel, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(vel.x, 0.05f);
    EXPECT_FALSE(fluid->inFluid(start + VuVec2(0.05f, 0.0f), 0.001f, nullptr, nullptr));
    finishFluidStep();

    // After the step the live particle is read again.
    EXPECT_FALSE(fluid->inFluid(start, 0.001f, nullptr, nullptr));
    EXPECT_TRUE(fluid->inFluid(start + VuVec2(0.05f, 0.0f), 0.001f, nullptr, nullptr));
    end();
}

TEST_F(ThreadsTest, PausedFramesRunOnlyTheMesh)
{
    begin(2);
    gFrame = 0;
    for (int f = 0; f < 20; f++)
        frame();
    std::vector<uint32_t> before = state();
    int emitted = fluid->totalEmitted;
    for (int f = 0; f < 10; f++)
    {
        frame(true);
        EXPECT_FALSE(isFluidStepRunning());
        EXPECT_FALSE(isFluidMeshRunning());
    }
    // Waiting without a step started returns at once and changes nothing.
    waitFluidQueries();
    finishFluidStep();
    std::vector<uint32_t> after = state();
    // Only the main-thread water tests of the paused frames differ.
    before.pop_back();
    after.pop_back();
    EXPECT_TRUE(before == after);
    EXPECT_EQ(fluid->totalEmitted, emitted);
    EXPECT_GT(fluid->look->renderers[1].getCount(), 0);
    // Unpaused again, the workers pick up where they were.
    for (int f = 0; f < 5; f++)
        frame();
    EXPECT_GT(fluid->totalEmitted, emitted);
    end();
}

TEST_F(ThreadsTest, LongThreadedRunWithMainThreadWork)
{
    // The run that the thread sanitizer build watches: both workers, body
    // changes asked for during the step, readers of the water and a mesh
    // every frame.
    begin(2);
    gFrame = 0;
    int most = 0;
    for (int f = 0; f < 900; f++)
    {
        most = fluid->count > most ? fluid->count : most;
        if (f % 50 == 25)
        {
            startFluidMesh();
            fluid->bringOutTheDead();
            fluid->emit(VuVec2(-0.9f, 0.2f), VuVec2(0.01f, 0.004f));
            startFluidStep();
            requestPhysicsChange(moveBody, crate, 0.3f, -0.4f, 0.0f);
            finishFluidMesh();
            waitFluidQueries();
            fluid->inFluid(VuVec2(0.3f, -0.45f), 0.05f, nullptr, nullptr);
            finishFluidStep();
            gPhysWorld->Step(0.024f, 8, 3);
            for (Body* body : gWorld->bodies)
                body->tick();
            gFrame++;
        }
        else
        {
            frame(f % 97 == 3);
        }
    }
    EXPECT_GT(most, 400);
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
    end();
}

TEST_F(ThreadsTest, TheSnapshotFeedsTheWorldBoxTestAndSprayThrowing)
{
    begin(0);
    fluid->count = 0;
    // Rising fast: always throws.
    FluidParticle& p = fluid->particles[support::placeParticle(*fluid, VuVec2(0.0f, 0.5f), VuVec2(0.0f, 0.06f))];
    p.density = 3.4f; // at the surface
    fluid->takeSnapshot();

    // What a running step would do to the live particle meanwhile.
    p.pos = VuVec2(gWorldMaxX + 0.5f, 0.5f);
    p.density = 4.0f;
    fluid->velocities[0] = VuVec2(0.0f, 0.0f);

    fluid->collideFluid();
    EXPECT_TRUE(p.alive);
    fluid->updateSpray();
    int thrown = -1;
    for (int s = 0; s < fluid->maxSpray; s++)
    {
        if (fluid->sprays[s].life >= 1.0f)
            thrown = s;
    }
    ASSERT_GE(thrown, 0);
    EXPECT_EQ(fluid->sprays[thrown].pos.y, 0.5f);
    EXPECT_FLOAT_EQ(fluid->sprays[thrown].vel.y, 0.06f * 1.1f + 0.002f);

    fluid->releaseSnapshot();
    fluid->collideFluid();
    EXPECT_FALSE(p.alive);
    end();
}
