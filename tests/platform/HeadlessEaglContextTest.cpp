#include "ShellTestSupport.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

using namespace platformtest;

namespace
{
// A fence placed in the GL stream after a frame's drawing: signalled once
// the driver has carried out everything before it.
PFNEGLCREATESYNCKHRPROC sCreateSync = nullptr;
PFNEGLGETSYNCATTRIBKHRPROC sGetSyncAttrib = nullptr;
PFNEGLDESTROYSYNCKHRPROC sDestroySync = nullptr;
EGLSyncKHR sFence = EGL_NO_SYNC_KHR;

GLuint compile(GLenum type, char const* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A frame that keeps the software rasteriser busy for a while: full-screen
// blended quads with a fragment stage that loops, then the fence.
void drawSlowly(Device&)
{
    char const* vertex = "attribute vec2 aPosition;\n"
                         "void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
    char const* fragment = "precision mediump float;\n"
                           "void main() {\n"
                           "    float v = gl_FragCoord.x * 0.01;\n"
                           "    for (int i = 0; i < 4; i++) v = fract(sin(v * 12.9898 + gl_FragCoord.y) * 43758.5);\n"
                           "    gl_FragColor = vec4(v, v, v, 0.05);\n"
                           "}\n";
    GLuint program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "aPosition");
    glLinkProgram(program);
    glUseProgram(program);
    float const quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glEnable(GL_BLEND);
    for (int i = 0; i < 2; ++i)
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisable(GL_BLEND);
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    sFence = sCreateSync(eglGetCurrentDisplay(), EGL_SYNC_FENCE_KHR, nullptr);
}

class HeadlessEaglContextTest : public ShellTest
{
};
} // namespace

// A present ends the frame as a swap would: its drawing is done when the
// present returns, not left queued for the driver to pile up.
TEST_F(HeadlessEaglContextTest, PresentReturnsWithTheFramesDrawingDone)
{
    GameHooks hooks = RecordingGame::hooks();
    hooks.frame = drawSlowly;
    GlView* view = GlView::create(hooks);
    ASSERT_NE(view, nullptr);
    views.push_back(view);
    EGLDisplay display = eglGetCurrentDisplay();
    char const* extensions = eglQueryString(display, EGL_EXTENSIONS);
    ASSERT_NE(strstr(extensions ? extensions : "", "EGL_KHR_fence_sync"), nullptr);
    sCreateSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    sGetSyncAttrib = reinterpret_cast<PFNEGLGETSYNCATTRIBKHRPROC>(eglGetProcAddress("eglGetSyncAttribKHR"));
    sDestroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    ASSERT_TRUE(sCreateSync && sGetSyncAttrib && sDestroySync);

    sFence = EGL_NO_SYNC_KHR;
    view->layoutSubviews(); // the first frame, drawn and presented
    ASSERT_NE(sFence, EGL_NO_SYNC_KHR);
    EGLint status = 0;
    ASSERT_TRUE(sGetSyncAttrib(display, sFence, EGL_SYNC_STATUS_KHR, &status));
    EXPECT_EQ(status, EGL_SIGNALED_KHR) << "the frame's drawing was still queued after its present";
    sDestroySync(display, sFence);
    sFence = EGL_NO_SYNC_KHR;
}
