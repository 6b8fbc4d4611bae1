/*
 * Plays the game for a set number of refreshes without a window, and on request saves its frames
 * as pictures and records its sound. run() opens the script and the outputs, then makes the view
 * and checks the shaders, and launches the delegate only when all of that worked. Each pass of the
 * loop delivers the script's events, lets the view draw, and compares the renderer's frame count
 * to learn whether a frame was presented; only presented frames are written and captured. After
 * the loop the delegate is terminated before the writer and the recording are closed.
 */
#include "platform/linux/HeadlessBackend.h"

#include "platform/ios/AppDelegate.h"
#include "platform/ios/Es2Renderer.h"
#include "platform/ios/GlView.h"
#include "platform/linux/HeadlessEaglContext.h"
#include "platform/linux/HeadlessScript.h"
#include "platform/linux/LandscapeImage.h"
#include "platform/linux/NsRunLoop.h"
#include "platform/linux/PngWriter.h"
#include "platform/linux/ProgramGame.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/ProgramSetup.h"
#include "platform/linux/WavCapture.h"

#include "base/VuArray.h"
#include "base/VuMemory.h"

#include <GLES2/gl2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Counts refreshes, drawn or not, and applies when options.frames is negative: 600 of 1/60 second
// make 10 seconds of run loop time.
int const DEFAULT_FRAMES = 600;
double const REFRESH_SECONDS = 1.0 / 60.0;

// The delegate that also notes the end of the application.
class HeadlessDelegate : public AppDelegate
{
public:
    HeadlessDelegate(GlView* view, GameHooks const& game) : AppDelegate(view, game), terminated(false) {}
    void willTerminate() override
    {
        // The script can terminate the application and run() does so again at its end; the flag
        // lets AppDelegate's part run only once.
        if (terminated)
            return;
        AppDelegate::willTerminate();
        terminated = true;
    }
    bool terminated;
};

// The application's view lives until the process ends, as on the device:
// taking it down would unload the GL driver, whose blocks the sanitizers
// would then count as leaks. A later run (a test's) replaces it.
GlView* sView = nullptr;

bool makeFolder(char const* path)
{
    // An existing path will do only if it is a folder. EEXIST accepts one that appeared after
    // stat() looked. mkdir() makes one level only, so the parent must exist.
    struct stat st;
    if (stat(path, &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(path, 0755) == 0 || errno == EEXIST;
}

// Reads the renderer's framebuffer back and saves it as a landscape PNG. The buffers are sized
// once, so it must be built after the renderer has its backing size, and that size must not grow
// later. It keeps the folder's pointer, not a copy: the string must outlive it.
class FrameWriter
{
public:
    FrameWriter(Es2Renderer& renderer, char const* folder) : mRenderer(renderer), mFolder(folder), mFailed(false)
    {
        // Four bytes a pixel: a backing of 320 by 480 takes 614400 bytes in each buffer.
        int pixels = renderer.getBackingWidth() * renderer.getBackingHeight() * 4;
        mPortrait.resize(pixels);
        mLandscape.resize(pixels);
    }
    void write(int tick)
    {
        int width = mRenderer.getBackingWidth();
        int height = mRenderer.getBackingHeight();
        glBindFramebuffer(GL_FRAMEBUFFER, mRenderer.getFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, mPortrait.getData());
        turnToLandscape(mPortrait.getData(), width, height, mLandscape.getData());
        char path[4200];
        HeadlessBackend::framePath(mFolder, tick, path, sizeof(path));
        // Height and width change places because the picture has been turned: 320 by 480 read back
        // becomes a PNG 480 wide and 320 high.
        if (!writePng(path, height, width, mLandscape.getData()))
            mFailed = true;
    }
    bool failed() const { return mFailed; }

private:
    Es2Renderer& mRenderer;
    char const* mFolder;
    VuArray<unsigned char> mPortrait;
    VuArray<unsigned char> mLandscape;
    bool mFailed;
};
} // namespace

void HeadlessBackend::framePath(char const* folder, int tick, char* out, int size)
{
    // Six digits with leading zeros make the names sort by tick: tick 42 in "out" gives
    // "out/frame_000042.png". A path longer than size is cut.
    snprintf(out, size, "%s/frame_%06d.png", folder, tick);
}

int HeadlessBackend::run(ProgramOptions const& options, GameHooks const& game, EaglContext::Maker maker)
{
    // No speakers for a run nobody watches, unless asked for.
    setenv("ALSOFT_DRIVERS", "null", 0);

    HeadlessScript script;
    if (options.script.getLength() && !script.loadFile(options.script.getCString()))
    {
        VuString why = script.getRefusal().getLength() ? VuString(": ") + script.getRefusal() : VuString("");
        reportProgramError((VuString("cannot read the script ") + options.script + why).getCString());
        return 1;
    }
    if (options.out.getLength() && !makeFolder(options.out.getCString()))
    {
        reportProgramError((VuString("cannot make the folder ") + options.out + ": " + strerror(errno)).getCString());
        return 1;
    }
    WavCapture wav;
    VuString error;
    if (options.audio.getLength() && !wav.open(options.audio.getCString(), error))
    {
        reportProgramError((VuString("cannot record the sound into ") + options.audio + ": " + error).getCString());
        return 1;
    }

    VU_DELETE(sView);
    sView = nullptr;
    EaglContext::setMaker(maker ? maker : HeadlessEaglContext::make);
    GlView* view = sView = GlView::create(game);
    HeadlessDelegate delegate(view, game);
    if (!view)
    {
        reportProgramError("no OpenGL ES 2.0 context (EGL on Mesa's surfaceless platform)");
        return 1;
    }
    VuString broken;
    if (!checkProgramShaders(broken))
    {
        reportProgramError(broken.getCString());
        return 1;
    }
    Es2Renderer& renderer = *view->getRenderer();

    delegate.didFinishLaunching();
    int frames = options.frames >= 0 ? options.frames : DEFAULT_FRAMES;
    FrameWriter* writer = nullptr;
    int drawn = 0;
    int status = 0;
    for (int tick = 0; tick < frames && !delegate.terminated; ++tick)
    {
        // Events go first, so this tick's frame is drawn with them already delivered. A terminate
        // event ends the run before that frame.
        script.deliver(tick, *view, &delegate);
        if (delegate.terminated)
            break;
        int presented = renderer.getFrameCount();
        if (tick == 0)
        {
            // The first tick draws through layout instead of the run loop. Only after it is the
            // framebuffer checked and the writer sized from it.
            view->layoutSubviews();
            if (!renderer.isFramebufferComplete())
            {
                // The renderer has said why, in one line.
                status = 1;
                break;
            }
            if (options.out.getLength())
                writer = new (VU_MEM_DEFAULT) FrameWriter(renderer, options.out.getCString());
        }
        else
            NsRunLoop::current().refresh(REFRESH_SECONDS);
        if (renderer.getFrameCount() == presented)
            continue;
        // drawn counts presented frames, not ticks: with every at 3, the presented frames 0, 3 and
        // 6 are saved, each named by its own tick. every must not be 0.
        if (writer && drawn % options.every == 0)
            writer->write(tick);
        wav.captureFrame();
        ++drawn;
        // A frame or a trace line that could not be written (said, with the
        // reason, as it failed) ends the run: the record would have holes.
        if ((writer && writer->failed()) || ProgramGame::outputFailed())
            break;
    }
    delegate.willTerminate();
    if (writer && writer->failed())
        status = 1;
    VU_DELETE(writer);
    if (options.audio.getLength() && !wav.close())
        status = 1;
    return status;
}
