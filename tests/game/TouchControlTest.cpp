/*
 * Plays fingers on a simulated touch screen against the touch control and checks who gets each
 * touch: a body grabbed by its handle, the water button, the boom or the aim. A test writes slot
 * states into one input record, and frame() hands that record to the control, steps the physics
 * and clears the one-frame flags. Results are read from the per-slot grab globals, the truck's
 * flags and the control's role fields, where -1 means that no slot holds the role. The last tests
 * also cover body picking, lookup by name, the space key and a release forced from outside the
 * control.
 */
#include "game/TouchControl.h"

#include "base/VuInput.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/fluid/Truck.h"
#include "game/world/BodyTestSupport.h"
#include "game/world/Handle.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/TestDevice.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>

namespace
{
const float kPi = 3.14159265f;

// Counts by walking Box2D's own joint list, so a joint that was dropped from the grab globals but
// not destroyed still shows up. The tests compare with exact numbers and so rely on the scene
// having no joints of its own.
int jointCount()
{
    int n = 0;
    for (b2Joint* j = gPhysWorld->GetJointList(); j; j = j->GetNext())
        n++;
    return n;
}

// A physics scene with a truck whose nozzle sits at a fixed place, a view
// of 1000 pixels square over -1..1 and a hand of touch slots driven frame by
// frame.
class TouchControlTest : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        bodytest::Scene::SetUp();
        gInput = nullptr;
        // The boom's bounds come from this value: 0.75 less a margin of 0.1 lets the target height
        // run from -0.65 to 0.65.
        gCropY = 0.75f;
        gState = STATE_PLAY;
        support::orthoView(mViewport, 1000, 1000);
        gViewport = &mViewport;
        // The input record has no initialiser, so without this the slots would start with random
        // flags and positions.
        memset(&mInput, 0, sizeof(mInput));
        mTruck = new (VU_MEM_DEFAULT) Truck;
        mTruck->parts[Truck::NOZZLE].pos = kNozzle;
        mTruck->parts[Truck::NOZZLE].angle = 0.0f;
        // The grab slots are globals and outlive a test; a pointer left from an earlier scene
        // would look like a grab in progress.
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            gGrabConvex[i] = nullptr;
            gGrabConvexJoint[i] = nullptr;
            gGrabHandle[i] = nullptr;
        }
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped. The viewport pointer is set only
        // after the GL check and the base set-up, so it tells whether there is anything to take
        // down.
        if (!gViewport || gViewport != &mViewport)
            return; // skipped before set-up
        // Only forgets the grabs, without destroying joints, and does so before the base class
        // takes the scene down, so no slot keeps a pointer into it.
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            gGrabConvex[i] = nullptr;
            gGrabConvexJoint[i] = nullptr;
            gGrabHandle[i] = nullptr;
        }
        VU_DELETE(mTruck);
        gViewport = nullptr;
        gInput = nullptr;
        bodytest::Scene::TearDown();
    }

    // Moves the finger without touching its flags. Positions are whole pixels, and a pixel is
    // 0.002 world units (2 units over 1000 pixels), so checks leave a margin or compare with at()
    // instead of the point asked for.
    void place(int slot, VuVec2 const& w)
    {
        VuVec3 p = mViewport.project(VuVec3(w.x, w.y, 0.0f));
        mInput.touchPos[slot][0] = (int)lroundf(p.x);
        mInput.touchPos[slot][1] = (int)lroundf(p.y);
    }
    void press(int slot, VuVec2 const& w)
    {
        place(slot, w);
        mInput.touchActive[slot] = true;
        mInput.touchHeld[slot] = true;
        mInput.touchPressed[slot] = true;
    }
    // Leaves the slot active, so the next frame() sees a finger that is released but still listed.
    // Call lift() after that frame to take it off the screen.
    void release(int slot)
    {
        mInput.touchHeld[slot] = false;
        mInput.touchReleased[slot] = true;
    }
    // Clears the active flag alone; a slot lifted without release() keeps its held flag, but drops
    // out of the touch list.
    void lift(int slot) { mInput.touchActive[slot] = false; }

    // Where the slot's pixel lands in the world (pixels round the points).
    VuVec2 at(int slot) const
    {
        return toScreen(VuVec2((float)mInput.touchPos[slot][0], (float)mInput.touchPos[slot][1]));
    }

    // One game frame. The list of active slots is rebuilt in ascending order, the control reads
    // it, and only then does the physics step, so joints made or destroyed by the control count in
    // that same step. The pressed and released flags are cleared last and thus last exactly one
    // frame; held and active stay until a test changes them.
    void frame()
    {
        mInput.touchCount = 0;
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
            if (mInput.touchActive[i])
                mInput.touchList[mInput.touchCount++] = i;
        mControl.update(mInput, *mTruck, kButton);
        TouchControl::stepPhysics();
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            mInput.touchPressed[i] = false;
            mInput.touchReleased[i] = false;
        }
    }

    // A dynamic (or grab-only) box of half size 0.05 at pos with a handle at
    // its centre when asked.
    Body* box(VuVec2 const& pos, char const* dynamic, bool withHandle, Handle** handle = nullptr)
    {
        char p[64];
        snprintf(p, sizeof(p), "%f %f", pos.x, pos.y);
        Body* body = makeBox(-0.05f, -0.05f, 0.05f, 0.05f, { { "dynamic", dynamic }, { "pos", p } });
        if (withHandle)
        {
            // The handle's offset is left at its default, which puts it at the body's centre; a
            // test that wants it elsewhere sets x itself.
            Handle* h = gWorld->createHandle();
            h->body = body;
            if (handle)
                *handle = h;
        }
        return body;
    }

    // Nozzle and button lie 1.3 apart, so a touch placed near one is well out of the other's
    // reach.
    const VuVec2 kNozzle = VuVec2(-0.6f, 0.0f);
    const VuVec2 kButton = VuVec2(0.6f, -0.5f);
    VuViewport mViewport;
    Device::Input mInput;
    Truck* mTruck = nullptr;
    TouchControl mControl;
};

TEST_F(TouchControlTest, TouchOnAHandleGrabsTheBodyAndDraggingMovesIt)
{
    Handle* handle = nullptr;
    Body* body = box(VuVec2(0.3f, 0.4f), "1", true, &handle);
    press(0, VuVec2(0.3f, 0.4f));
    press(1, kButton); // the water button held meanwhile
    frame();

    ASSERT_EQ(gGrabConvex[0], body);
    ASSERT_NE(gGrabConvexJoint[0], nullptr);
    EXPECT_EQ(gGrabHandle[0], handle);
    EXPECT_TRUE(body->grabbed);
    EXPECT_TRUE(handle->grabbed);
    EXPECT_EQ(gGrabConvexJoint[0]->GetBodyA(), gStaticPhysBody);
    EXPECT_EQ(gGrabConvexJoint[0]->GetBodyB(), body->physBody);
    EXPECT_NEAR(gGrabConvexJoint[0]->GetMaxForce(), 20.0f * body->physBody->GetMass(), 1e-4f);
    // The grab took the touch from the aim; the truck still saw it held.
    EXPECT_EQ(mControl.grabEmitterAngle, -1);
    EXPECT_TRUE(mTruck->aimHandleHeld);
    // The grab only starts the joint: no drag yet, so the water runs.
    EXPECT_TRUE(mTruck->emitting);

    // Slot 1 still holds the water button through the whole drag, so the checks in the loop show
    // that dragging a body outranks the button.
    place(0, VuVec2(0.0f, 0.1f));
    for (int i = 0; i < 60; i++)
    {
        frame();
        EXPECT_FALSE(mTruck->emitting) << "frame " << i;
    }
    EXPECT_NEAR(body->pos.x, at(0).x, 0.03f);
    EXPECT_NEAR(body->pos.y, at(0).y, 0.03f);
    EXPECT_FALSE(mTruck->aimHandleHeld);
}

TEST_F(TouchControlTest, LiftingTheTouchDestroysTheJointAndClearsTheGrab)
{
    Handle* handle = nullptr;
    Body* body = box(VuVec2(0.3f, 0.4f), "1", true, &handle);
    press(0, VuVec2(0.3f, 0.4f));
    frame();
    ASSERT_EQ(jointCount(), 1);

    // The grab ends when the slot stops being active, not when it is released: one joint remains
    // after the first frame and none after the second.
    release(0);
    frame(); // still active in the frame of the release: the drag goes on
    EXPECT_EQ(jointCount(), 1);
    lift(0);
    frame();
    EXPECT_EQ(jointCount(), 0);
    EXPECT_EQ(gGrabConvex[0], nullptr);
    EXPECT_EQ(gGrabConvexJoint[0], nullptr);
    EXPECT_EQ(gGrabHandle[0], nullptr);
    EXPECT_FALSE(body->grabbed);
    EXPECT_FALSE(handle->grabbed);
}

TEST_F(TouchControlTest, BodiesWithoutAHandleNearbyAreNotGrabbed)
{
    Body* bare = box(VuVec2(0.3f, 0.4f), "1", false);
    box(VuVec2(0.3f, -0.4f), "1", true); // its handle is 0.8 away
    // The finger is inside the bare box, yet that is not enough: a grab looks for a handle near
    // the touch, not for an outline around it.
    press(0, VuVec2(0.3f, 0.4f));
    frame();
    EXPECT_EQ(gGrabConvex[0], nullptr);
    EXPECT_EQ(jointCount(), 0);
    EXPECT_FALSE(bare->grabbed);
    EXPECT_EQ(mControl.grabEmitterAngle, 0); // it aims instead
}

// A body that stays static until grabbed has no mass when the grab starts;
// the joint still gets a pull from its fixtures' mass, so it follows.
TEST_F(TouchControlTest, GrabOnlyBodyFollowsTheFinger)
{
    Body* body = box(VuVec2(0.3f, 0.4f), "2", true);
    ASSERT_EQ(body->physBody->GetType(), b2_staticBody);
    press(0, VuVec2(0.3f, 0.4f));
    frame();
    ASSERT_NE(gGrabConvexJoint[0], nullptr);
    // Box2D gives a static body a mass of 0, so a force taken from the body's mass, as 20 times 0,
    // could never move it.
    EXPECT_GT(gGrabConvexJoint[0]->GetMaxForce(), 0.0f);
    place(0, VuVec2(0.0f, 0.0f));
    for (int i = 0; i < 60; i++)
        frame();
    EXPECT_EQ(body->physBody->GetType(), b2_dynamicBody);
    EXPECT_NEAR(body->pos.x, at(0).x, 0.03f);
    EXPECT_NEAR(body->pos.y, at(0).y, 0.03f);
}

// Two fingers on a body that is static until grabbed, on one handle or on
// two: lifting one leaves the other's drag going, and the body and the
// handle the remaining finger holds stay grabbed.
TEST_F(TouchControlTest, LiftingOneOfTwoFingersKeepsTheOtherDragging)
{
    for (bool twoHandles : { false, true })
    {
        // The body of the first round stays in the world near (-0.2, -0.2), where it was dragged.
        // The second round starts at (0.2, -0.4), about 0.45 away, so the old handle is out of
        // reach of its fingers.
        VuVec2 p(0.2f, twoHandles ? -0.4f : 0.1f);
        Handle* first = nullptr;
        Body* body = box(p, "2", true, &first);
        Handle* second = first;
        if (twoHandles)
        {
            second = gWorld->createHandle();
            second->body = body;
            second->x = 0.03f;
        }
        press(0, p);
        // With two handles each finger lands right on its own, 0.03 from the other, so the nearest
        // one decides; with one handle both fingers share it.
        press(1, p + VuVec2(twoHandles ? 0.03f : 0.0f, 0.0f));
        frame();
        ASSERT_EQ(gGrabConvex[0], body) << twoHandles;
        ASSERT_EQ(gGrabConvex[1], body) << twoHandles;
        ASSERT_EQ(gGrabHandle[0], first) << twoHandles;
        ASSERT_EQ(gGrabHandle[1], second) << twoHandles;

        release(0);
        frame();
        lift(0);
        frame();
        EXPECT_EQ(gGrabConvex[0], nullptr) << twoHandles;
        EXPECT_TRUE(body->grabbed) << twoHandles;
        EXPECT_TRUE(second->grabbed) << twoHandles;
        // With one handle, the first is also the one that finger 1 holds, so it must stay grabbed;
        // with two, nobody holds it any more.
        EXPECT_EQ(first->grabbed, !twoHandles) << twoHandles;

        VuVec2 start = body->pos;
        place(1, VuVec2(-0.2f, -0.2f));
        for (int i = 0; i < 30; i++)
            frame();
        EXPECT_EQ(body->physBody->GetType(), b2_dynamicBody) << twoHandles;
        // The finger moves by 0.5 in the first round and about 0.45 in the second; asking for 0.2
        // proves the drag without demanding that the body has arrived after 30 frames.
        EXPECT_GT((body->pos - start).length(), 0.2f) << twoHandles;

        release(1);
        frame();
        lift(1);
        frame();
        EXPECT_FALSE(body->grabbed) << twoHandles;
        EXPECT_FALSE(first->grabbed) << twoHandles;
        EXPECT_FALSE(second->grabbed) << twoHandles;
        // The switch to dynamic lasts only as long as some finger holds the body; the last one to
        // go turns it static again.
        EXPECT_EQ(body->physBody->GetType(), b2_staticBody) << twoHandles;
    }
}

TEST_F(TouchControlTest, WaterButtonSpraysWithinItsRadius)
{
    struct Case
    {
        float offset;
        // The two offsets bracket a radius of 0.3 by 0.01 each, five pixels, so rounding to pixels
        // cannot carry a touch across the edge.
        bool sprays;
    } cases[] = { { 0.29f, true }, { 0.31f, false } };
    for (Case const& c : cases)
    {
        TouchControl control;
        // Starts each case with a fresh control, so no role from the case before carries over.
        mControl = control;
        press(0, kButton + VuVec2(0.0f, c.offset));
        frame();
        EXPECT_EQ(mTruck->emitting, c.sprays) << c.offset;
        EXPECT_EQ(mControl.emitTouch, c.sprays ? 0 : -1) << c.offset;
        // A touch that misses the button is not lost: it becomes the aim, so exactly one of the
        // two roles names slot 0.
        EXPECT_EQ(mControl.grabEmitterAngle, c.sprays ? -1 : 0) << c.offset;
        release(0);
        frame();
        EXPECT_EQ(mTruck->emitting, c.sprays) << "frame of the release " << c.offset;
        lift(0);
        frame();
        EXPECT_FALSE(mTruck->emitting) << c.offset;
        EXPECT_EQ(mControl.emitTouch, -1);
        EXPECT_EQ(mControl.grabEmitterAngle, -1);
    }
}

TEST_F(TouchControlTest, BoomFollowsTheFingerUpToItsBound)
{
    press(0, kNozzle + VuVec2(0.0f, 0.2f));
    frame();
    ASSERT_EQ(mControl.grabEmitter, 0);
    EXPECT_TRUE(mTruck->boomHandleHeld);
    EXPECT_FALSE(mTruck->aimHandleHeld);
    float start = mTruck->targetHeight;
    // The finger is 0.2 above the nozzle but the target stays at the nozzle's height: the boom
    // follows the finger's movement since the press, not its position.
    EXPECT_NEAR(start, kNozzle.y, 0.004f);

    place(0, kNozzle + VuVec2(0.0f, 0.3f));
    frame();
    EXPECT_NEAR(mTruck->targetHeight - start, 0.1f, 0.004f);

    // Unbounded, the finger's travel of 0.79 from the press would be the target; it stops at 0.65.
    // The way down stops at -0.65 likewise.
    place(0, kNozzle + VuVec2(0.0f, 0.99f));
    frame();
    EXPECT_FLOAT_EQ(mTruck->targetHeight, gCropY - 0.1f);
    place(0, kNozzle + VuVec2(0.0f, -0.99f));
    frame();
    EXPECT_FLOAT_EQ(mTruck->targetHeight, 0.1f - gCropY);

    // Unlike a body grab or the water button, the boom is let go in the frame of the release
    // itself, with the slot still active.
    release(0);
    frame();
    EXPECT_EQ(mControl.grabEmitter, -1);
    EXPECT_FALSE(mTruck->boomHandleHeld);
}

TEST_F(TouchControlTest, AimTurnsHalfWayTowardsTheFinger)
{
    mTruck->parts[Truck::NOZZLE].angle = 0.3f;
    mTruck->targetAngle = 0.3f;
    press(0, kNozzle + VuVec2(0.5f, 0.0f));
    frame();
    ASSERT_EQ(mControl.grabEmitterAngle, 0);
    EXPECT_TRUE(mTruck->aimHandleHeld);
    // The landing direction is the grabbed one: no turn yet.
    EXPECT_NEAR(mTruck->targetAngle, 0.3f, 0.01f);

    // Within 0.1 of the nozzle nothing changes.
    place(0, kNozzle + VuVec2(0.0f, 0.05f));
    frame();
    EXPECT_NEAR(mTruck->targetAngle, 0.3f, 0.01f);

    // A quarter turn counter-clockwise moves the target an eighth turn; a
    // quarter turn the other way from the grabbed direction moves it back.
    float before = mTruck->targetAngle;
    place(0, kNozzle + VuVec2(0.0f, 0.5f));
    frame();
    // Half of the finger's quarter turn is added: 0.3 + 0.785 = 1.085. The next move subtracts the
    // same and returns to 0.3, although the finger swung half a turn, because the turn is measured
    // from the grabbed direction and not from the last frame.
    EXPECT_NEAR(mTruck->targetAngle - before, 0.25f * kPi, 0.01f);
    before = mTruck->targetAngle;
    place(0, kNozzle + VuVec2(0.0f, -0.5f));
    frame();
    EXPECT_NEAR(mTruck->targetAngle - before, -0.25f * kPi, 0.01f);

    mControl.dropRoles();
    EXPECT_EQ(mControl.grabEmitterAngle, -1);
}

TEST_F(TouchControlTest, ThirtyTwoSlotsGrabAndLetGoIndependently)
{
    Body* bodies[Device::MAX_TOUCHES];
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        // Eight columns 0.25 apart and rows 0.35 apart keep neighbouring handles beyond the grab
        // radius of 0.15. Slot 6 lands at (0.6, -0.6), only 0.1 from the water button, so its grab
        // also shows that a handle goes before the button.
        VuVec2 p(-0.9f + 0.25f * (i % 8), -0.6f + 0.35f * (i / 8));
        bodies[i] = box(p, "1", true);
        press(i, p);
    }
    // Without gravity the bodies do not fall onto one another once let go.
    gPhysWorld->SetGravity(b2Vec2(0.0f, 0.0f));
    frame();
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        EXPECT_EQ(gGrabConvex[i], bodies[i]) << i;
        EXPECT_NE(gGrabConvexJoint[i], nullptr) << i;
    }
    EXPECT_EQ(jointCount(), Device::MAX_TOUCHES);

    for (int i = 1; i < Device::MAX_TOUCHES; i += 2)
        lift(i);
    frame();
    EXPECT_EQ(jointCount(), Device::MAX_TOUCHES / 2);
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        EXPECT_EQ(gGrabConvex[i] != nullptr, i % 2 == 0) << i;
        EXPECT_EQ(bodies[i]->grabbed, i % 2 == 0) << i;
    }
}

TEST_F(TouchControlTest, PickingTakesTheNearestHandleWithinTheRadius)
{
    Handle* far = nullptr;
    Handle* nearer = nullptr;
    Handle* twin = nullptr;
    Body* a = box(VuVec2(0.1f, 0.0f), "1", true, &far);
    Body* b = box(VuVec2(-0.05f, 0.0f), "1", true, &nearer);
    box(VuVec2(0.05f, 0.0f), "1", true, &twin); // as near as the second, but later
    Handle* out = nullptr;
    EXPECT_EQ(gWorld->findBody(VuVec2(0.0f, 0.0f), &out), b);
    EXPECT_EQ(out, nearer);

    // 0.18 away: outside a tablet's 0.15, inside a phone's 0.22.
    out = nullptr;
    // The nearest handle, at x = 0.1, is 0.18 away. The twin at 0.05 is 0.23 away, beyond the
    // phone's radius too, so only the first box can answer below.
    EXPECT_EQ(gWorld->findBody(VuVec2(0.28f, 0.0f), &out), nullptr);
    EXPECT_EQ(out, nullptr);
    support::TestDevice phone;
    phone.phone = true;
    gDevice = &phone;
    EXPECT_EQ(gWorld->findBody(VuVec2(0.28f, 0.0f), &out), a);
    EXPECT_EQ(out, far);
    // The global pointed at a local object, so it must be set back before that goes out of scope.
    gDevice = &mDevice;
    (void)twin;
}

TEST_F(TouchControlTest, PickingWithoutHandleFindsCounterClockwiseOutlines)
{
    Body* ccw = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "dynamic", "0" }, { "pos", "0.5 0.0" } });
    Body* cw = makeBody({ VuVec2(-0.1f, -0.1f), VuVec2(-0.1f, 0.1f), VuVec2(0.1f, 0.1f), VuVec2(0.1f, -0.1f) },
                        { { "dynamic", "0" }, { "pos", "-0.5 0.0" } });
    // A null handle pointer switches the search from handles to outlines. The box covers x from
    // 0.4 to 0.6, so 0.55 is inside and 0.75 is not; the clockwise body is missed even at its
    // centre.
    EXPECT_EQ(gWorld->findBody(VuVec2(0.55f, 0.05f), nullptr), ccw);
    EXPECT_EQ(gWorld->findBody(VuVec2(0.75f, 0.0f), nullptr), nullptr);
    EXPECT_EQ(gWorld->findBody(VuVec2(-0.5f, 0.0f), nullptr), nullptr);
    (void)cw;
}

TEST_F(TouchControlTest, FindingByNameTakesTheFirstOfEqualNames)
{
    Body* first = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "name", "plank" } });
    makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "name", "plank" } });
    Body* beam = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "name", "Beam" } });
    EXPECT_EQ(gWorld->findBody(VuString("plank")), first);
    EXPECT_EQ(gWorld->findBody(VuString("Beam")), beam);
    // Names are compared with their case.
    EXPECT_EQ(gWorld->findBody(VuString("beam")), nullptr);
    EXPECT_EQ(gWorld->findBody(VuString("")), nullptr);
}
} // namespace

TEST_F(TouchControlTest, SpaceKeySpraysUnlessABodyIsDragged)
{
    VuInput keys;
    gInput = &keys;
    keys.setKeyDown(32, true);
    frame();
    EXPECT_TRUE(mTruck->emitting);

    // Dragging a body takes the water away, key or not.
    VuVec2 p(0.0f, 0.3f);
    box(p, "1", true);
    press(0, p);
    frame();
    ASSERT_NE(gGrabConvex[0], nullptr);
    frame(); // the grab began in the frame before: now it drags
    EXPECT_FALSE(mTruck->emitting);
    // Released and lifted before one frame, so the grab ends in that frame; the key is still down
    // and the water returns at once.
    release(0);
    lift(0);
    frame();
    EXPECT_TRUE(mTruck->emitting);

    keys.setKeyDown(32, false);
    frame();
    EXPECT_FALSE(mTruck->emitting);
    // The key state is a local and must not stay reachable through the global. TearDown clears the
    // pointer as well, which covers an ASSERT that leaves the test early.
    gInput = nullptr;
}

TEST_F(TouchControlTest, ReleasingABodyHeldByTwoTouchesDropsBothGrabs)
{
    Handle* handle = nullptr;
    VuVec2 p(0.2f, 0.1f);
    Body* body = box(p, "1", true, &handle);
    press(0, p);
    press(1, p);
    frame();
    ASSERT_EQ(gGrabConvex[0], body);
    ASSERT_EQ(gGrabConvex[1], body);
    ASSERT_EQ(jointCount(), 2);
    EXPECT_TRUE(body->grabbed);

    // Lets go outside the control's update: both joints, both slots and the grabbed flags are
    // cleared at once, with no frame in between.
    releaseBody(body);
    EXPECT_EQ(jointCount(), 0);
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(gGrabConvex[i], nullptr) << i;
        EXPECT_EQ(gGrabConvexJoint[i], nullptr) << i;
        EXPECT_EQ(gGrabHandle[i], nullptr) << i;
    }
    EXPECT_FALSE(body->grabbed);
    EXPECT_FALSE(handle->grabbed);

    // The fingers stay down: they do not take the body again, and lifting
    // them later finds nothing to let go of.
    frame();
    // The pressed flags were cleared at the end of the first frame, so the fingers now count as
    // held, not as newly landed.
    EXPECT_EQ(jointCount(), 0);
    lift(0);
    lift(1);
    frame();
    EXPECT_EQ(gGrabConvex[0], nullptr);
    EXPECT_EQ(jointCount(), 0);
}
