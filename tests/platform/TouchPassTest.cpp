#include "platform/ios/ContentScale.h"
#include "platform/ios/TouchPass.h"
#include "platform/linux/UiTouch.h"
#include "platform/linux/UiTouchSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace
{
UiTouchSet setOf(UiTouch const* a, UiTouch const* b = nullptr, UiTouch const* c = nullptr)
{
    UiTouchSet set;
    set.add(a);
    set.add(b);
    set.add(c);
    return set;
}

// A view's worth of touch handling: callbacks between frames, and a frame
// that records the block as the game saw it.
class TouchPassTest : public ::testing::Test
{
protected:
    void began(UiTouchSet const& set) { pass.touchesBegan(set, device, scale); }
    void moved(UiTouchSet const& set) { pass.touchesMoved(set, device, scale); }
    void ended(UiTouchSet const& set) { pass.touchesEnded(set, device, scale); }
    void cancelled(UiTouchSet const& set) { pass.touchesCancelled(set, device, scale); }

    // Returns the input block as the game's frame saw it.
    Device::Input frame()
    {
        double const accel[3] = {0.0, 0.0, 0.0};
        pass.beforeFrame(device, accel, 768, 1024);
        Device::Input seen = device.input;
        pass.afterFrame(device);
        return seen;
    }

    Device device;
    TouchPass pass;
    float scale = 1.0f;
};

void expectSlot(Device::Input const& in, int k, bool active, bool held, bool pressed, bool released)
{
    EXPECT_EQ(in.touchActive[k], active) << "slot " << k;
    EXPECT_EQ(in.touchHeld[k], held) << "slot " << k;
    EXPECT_EQ(in.touchPressed[k], pressed) << "slot " << k;
    EXPECT_EQ(in.touchReleased[k], released) << "slot " << k;
}
} // namespace

TEST_F(TouchPassTest, SlotLifeFromBeginThroughHeldToRelease)
{
    UiTouch finger(10.0f, 20.0f);
    began(setOf(&finger));
    Device::Input in = frame();
    expectSlot(in, 0, true, true, true, false);
    EXPECT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.touchList[0], 0);
    EXPECT_EQ(in.touchPos[0][0], 10);
    EXPECT_EQ(in.touchPos[0][1], 20);
    EXPECT_EQ(in.touchDelta[0][0], 0);
    EXPECT_EQ(in.touchDelta[0][1], 0);

    finger.setLocation(15.0f, 18.0f);
    moved(setOf(&finger));
    in = frame();
    expectSlot(in, 0, true, true, false, false);
    EXPECT_EQ(in.touchDelta[0][0], 5);
    EXPECT_EQ(in.touchDelta[0][1], -2);

    // The release is seen for exactly one frame, at the last position.
    finger.setLocation(16.0f, 30.0f);
    ended(setOf(&finger));
    in = frame();
    expectSlot(in, 0, true, false, false, true);
    EXPECT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.touchPos[0][0], 16);
    EXPECT_EQ(in.touchPos[0][1], 30);

    in = frame();
    expectSlot(in, 0, false, false, false, false);
    EXPECT_EQ(in.touchCount, 0);
}

// A tap between two frames (a touchpad's tap, a fast click) is the shortest
// touch a frame can see: pressed and held where it began in one frame,
// released where it ended in the next, so that a button sees its press
// before its release. Several of them in a row, each on its own.
TEST_F(TouchPassTest, ATapBetweenFramesIsPressedInOneFrameAndReleasedInTheNext)
{
    UiTouch finger(100.0f, 200.0f);
    for (int tap = 0; tap < 2; ++tap)
    {
        began(setOf(&finger));
        finger.setLocation(104.0f, 203.0f);
        ended(setOf(&finger));
        Device::Input in = frame();
        expectSlot(in, 0, true, true, true, false);
        EXPECT_EQ(in.touchCount, 1);
        EXPECT_EQ(in.touchList[0], 0);
        EXPECT_EQ(in.touchPos[0][0], 100);
        EXPECT_EQ(in.touchPos[0][1], 200);
        in = frame();
        expectSlot(in, 0, true, false, false, true);
        EXPECT_EQ(in.touchCount, 1);
        EXPECT_EQ(in.touchPos[0][0], 104);
        EXPECT_EQ(in.touchPos[0][1], 203);
        EXPECT_EQ(in.touchDelta[0][0], 4);
        EXPECT_EQ(in.touchDelta[0][1], 3);
        in = frame();
        expectSlot(in, 0, false, false, false, false);
        EXPECT_EQ(in.touchCount, 0);
        finger.setLocation(100.0f, 200.0f);
    }

    // A touch the game has seen begin ends at once, as before; a tap beside
    // it waits for its own press to be seen.
    UiTouch held(10.0f, 10.0f), quick(50.0f, 50.0f);
    began(setOf(&held));
    frame();
    ended(setOf(&held));
    began(setOf(&quick));
    ended(setOf(&quick));
    Device::Input in = frame();
    expectSlot(in, 0, true, false, false, true);
    expectSlot(in, 1, true, true, true, false);
    in = frame();
    expectSlot(in, 0, false, false, false, false);
    expectSlot(in, 1, true, false, false, true);
    EXPECT_EQ(frame().touchCount, 0);
}

TEST_F(TouchPassTest, EndedSlotStaysTakenUntilAfterTheFrame)
{
    UiTouch a(1.0f, 1.0f), b(2.0f, 2.0f), c(3.0f, 3.0f);
    began(setOf(&a, &b));
    frame();
    ended(setOf(&a));
    began(setOf(&c));
    Device::Input in = frame();
    ASSERT_EQ(in.touchCount, 3);
    EXPECT_EQ(in.touchList[0], 0);
    EXPECT_EQ(in.touchList[1], 1);
    EXPECT_EQ(in.touchList[2], 2);
    expectSlot(in, 0, true, false, false, true);
    expectSlot(in, 1, true, true, false, false);
    expectSlot(in, 2, true, true, true, false);
    EXPECT_EQ(in.touchPos[2][0], 3);

    // Slot 0 is free again and the next finger takes it; the others keep
    // their slots.
    UiTouch d(4.0f, 4.0f);
    began(setOf(&d));
    b.setLocation(7.0f, 2.0f);
    moved(setOf(&b));
    in = frame();
    ASSERT_EQ(in.touchCount, 3);
    expectSlot(in, 0, true, true, true, false);
    EXPECT_EQ(in.touchPos[0][0], 4);
    EXPECT_EQ(in.touchPos[1][0], 7);
    EXPECT_EQ(in.touchDelta[1][0], 5);
    EXPECT_EQ(in.touchDelta[0][0], 0);
}

TEST_F(TouchPassTest, SetsAreWalkedInOrder)
{
    UiTouch a(1.0f, 0.0f), b(2.0f, 0.0f), c(3.0f, 0.0f);
    began(setOf(&c, &a, &b));
    Device::Input in = frame();
    EXPECT_EQ(in.touchPos[0][0], 3);
    EXPECT_EQ(in.touchPos[1][0], 1);
    EXPECT_EQ(in.touchPos[2][0], 2);
    // The last location walked is the view's.
    EXPECT_FLOAT_EQ(pass.getLocationX(), 2.0f);
}

TEST_F(TouchPassTest, TouchesPastThirtyTwoAreIgnoredForTheirWholeLife)
{
    UiTouch touches[34];
    for (int i = 0; i < 34; ++i)
    {
        touches[i].setLocation((float)i, 0.0f);
        began(setOf(&touches[i]));
    }
    Device::Input in = frame();
    ASSERT_EQ(in.touchCount, 32);
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_EQ(in.touchList[k], k);
        EXPECT_EQ(in.touchPos[k][0], k);
    }

    // The ignored touches move and end without touching any slot.
    touches[32].setLocation(500.0f, 500.0f);
    moved(setOf(&touches[32]));
    cancelled(setOf(&touches[32], &touches[33]));
    in = frame();
    ASSERT_EQ(in.touchCount, 32);
    for (int k = 0; k < 32; ++k)
    {
        expectSlot(in, k, true, true, false, false);
        EXPECT_EQ(in.touchPos[k][0], k);
    }
}

TEST_F(TouchPassTest, CancelIsAnEnd)
{
    UiTouch finger(5.0f, 5.0f);
    began(setOf(&finger));
    frame();
    finger.setLocation(6.0f, 9.0f);
    cancelled(setOf(&finger));
    Device::Input in = frame();
    expectSlot(in, 0, true, false, false, true);
    EXPECT_EQ(in.touchPos[0][1], 9);
    EXPECT_EQ(frame().touchCount, 0);
}

TEST_F(TouchPassTest, ContentScaleMultipliesAndTruncates)
{
    scale = contentScaleForScreen(640);
    ASSERT_FLOAT_EQ(scale, 2.0f);
    UiTouch finger(10.3f, 20.8f);
    began(setOf(&finger));
    Device::Input in = frame();
    EXPECT_EQ(in.touchPos[0][0], 20);
    EXPECT_EQ(in.touchPos[0][1], 41);
    EXPECT_EQ(in.touchDelta[0][0], 0);

    // Ten points on a 2x screen are twenty pixels.
    finger.setLocation(20.3f, 20.8f);
    moved(setOf(&finger));
    in = frame();
    EXPECT_EQ(in.touchDelta[0][0], 20);
    EXPECT_EQ(in.touchDelta[0][1], 0);

    // Truncation is toward zero, also for locations left of the view.
    finger.setLocation(-0.7f, 0.0f);
    moved(setOf(&finger));
    EXPECT_EQ(frame().touchPos[0][0], -1);

    for (int width : {320, 768, 1024, 1536})
        EXPECT_FLOAT_EQ(contentScaleForScreen(width), 1.0f) << width;
    EXPECT_FLOAT_EQ(gContentScale, 1.0f);
}

// Locations no finger gives (a script's, a broken driver's) are held to a
// range where positions and their movement stay whole numbers.
TEST_F(TouchPassTest, HugeAndNonNumberLocationsAreHeldToARange)
{
    int const M = TouchPass::MAX_POSITION;
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y;
        int px, py;
    } const cases[] = {
        {3e9f, -3e9f, M, -M}, {inf, -inf, M, -M}, {nan, 5.0f, 0, 10}, {-2e9f, 2e9f, -M, M}, {100.0f, 7.0f, 200, 14},
    };
    scale = 2.0f;
    UiTouch finger(2e9f, -2e9f);
    began(setOf(&finger));
    frame();
    int lastX = M, lastY = -M;
    for (Case const& c : cases)
    {
        finger.setLocation(c.x, c.y);
        moved(setOf(&finger));
        Device::Input in = frame();
        EXPECT_EQ(in.touchPos[0][0], c.px) << c.x;
        EXPECT_EQ(in.touchPos[0][1], c.py) << c.y;
        EXPECT_EQ(in.touchDelta[0][0], c.px - lastX) << c.x;
        EXPECT_EQ(in.touchDelta[0][1], c.py - lastY) << c.y;
        lastX = c.px;
        lastY = c.py;
    }
}

// Whatever positions the game leaves in the block, the movement saturates.
TEST_F(TouchPassTest, MovementBetweenExtremePositionsSaturates)
{
    UiTouch finger(0.0f, 0.0f);
    began(setOf(&finger));
    frame();
    double const accel[3] = {0.0, 0.0, 0.0};
    device.input.touchPos[0][0] = 2000000000;
    device.input.touchPos[0][1] = -2000000000;
    pass.afterFrame(device);
    device.input.touchPos[0][0] = -2000000000;
    device.input.touchPos[0][1] = 2000000000;
    pass.beforeFrame(device, accel, 768, 1024);
    EXPECT_EQ(device.input.touchDelta[0][0], INT_MIN);
    EXPECT_EQ(device.input.touchDelta[0][1], INT_MAX);
}

TEST_F(TouchPassTest, FrameSetsScreenAndAccelerationAndClearsEdges)
{
    UiTouch a(1.0f, 1.0f);
    began(setOf(&a));
    double const accel[3] = {0.0, 0.0, 0.0};
    pass.beforeFrame(device, accel, 640, 960);
    EXPECT_EQ(device.input.screenWidth, 640);
    EXPECT_EQ(device.input.screenHeight, 960);
    EXPECT_FLOAT_EQ(device.input.accel[0], 0.5f);
    EXPECT_FLOAT_EQ(device.input.accel[1], 0.0f);
    EXPECT_FLOAT_EQ(device.input.accel[2], 0.0f);

    // The frame may move positions around (scripted touches); the pass after
    // it measures from there, and the following frame from the real ones.
    int before = device.input.touchPos[0][0];
    device.input.touchPos[0][0] = before + 39;
    pass.afterFrame(device);
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
    {
        EXPECT_FALSE(device.input.touchPressed[k]);
        EXPECT_FALSE(device.input.touchReleased[k]);
        EXPECT_EQ(device.input.touchDelta[k][0], k == 0 ? 39 : 0) << "slot " << k;
        EXPECT_EQ(device.input.touchDelta[k][1], 0) << "slot " << k;
    }

    a.setLocation(5.0f, 1.0f);
    moved(setOf(&a));
    pass.beforeFrame(device, accel, 640, 960);
    EXPECT_EQ(device.input.touchDelta[0][0], device.input.touchPos[0][0] - (before + 39));
    EXPECT_NE(device.input.touchDelta[0][0], 0);
}

TEST(UiTouchSetTest, KeepsOrderAndRefusesRepeatsAndNull)
{
    UiTouch a, b;
    UiTouchSet set;
    EXPECT_TRUE(set.add(&b));
    EXPECT_TRUE(set.add(&a));
    EXPECT_FALSE(set.add(&b));
    EXPECT_FALSE(set.add(nullptr));
    ASSERT_EQ(set.getCount(), 2);
    EXPECT_EQ(set.get(0), &b);
    EXPECT_EQ(set.get(1), &a);
}
