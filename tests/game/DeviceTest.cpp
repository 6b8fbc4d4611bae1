/*
 * Checks the per-frame input block and the default platform answers of Device. One helper fills a
 * block with touches in scattered slots. The tests then compare a fresh block, a cleared one and
 * one copied out and back, so they depend on the helper's exact numbers. A small subclass shows
 * that overridden answers are reached through a base reference while the rest keep their defaults.
 */
#include "game/Device.h"

#include <gtest/gtest.h>

namespace
{
// A block with three touches in slots 2, 5 and 31.
void addTouches(Device& device)
{
    Device::Input& in = device.input;
    int slots[] = {2, 5, 31};
    in.touchCount = 3;
    for (int i = 0; i < 3; ++i)
    {
        int s = slots[i];
        // touchList is packed from the front and holds slot numbers, while the other touch arrays
        // are indexed by slot: entry 1 holds 5, and that touch's position is touchPos[5], (105,
        // 205).
        in.touchList[i] = s;
        in.touchPos[s][0] = 100 + s;
        in.touchPos[s][1] = 200 + s;
        in.touchDelta[s][0] = s;
        in.touchDelta[s][1] = -s;
        in.touchActive[s] = true;
        // Slots 2 and 31 are held with no press or release this frame; only slot 5 gets both of
        // those flags.
        in.touchHeld[s] = i != 1;
        in.touchPressed[s] = i == 1;
        in.touchReleased[s] = i == 1;
    }
    in.accel[0] = 0.5f;
    in.accel[2] = -1.0f;
    in.screenWidth = 768;
    in.screenHeight = 1024;
}
} // namespace

TEST(DeviceTest, FreshDeviceHasNoTouchesAndBareAnswers)
{
    Device device;
    Device::Input const& in = device.input;
    EXPECT_EQ(in.touchCount, 0);
    EXPECT_EQ(in.screenWidth, 0);
    EXPECT_EQ(in.screenHeight, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in.accel[i], 0.0f);
    for (int i = 0; i < Device::MAX_TOUCHES; ++i)
    {
        EXPECT_EQ(in.touchList[i], 0);
        EXPECT_EQ(in.touchPos[i][0], 0);
        EXPECT_EQ(in.touchPos[i][1], 0);
        EXPECT_EQ(in.touchDelta[i][0], 0);
        EXPECT_EQ(in.touchDelta[i][1], 0);
        EXPECT_FALSE(in.touchActive[i] || in.touchHeld[i] || in.touchPressed[i] || in.touchReleased[i]);
    }
    EXPECT_STREQ(device.getPath("data/game.xml").getCString(), "data/game.xml");
    EXPECT_STREQ(device.getHomeDir().getCString(), "");
    EXPECT_STREQ(device.getLanguage().getCString(), "en");
    EXPECT_EQ(device.getCpuCount(), 1);
    EXPECT_STREQ(device.getModel().getCString(), "");
    EXPECT_FALSE(device.isPhone());
    device.visitUrl("http://example.com/"); // does nothing on the bare machine
}

TEST(DeviceTest, ClearInputHidesTouchesButKeepsPositions)
{
    Device device;
    addTouches(device);
    device.clearInput();
    Device::Input const& in = device.input;
    EXPECT_EQ(in.touchCount, 0);
    // The list entries outlive the clearing, so touchCount alone says how many of them count.
    EXPECT_EQ(in.touchList[0], 2);
    EXPECT_EQ(in.touchList[1], 5);
    EXPECT_EQ(in.touchList[2], 31);
    for (int i = 0; i < Device::MAX_TOUCHES; ++i)
        EXPECT_FALSE(in.touchActive[i] || in.touchHeld[i] || in.touchPressed[i] || in.touchReleased[i]);
    EXPECT_EQ(in.touchPos[31][0], 131);
    EXPECT_EQ(in.touchPos[31][1], 231);
    EXPECT_EQ(in.touchDelta[5][1], -5);
    EXPECT_EQ(in.accel[0], 0.5f);
    EXPECT_EQ(in.accel[2], -1.0f);
    EXPECT_EQ(in.screenWidth, 768);
    EXPECT_EQ(in.screenHeight, 1024);
}

TEST(DeviceTest, InputBlockIsSetAsideAndRestoredByAssignment)
{
    Device device;
    Device storage;
    addTouches(device);
    storage.input = device.input;
    device.clearInput();
    // The helper leaves slot 0 untouched, so the 0 expected there after the restore shows that
    // assignment replaces the whole block and does not merge active touches.
    device.input.touchPos[0][0] = 9; // a scripted touch
    device.input = storage.input;
    EXPECT_EQ(device.input.touchCount, 3);
    EXPECT_TRUE(device.input.touchActive[31]);
    EXPECT_EQ(device.input.touchPos[0][0], 0);
    // The touch that began and ended between two frames: active, pressed and
    // released at once, not held.
    EXPECT_TRUE(device.input.touchActive[5]);
    EXPECT_TRUE(device.input.touchPressed[5]);
    EXPECT_TRUE(device.input.touchReleased[5]);
    EXPECT_FALSE(device.input.touchHeld[5]);
}

namespace
{
class PlatformDevice : public Device
{
public:
    VuString getPath(VuString const& name) override { return VuString("/res/") + name; }
    int getCpuCount() const override { return 4; }
};
} // namespace

TEST(DeviceTest, PlatformAnswersReplaceTheBareOnes)
{
    PlatformDevice platform;
    // Calling through the base type makes the test depend on virtual dispatch; getLanguage is not
    // overridden and still answers "en".
    Device& device = platform;
    EXPECT_STREQ(device.getPath("data/game.xml").getCString(), "/res/data/game.xml");
    EXPECT_EQ(device.getCpuCount(), 4);
    EXPECT_STREQ(device.getLanguage().getCString(), "en");
}
