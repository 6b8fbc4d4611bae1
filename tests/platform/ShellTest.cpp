/*
 * Drives the shell's view and app delegate through launch, layout, refresh, touch and shutdown,
 * with a recorder in the game's place. A test sets the platform facts it needs (screen mode,
 * system version, context maker), makes a view, lays it out, which draws a first frame, and then
 * turns the run loop by hand. What reached the game is read from the recorder's list of calls, and
 * the rest from the view, the global input block and the captured output. Views live until the
 * fixture's TearDown, so a test that makes several in a loop must stop each one's animation
 * itself.
 */
#include "ShellTestSupport.h"

#include "platform/ios/AppDelegate.h"
#include "platform/ios/Es2Renderer.h"
#include "platform/linux/CaDisplayLink.h"
#include "platform/linux/NsTimer.h"
#include "platform/linux/UiTouch.h"
#include "platform/linux/UiTouchSet.h"

#include "game/Globals.h"

#include <cmath>

using namespace platformtest;

namespace
{
// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ShellOrderTest : public ShellTest
{
};
} // namespace

TEST_F(ShellOrderTest, GameInitOnceOnTheFirstFrameThenFramesNoneInTheBackground)
{
    GlView* view = makeView();
    ASSERT_NE(view, nullptr);
    AppDelegate delegate(view, RecordingGame::hooks());
    // Capturing starts before launch because the delegate prints from its first callback on; the
    // whole text is compared at the end.
    testing::internal::CaptureStdout();
    delegate.didFinishLaunching();
    EXPECT_TRUE(RecordingGame::calls().empty());
    view->layoutSubviews();
    refresh(2);
    // The layout gives "init" and one "frame", the two refreshes one more "frame" each. Launching
    // alone had called nothing.
    EXPECT_EQ(RecordingGame::calls(), (std::vector<std::string>{"init", "frame", "frame", "frame"}));

    // The record is emptied so that a second "init" after the return from the background would
    // show up.
    RecordingGame::calls().clear();
    delegate.willResignActive();
    delegate.didEnterBackground();
    refresh(5);
    EXPECT_TRUE(RecordingGame::calls().empty()) << "nothing is drawn in the background";
    delegate.willEnterForeground();
    delegate.didBecomeActive();
    refresh(3);
    // Three refreshes give exactly three frames, so coming back to the foreground draws none of
    // its own.
    EXPECT_EQ(RecordingGame::calls(), (std::vector<std::string>{"frame", "frame", "frame"}));
    EXPECT_EQ(RecordingGame::count("init"), 0) << "no second gameInit";
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "didFinishLaunchingWithOptions\ndone\n"
                   "applicationWillResignActive\ndone\n"
                   "applicationDidEnterBackground\ndone\n"
                   "applicationWillEnterForeground\ndone\n"
                   "applicationDidBecomeActive\ndone\n");
    EXPECT_EQ(UiApplication::getStatusBarOrientation(), 3);
}

TEST_F(ShellOrderTest, TerminateStopsTheFramesAndThenTheWorkers)
{
    GlView* view = makeView();
    ASSERT_NE(view, nullptr);
    AppDelegate delegate(view, RecordingGame::hooks());
    testing::internal::CaptureStdout();
    delegate.didFinishLaunching();
    view->layoutSubviews();
    delegate.willTerminate();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(RecordingGame::calls().back(), "stop");
    refresh(3);
    // The one frame is the layout's. The three refreshes after termination add nothing, and "stop"
    // was already the last call before them.
    EXPECT_EQ(RecordingGame::count("frame"), 1);
    EXPECT_NE(out.find("applicationWillTerminate\ndone\n"), std::string::npos);
}

TEST_F(ShellOrderTest, WithoutAContextThereIsNoViewAndTheDelegateOnlyPrints)
{
    // The maker must be replaced before the view is made, since the view's creation is what asks
    // for a context. A null result is not added to the fixture's list.
    EaglContext::setMaker(noContext);
    EXPECT_EQ(makeView(), nullptr);
    AppDelegate delegate(nullptr, RecordingGame::hooks());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(delegate.didFinishLaunching());
    delegate.willResignActive();
    delegate.didEnterBackground();
    delegate.willEnterForeground();
    delegate.didBecomeActive();
    delegate.willTerminate();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "didFinishLaunchingWithOptions\ndone\napplicationWillResignActive\ndone\n"
                   "applicationDidEnterBackground\ndone\napplicationWillEnterForeground\ndone\n"
                   "applicationDidBecomeActive\ndone\napplicationWillTerminate\ndone\n");
    // Termination stops the game's workers even with no view and no "init" before it, and no timer
    // or display link was left in the run loop.
    EXPECT_EQ(RecordingGame::calls(), (std::vector<std::string>{"stop"}));
    EXPECT_EQ(NsRunLoop::current().getSourceCount(), 0);
}

TEST_F(ShellOrderTest, ContentScaleTwoAt640WideDoublesTouchPixels)
{
    struct Case
    {
        int width, height;
        float scale;
    } const cases[] = {{640, 960, 2.0f}, {768, 1024, 1.0f}, {320, 480, 1.0f}};
    for (Case const& c : cases)
    {
        UiScreen::setMode(c.width, c.height, c.scale);
        // The input block is global and outlives each view. The touch ended at the bottom of the
        // loop is never retired, because no frame follows it, so without this reset the next case
        // could find slot 0 still taken.
        gIosDevice.input = Device::Input();
        GlView* view = makeView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(gContentScale, c.scale) << c.width;
        EXPECT_EQ(view->getLayer().contentsScale, c.scale);
        EXPECT_TRUE(view->getLayer().opaque);
        EXPECT_FALSE(view->getLayer().retainedBacking);
        view->layoutSubviews();
        EXPECT_EQ(view->getRenderer()->getBackingWidth(), c.width);
        EXPECT_EQ(view->getRenderer()->getBackingHeight(), c.height);

        UiTouch touch(10.5f, 20.25f);
        UiTouchSet set;
        set.add(&touch);
        view->touchesBegan(set);
        // At scale 2 the point 10.5, 20.25 becomes pixel 21, 40 (40.5 cut down); at scale 1 it is
        // 10, 20.
        EXPECT_EQ(gIosDevice.input.touchPos[0][0], (int)(10.5f * c.scale)) << c.width;
        EXPECT_EQ(gIosDevice.input.touchPos[0][1], (int)(20.25f * c.scale)) << c.width;
        view->touchesEnded(set);
    }
}

TEST_F(ShellOrderTest, SystemVersionChoosesDisplayLinkOrTimer)
{
    struct Case
    {
        char const* version;
        // The table puts the change between 3.0 and 3.1: from 3.1 on a display link drives the
        // frames, below it a timer. Exactly one of the two may exist.
        bool displayLink;
    } const cases[] = {{"3.0", false}, {"2.2.1", false}, {"3.1", true}, {"3.10", true}, {"4.2", true}};
    for (Case const& c : cases)
    {
        UiDevice::setSystemVersion(c.version);
        GlView* view = makeView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isDisplayLinkSupported(), c.displayLink) << c.version;
        view->startAnimation();
        EXPECT_EQ(view->getDisplayLink() != nullptr, c.displayLink) << c.version;
        EXPECT_EQ(view->getAnimationTimer() != nullptr, !c.displayLink) << c.version;
        if (!c.displayLink)
        {
            EXPECT_DOUBLE_EQ(view->getAnimationTimer()->getInterval(), 1.0 / 60.0) << c.version;
            view->setAnimationFrameInterval(3);
            // The timer is fetched again after the change, so the check holds even if the setter
            // replaces the timer object. An interval of 3 means a tick every 3/60, or 0.05,
            // seconds.
            EXPECT_DOUBLE_EQ(view->getAnimationTimer()->getInterval(), 3.0 / 60.0) << c.version;
        }
        view->stopAnimation();
        // Stopping must take the source out of the run loop, whichever kind it was.
        EXPECT_EQ(NsRunLoop::current().getSourceCount(), 0);
    }
}

TEST_F(ShellOrderTest, FrameIntervalZeroIsIgnoredAndTwoHalvesTheFrames)
{
    // One version for each driver, display link and then timer, which must keep the same pace.
    for (char const* version : {"3.1", "3.0"})
    {
        UiDevice::setSystemVersion(version);
        GlView* view = makeView();
        ASSERT_NE(view, nullptr);
        view->layoutSubviews();
        view->startAnimation();
        // Drops the "init" and "frame" that the layout recorded, so that only refreshes are
        // counted below.
        RecordingGame::calls().clear();
        view->setAnimationFrameInterval(0);
        EXPECT_EQ(view->getAnimationFrameInterval(), 1);
        refresh(12);
        EXPECT_EQ(RecordingGame::count("frame"), 12) << version;

        RecordingGame::calls().clear();
        view->setAnimationFrameInterval(2);
        EXPECT_TRUE(view->isAnimating());
        refresh(12);
        EXPECT_EQ(RecordingGame::count("frame"), 6) << version;
        // Both views record into the same list. Left running at interval 2, the first would add 6
        // frames to the second's 12 and the count would be 18.
        view->stopAnimation();
    }
}

TEST_F(ShellOrderTest, CropFollowsTheScreenShape)
{
    struct Case
    {
        int width, height;
        // The expected crop is 4/3 divided by the screen's long side over its short one: 1024/768
        // gives 1, while 960/640 and 480/320 are both 1.5 and give 0.8888889.
        float scale, cropY;
    } const cases[] = {{768, 1024, 1.0f, 1.0f}, {640, 960, 2.0f, 0.8888889f}, {320, 480, 1.0f, 0.8888889f}};
    for (Case const& c : cases)
    {
        UiScreen::setMode(c.width, c.height, c.scale);
        GlView* view = makeView();
        ASSERT_NE(view, nullptr);
        // Cleared so that the value must come from this layout; the last two cases expect the same
        // crop, and a leftover would pass unnoticed.
        gCropY = 0.0f;
        view->layoutSubviews();
        EXPECT_NEAR(gCropY, c.cropY, 1e-6) << c.width;
    }
}

TEST_F(ShellOrderTest, ZeroSizeBackingSkipsTheFrame)
{
    GlView* view = makeView();
    ASSERT_NE(view, nullptr);
    // The width is zeroed between making the view and laying it out, so the first backing is
    // already empty. Not even "init" reaches the game then.
    view->getLayer().boundsWidth = 0.0f;
    view->layoutSubviews();
    EXPECT_EQ(view->getRenderer()->getBackingWidth(), 0);
    EXPECT_TRUE(RecordingGame::calls().empty());
    EXPECT_EQ(view->getRenderer()->getFrameCount(), 0);
}

TEST_F(ShellOrderTest, IncompleteFramebufferIsReportedEachResizeAndDrawsNothing)
{
    EaglContext::setMaker(NoStorageContext::make);
    GlView* view = makeView();
    ASSERT_NE(view, nullptr);
    Foundation::setLogStream(&log);
    view->layoutSubviews();
    view->startAnimation();
    refresh(3);
    view->layoutSubviews();
    int reports = 0;
    for (std::string const& line : log.lines)
        reports += line.find("Failed to make complete framebuffer object") != std::string::npos;
    // One report for each of the two layouts; the three refreshes between them add none.
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(view->getRenderer()->isFramebufferComplete());
    EXPECT_TRUE(RecordingGame::calls().empty());
}

TEST_F(ShellOrderTest, TheTouchPassWrapsTheFrame)
{
    GlView* view = makeView();
    ASSERT_NE(view, nullptr);
    // This layout draws a frame before the touch exists, so the press and release below both fall
    // between two frames.
    view->layoutSubviews();
    UiTouch touch(100.0f, 200.0f);
    UiTouchSet set;
    set.add(&touch);
    view->touchesBegan(set);
    view->touchesEnded(set);
    // The frames see the tap as the pass gives it, pressed in the first and
    // released in the second, and the screen's size.
    view->drawView();
    EXPECT_TRUE(gIosDevice.input.touchReleased[0]) << "released after the first frame";
    view->drawView();
    EXPECT_FALSE(gIosDevice.input.touchActive[0]) << "retired after the second";
    EXPECT_EQ(gIosDevice.input.screenWidth, 768);
    EXPECT_EQ(gIosDevice.input.screenHeight, 1024);
    // The shell's acceleration, turned to landscape.
    EXPECT_FLOAT_EQ(gIosDevice.input.accel[0], -0.0f);
    EXPECT_FLOAT_EQ(gIosDevice.input.accel[1], 0.5f);
    EXPECT_FLOAT_EQ(view->getLocationX(), 100.0f);
}

// What the player must hear (a save that failed) goes to the platform's
// log, standard error, not among the print stream's lines on standard
// output; the print stream stays there.
TEST_F(ShellOrderTest, TheErrorChannelGoesToThePlatformLog)
{
    // The view is not kept, as only what its creation sets up matters here. TearDown sets the
    // debug streams back to null.
    ASSERT_NE(makeView(), nullptr);
    testing::internal::CaptureStdout();
    VuDebug::getErrorStream()->print("Couldn't save progress /home/p/dribbo-data.bin: No space left on device\n");
    VuDebug::getPrintStream()->print("Init world...\n");
    std::string out = testing::internal::GetCapturedStdout();
    // Exactly one line also shows that the print stream's text did not reach the log.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Couldn't save progress /home/p/dribbo-data.bin: No space left on device\n");
    EXPECT_EQ(out, "Init world...\n");
}
