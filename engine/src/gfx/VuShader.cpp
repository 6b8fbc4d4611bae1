#include "gfx/VuShader.h"

#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuMemory.h"
#include "base/VuString.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace
{
// The whole file as a NUL-terminated block from VuAlloc, or null when it
// cannot be read.
char* readText(VuFileInputStream& stream)
{
    int size = stream.getSize();
    if (size < 0)
        size = 0;
    char* text = static_cast<char*>(VuAlloc(static_cast<unsigned long>(size) + 1, nullptr));
    if (!text)
        return nullptr;
    if (size > 0 && !stream.readBuffer(text, static_cast<unsigned long>(size)))
        size = 0;
    text[size] = 0;
    stream.close();
    return text;
}

void printInfoLog(GLuint object, bool program)
{
    if (!VuDebug::getPrintStream())
        return;
    char log[1001];
    GLsizei length = 0;
    if (program)
        glGetProgramInfoLog(object, 1000, &length, log);
    else
        glGetShaderInfoLog(object, 1000, &length, log);
    if (length < 0)
        length = 0;
    if (length > 1000)
        length = 1000;
    log[length] = 0;
    VuDebug::printLine(log);
}

// One stage from the file both stages share: its default precision first
// and only its own #ifdef part switched on. A failure is logged with the
// stage's name, the text and the compiler's log.
bool compileStage(GLuint shader, bool vertex, char const* text)
{
    VuString stage = (VuString(vertex ? "precision mediump float;\n" : "precision lowp float;\n") + text)
                         .replace("#ifdef VERTEX", vertex ? "#if 1" : "#if 0", true)
                         .replace("#ifdef FRAGMENT", vertex ? "#if 0" : "#if 1", true);
    char const* source = stage.getCString();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    VuDebug::printLine(VuString("Failed to compile ") + (vertex ? "vertex" : "fragment") + " shader " + text);
    printInfoLog(shader, false);
    return false;
}
}

VuShader::VuShader()
    : mVertexShader(0), mFragmentShader(0), mProgram(0), mLinked(false)
{
    clearLocations();
}

VuShader::~VuShader()
{
    unload();
}

void VuShader::clearLocations()
{
    mMvpMatrix = -1;
    mProjectionMatrix = -1;
    mModelViewMatrix = -1;
    mObjectMatrix = -1;
    mColor = -1;
    mPosition = -1;
    mNormal = -1;
    mTexCoord = -1;
    mAlpha = -1;
}

bool VuShader::load(char const* path)
{
    return load(path, path);
}

bool VuShader::load(char const* vertexPath, char const* fragmentPath)
{
    VuFileInputStream stream;
    if (!stream.open(vertexPath, VuFileLimits::SHADER))
    {
        VuDebug::errorLine(VuString("Could not find vertex shader ") + vertexPath + stream.getRefusalNote());
        return false;
    }
    char* vertexText = readText(stream);
    if (!stream.open(fragmentPath, VuFileLimits::SHADER))
    {
        VuDebug::errorLine(VuString("Could not find fragment shader ") + fragmentPath + stream.getRefusalNote());
        VuFree(vertexText);
        return false;
    }
    char* fragmentText = readText(stream);
    bool result = false;
    if (vertexText && fragmentText)
    {
        VuString name(vertexPath);
        if (strcmp(vertexPath, fragmentPath) != 0)
            name = name + " and " + fragmentPath;
        result = build(vertexText, fragmentText, name.getCString());
    }
    VuFree(vertexText);
    VuFree(fragmentText);
    return result;
}

bool VuShader::loadString(char const* vertexText, char const* fragmentText)
{
    // No path is known here, so a link failure names the source by its text.
    return build(vertexText, fragmentText, vertexText);
}

bool VuShader::build(char const* vertexText, char const* fragmentText, char const* name)
{
    // A shader is loaded once; loading again starts from nothing.
    unload();

    mProgram = glCreateProgram();
    mVertexShader = glCreateShader(GL_VERTEX_SHADER);
    if (!compileStage(mVertexShader, true, vertexText))
        return false;
    glAttachShader(mProgram, mVertexShader);

    mFragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (!compileStage(mFragmentShader, false, fragmentText))
        return false;
    glAttachShader(mProgram, mFragmentShader);

    glLinkProgram(mProgram);
    GLint linked = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        VuDebug::printLine(VuString("Failed to link shader ") + name);
        printInfoLog(mProgram, true);
        return false;
    }
    mLinked = true;
    cacheLocations();
    return true;
}

void VuShader::use()
{
    // A program that did not link cannot be used; selecting none instead
    // keeps GL free of errors and draws nothing useful either way.
    glUseProgram(mLinked ? mProgram : 0);
}

void VuShader::setUniform(char const* name, int value)
{
    if (!mLinked)
        return;
    GLint location = glGetUniformLocation(mProgram, name);
    if (location != -1)
        glUniform1i(location, value);
}

void VuShader::setUniform4(int location, float const* values)
{
    if (location != -1)
        glUniform4fv(location, 1, values);
}

void VuShader::setUniform4x4(int location, float const* matrix)
{
    if (location != -1)
        glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

int VuShader::getAttributeLocation(char const* name)
{
    if (!mLinked)
        return -1;
    return glGetAttribLocation(mProgram, name);
}

void VuShader::cacheLocations()
{
    if (!mLinked)
    {
        clearLocations();
        return;
    }
    mMvpMatrix = glGetUniformLocation(mProgram, "uMvpMatrix");
    mProjectionMatrix = glGetUniformLocation(mProgram, "uProjectionMatrix");
    mModelViewMatrix = glGetUniformLocation(mProgram, "uModelViewMatrix");
    mObjectMatrix = glGetUniformLocation(mProgram, "uObjectMatrix");
    mColor = glGetUniformLocation(mProgram, "uColor");
    mPosition = glGetAttribLocation(mProgram, "aPosition");
    mNormal = glGetAttribLocation(mProgram, "aNormal");
    mTexCoord = glGetAttribLocation(mProgram, "aTexCoord");
    mAlpha = glGetAttribLocation(mProgram, "aAlpha");
}

void VuShader::unload()
{
    // Deleting the program detaches whatever stages it holds; detaching by
    // hand would raise a GL error for a stage that failed to compile and so
    // was never attached, left for the next caller of glGetError to find.
    if (mProgram)
        glDeleteProgram(mProgram);
    if (mVertexShader)
        glDeleteShader(mVertexShader);
    if (mFragmentShader)
        glDeleteShader(mFragmentShader);
    mVertexShader = 0;
    mFragmentShader = 0;
    mProgram = 0;
    mLinked = false;
    clearLocations();
}
