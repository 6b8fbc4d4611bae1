/*
 * Shows the game's frames in an SDL window by means of two OpenGL contexts that share textures.
 * setWindow has to come before make, which creates both contexts, builds the shader and vertex
 * buffer in the presenting one and leaves the game's current. renderbufferStorage hangs a texture
 * on the game's framebuffer; presentRenderbuffer draws that texture to the window from the
 * presenting context, then switches back.
 */
#include "platform/linux/SdlEaglContext.h"

#include "platform/linux/CaEaglLayer.h"
#include "platform/linux/DrawableFormat.h"
#include "platform/linux/Foundation.h"
#include "platform/linux/SystemLibraries.h"

#include "gfx/VuGlExtensions.h"

#include "base/VuMemory.h"
#include "base/VuString.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

namespace
{
SDL_Window* sWindow = nullptr;

// Clip-space corners with the portrait picture's coordinates: the
// portrait's top runs down the window's left edge, its right edge along
// the window's top (see SdlInputMapper).
float const QUAD[] = {
    // x, y, s, t
    -1.0f, -1.0f, 0.0f, 1.0f,
    1.0f, -1.0f, 0.0f, 0.0f,
    -1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 0.0f,
};

char const* const VERTEX_SHADER =
    "attribute vec2 aPosition;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main() { vTexCoord = aTexCoord; gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
// Alpha is written as 1.0 whatever the game left in its picture, so leftover alpha cannot make the
// window see-through.
char const* const FRAGMENT_SHADER =
    "precision mediump float;\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uPicture;\n"
    "void main() { gl_FragColor = vec4(texture2D(uPicture, vTexCoord).rgb, 1.0); }\n";

GLuint compile(GLenum type, char const* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

void SdlEaglContext::setWindow(SDL_Window* window)
{
    sWindow = window;
}

EaglContext* SdlEaglContext::make()
{
    if (!sWindow)
        return nullptr;
    // Creating a context also makes it current, which the share attribute below relies on: the
    // second context shares with this one.
    SDL_GLContext game = SDL_GL_CreateContext(sWindow);
    if (!game)
    {
        Foundation::log((VuString("No OpenGL ES 2.0 context for the window: ") + SDL_GetError()).getCString());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext present = SDL_GL_CreateContext(sWindow);
    // Put back to 0, or the next context created would share objects with whichever one is current
    // then.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!present)
    {
        Foundation::log((VuString("No second context to show the frames: ") + SDL_GetError()).getCString());
        SDL_GL_DeleteContext(game);
        return nullptr;
    }
    // SDL_Quit closes the GL driver and the window system's libraries again,
    // and with them the names the leak check needs for the blocks they keep.
    keepSystemLibrariesLoaded();
    // The engine reaches GL's extension functions through the platform: here
    // EGL looks them up, which Mesa answers for SDL's contexts as well.
    VuGlExtensions::setLookup(eglGetProcAddress);
    // From here the object owns both GL contexts, so deleting it after a failed build deletes them
    // too.
    SdlEaglContext* context = new (VU_MEM_DEFAULT) SdlEaglContext(sWindow, game, present);
    if (!context->buildPresenter())
    {
        Foundation::log("Couldn't build the shader that shows the frames");
        VU_DELETE(context);
        return nullptr;
    }
    // Frames wait for the display when the driver can.
    SDL_GL_SetSwapInterval(1);
    // buildPresenter left the presenting context current, so the swap interval above was set for
    // the context that swaps. The switch to the game's context has to come after it.
    SDL_GL_MakeCurrent(sWindow, game);
    return context;
}

SdlEaglContext::SdlEaglContext(SDL_Window* window, void* game, void* present)
    : mWindow(window), mGameContext(game), mPresentContext(present), mTexture(0), mProgram(0), mVertexBuffer(0)
{
}

SdlEaglContext::~SdlEaglContext()
{
    // The texture was made in the game's context but can be deleted from this one, since the two
    // share it. If the switch fails, the GL deletes are skipped.
    if (SDL_GL_MakeCurrent(mWindow, mPresentContext) == 0)
    {
        if (mProgram)
            glDeleteProgram(mProgram);
        if (mVertexBuffer)
            glDeleteBuffers(1, &mVertexBuffer);
        if (mTexture)
            glDeleteTextures(1, &mTexture);
    }
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mPresentContext);
    SDL_GL_DeleteContext(mGameContext);
}

// Sets up state that stays in the presenting context: presentRenderbuffer draws with this program,
// buffer and attribute layout without setting them again.
bool SdlEaglContext::buildPresenter()
{
    if (SDL_GL_MakeCurrent(mWindow, mPresentContext) != 0)
        return false;
    GLuint vertex = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (!vertex || !fragment)
        return false;
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vertex);
    glAttachShader(mProgram, fragment);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram; the
    // pointers below use the same 0 and 1.
    glBindAttribLocation(mProgram, 0, "aPosition");
    glBindAttribLocation(mProgram, 1, "aTexCoord");
    glLinkProgram(mProgram);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (!linked)
        return false;
    glUseProgram(mProgram);
    glUniform1i(glGetUniformLocation(mProgram, "uPicture"), 0);
    glGenBuffers(1, &mVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QUAD), QUAD, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    // Each corner is four floats, 16 bytes: position at byte 0, texture coordinates at byte 8.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void const*)(2 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    return true;
}

bool SdlEaglContext::setCurrent()
{
    if (SDL_GL_GetCurrentContext() == mGameContext)
        return true;
    return SDL_GL_MakeCurrent(mWindow, mGameContext) == 0;
}

bool SdlEaglContext::isCurrent() const
{
    return SDL_GL_GetCurrentContext() == mGameContext;
}

void SdlEaglContext::clearCurrent()
{
    SDL_GL_MakeCurrent(mWindow, nullptr);
}

// Needs the game's context current with its framebuffer and renderbuffer bound, as the GL calls
// work on those bindings. A further call gives the same texture name new storage.
bool SdlEaglContext::renderbufferStorage(CaEaglLayer const& layer)
{
    int width = layer.getPixelWidth();
    int height = layer.getPixelHeight();
    if (width <= 0 || height <= 0)
        return false;
    // The bound renderbuffer gets its storage, so that its size can be
    // asked; the picture itself goes into a texture in its place, which the
    // presenting context can read.
    glRenderbufferStorage(GL_RENDERBUFFER, drawableColorFormat(), width, height);
    // The game's own texture binding is saved here and put back below, so what it last bound is
    // still bound afterwards.
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    if (!mTexture)
        glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter wants mipmaps, and ES 2.0 wants clamped edges for sizes that
    // are not powers of two, such as 768; otherwise the texture would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, (GLuint)boundTexture);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    return glGetError() == GL_NO_ERROR;
}

bool SdlEaglContext::presentRenderbuffer()
{
    // The picture must be finished before the other context reads it.
    glFinish();
    if (SDL_GL_MakeCurrent(mWindow, mPresentContext) != 0)
        return false;
    int width = 0;
    int height = 0;
    // Asked anew each frame, so the picture follows a resized window. Without any area nothing is
    // drawn or swapped, yet the game's context still comes back below.
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
    if (width > 0 && height > 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glActiveTexture(GL_TEXTURE0);
        // Binding it again in this context is what makes the other context's changes to the shared
        // texture visible here.
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(mWindow);
    }
    return SDL_GL_MakeCurrent(mWindow, mGameContext) == 0;
}
