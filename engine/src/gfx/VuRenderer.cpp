/*
 * Turns batch states, matrices and vertex buffers into OpenGL ES 2 calls, leaving out state
 * changes that the cached state already covers. A pass runs setViewport for the matrices, setState
 * for the shader, textures and switches, and then a draw. The rectangle calls work out four
 * corners, refill one shared quad buffer and end in drawTriangles, which puts preDraw and postDraw
 * around glDrawElements. Draws take the shader and colour from the cached copy, so a changed
 * VuRenderState has no effect until it goes through setState again.
 */
#include "gfx/VuRenderer.h"

#include "base/VuMath.h"
#include "base/VuString.h"
#include "gfx/VuShader.h"
#include "gfx/VuTexture.h"
#include "gfx/VuViewport.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

VuRenderer::VuRenderer()
    : mGlCallCount(0), mWindow{ 0, 0, 0, 0 }, mClipped(false)
{
    // The format must be filled in before the vertex buffer is set up with it. The six indices are
    // written once here, and later quads replace the vertices alone.
    mQuadFormat.resetToTextured2d();
    mQuadVb.init(mQuadFormat, 4);
    mQuadIb.init(6);
    mQuadIb.quad(0, 1, 2, 3);
}

// Issues the call without looking at the cache; callers compare first, or force the value as
// resetState does.
void VuRenderer::setCapability(unsigned int capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
    mGlCallCount++;
}

// Sets GL to the values of a fresh VuRenderState instead of comparing, as the cache may no longer
// match GL. The two must agree: a default changed in VuRenderState has to change here too, or
// setState would skip a call that GL needs. Textures stay bound, but the cache now holds null for
// each unit, so the next texture set there is bound anew.
void VuRenderer::resetState()
{
    mCache = VuRenderState();
    setCapability(GL_DEPTH_TEST, false);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    setCapability(GL_BLEND, false);
    setCapability(GL_CULL_FACE, false);
    setCapability(GL_DEPTH_TEST, false);
    setCapability(GL_SCISSOR_TEST, false);
    mClipped = false;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    // The direct calls above; setCapability has already counted its own.
    mGlCallCount += 9;
}

// Compares field by field with the last state and issues GL calls for the differences. The colour
// is not compared: it is copied into the cache and sent by preDraw.
void VuRenderer::setState(VuRenderState& state)
{
    if (state.blendMode != mCache.blendMode)
    {
        if (state.blendMode == BLEND_ALPHA)
        {
            setCapability(GL_BLEND, true);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            mGlCallCount++;
        }
        else if (state.blendMode == BLEND_ADD)
        {
            setCapability(GL_BLEND, true);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            mGlCallCount++;
        }
        else if (state.blendMode == BLEND_NONE)
        {
            setCapability(GL_BLEND, false);
        }
    }

    if (state.shader != mCache.shader)
    {
        if (state.shader)
        {
            state.shader->use();
            mGlCallCount++;
            for (int i = 0; i < VuRenderState::TEXTURE_UNITS; i++)
            {
                // Sampler uTexture0 reads unit 0, uTexture1 unit 1 and so on. glUniform1i writes
                // to the program in use, so this has to follow use().
                state.shader->setUniform((VuString("uTexture") + i).getCString(), i);
                mGlCallCount += 2;
            }
        }
        else
        {
            glUseProgram(0);
            mGlCallCount++;
        }
    }

    for (int i = 0; i < VuRenderState::TEXTURE_UNITS; i++)
    {
        // Going to null leaves the old texture bound on that unit. The cache records the null, so
        // setting the same texture again later binds it once more.
        if (state.textures[i] == mCache.textures[i])
            continue;
        glActiveTexture(GL_TEXTURE0 + i);
        mGlCallCount++;
        if (state.textures[i])
        {
            state.textures[i]->use();
            mGlCallCount++;
        }
    }

    if (state.depthTest != mCache.depthTest)
        setCapability(GL_DEPTH_TEST, state.depthTest);
    if (state.depthMask != mCache.depthMask)
    {
        glDepthMask(state.depthMask ? GL_TRUE : GL_FALSE);
        mGlCallCount++;
    }
    if (state.colorMask != mCache.colorMask)
    {
        GLboolean on = state.colorMask ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
        mGlCallCount++;
    }
    if (state.depthEqualPasses != mCache.depthEqualPasses)
    {
        glDepthFunc(state.depthEqualPasses ? GL_LEQUAL : GL_LESS);
        mGlCallCount++;
    }
    if (state.cullFace != mCache.cullFace)
        setCapability(GL_CULL_FACE, state.cullFace);

    mCache = state;
}

// Keeps the window box for setClip and the matrices for later draws. An active clip is not
// recomputed: its scissor box stays in the old window pixels.
void VuRenderer::setViewport(VuViewport const& viewport)
{
    int x0, y0, x1, y1;
    viewport.getBounds(x0, y0, x1, y1);
    glViewport(x0, y0, x1 - x0, y1 - y0);
    mGlCallCount++;
    mWindow[0] = x0;
    mWindow[1] = y0;
    mWindow[2] = x1 - x0;
    mWindow[3] = y1 - y0;
    mProjection = viewport.getProjection();
    mModelview = viewport.getModelview();
}

void VuRenderer::setClip(VuVec2 const& min, VuVec2 const& max)
{
    // The window box of the rectangle's four corners: under a turned view
    // (the landscape turn, the camera's shake) it holds the whole rectangle.
    VuMatrix4 toClip = mProjection * mModelview;
    // Starting inside out lets the first corner set both bounds.
    float lo[2] = { INFINITY, INFINITY }, hi[2] = { -INFINITY, -INFINITY };
    VuVec2 const corners[4] = { min, VuVec2(max.x, min.y), max, VuVec2(min.x, max.y) };
    for (VuVec2 const& c : corners)
    {
        VuVec3 ndc = toClip.transformPoint(VuVec3(c.x, c.y, 0.0f));
        // Maps -1..1 onto the window: with x0 = 0 and width 800, an ndc.x of 0.5 gives 0 + 400 *
        // 1.5 = 600.
        float const at[2] = { float(mWindow[0]) + float(mWindow[2]) * 0.5f * (ndc.x + 1.0f),
                              float(mWindow[1]) + float(mWindow[3]) * 0.5f * (ndc.y + 1.0f) };
        for (int k = 0; k < 2; k++)
        {
            lo[k] = std::min(lo[k], at[k]);
            hi[k] = std::max(hi[k], at[k]);
        }
    }
    // Kept to the viewport: the box of a rectangle far off the screen gives
    // an empty clip, never a wrapped integer.
    int box[4];
    for (int k = 0; k < 2; k++)
    {
        float first = float(mWindow[k]), last = float(mWindow[k] + mWindow[k + 2]);
        // Rounding outward keeps partly covered pixels: 10.2 to 20.1 becomes first pixel 10 and
        // width 21 - 10 = 11. A rectangle wholly to the right clamps both ends to the window's
        // edge, giving width 0.
        box[k] = int(std::floor(std::min(std::max(lo[k], first), last)));
        box[k + 2] = int(std::ceil(std::min(std::max(hi[k], first), last))) - box[k];
    }
    if (!mClipped)
        setCapability(GL_SCISSOR_TEST, true);
    mClipped = true;
    glScissor(box[0], box[1], box[2], box[3]);
    mGlCallCount++;
}

void VuRenderer::clearClip()
{
    if (mClipped)
        setCapability(GL_SCISSOR_TEST, false);
    mClipped = false;
}

// glClear obeys the write masks, so a depth clear does nothing while the state last set has
// depthMask off, and likewise for colorMask and colour.
void VuRenderer::clear(bool color, bool depth)
{
    GLbitfield mask = 0;
    if (color)
        mask |= GL_COLOR_BUFFER_BIT;
    if (depth)
        mask |= GL_DEPTH_BUFFER_BIT;
    glClear(mask);
    mGlCallCount++;
}

// Looks at the cached shader, so setState must have run since the last resetState for a draw to
// happen.
bool VuRenderer::canDraw() const
{
    return mCache.shader && mCache.shader->isLoaded();
}

// The four usual names use locations the shader cached at link time; other names cost a GL lookup
// on each call. Callers check canDraw first, because the shader is used here without a null test.
int VuRenderer::getAttributeLocation(VuVertexFormat::Field const& field) const
{
    VuShader* shader = mCache.shader;
    char const* name = field.name.getCString();
    if (strcmp(name, "aPosition") == 0)
        return shader->getPositionLocation();
    if (strcmp(name, "aTexCoord") == 0)
        return shader->getTexCoordLocation();
    if (strcmp(name, "aNormal") == 0)
        return shader->getNormalLocation();
    if (strcmp(name, "aAlpha") == 0)
        return shader->getAlphaLocation();
    return shader->getAttributeLocation(name);
}

void VuRenderer::preDraw(VuVertexBuffer const* vb)
{
    if (!canDraw() || !vb)
        return;
    VuShader* shader = mCache.shader;
    glBindBuffer(GL_ARRAY_BUFFER, vb->getVbo());
    mGlCallCount++;
    if (VuVertexFormat const* format = vb->getFormat())
    {
        for (int i = 0; i < format->getFieldCount(); i++)
        {
            VuVertexFormat::Field const& field = format->getField(i);
            int location = getAttributeLocation(field);
            if (location < 0)
                continue; // the shader does not read this field
            // With a buffer object bound, GL takes the pointer as a byte offset into it; with
            // buffer 0 bound, as an address in client memory. The glBindBuffer above must
            // therefore come first.
            void const* pointer = vb->getVbo() ? reinterpret_cast<void const*>(intptr_t(field.offset))
                                               : static_cast<void const*>(vb->getStorage() + field.offset);
            glEnableVertexAttribArray(GLuint(location));
            glVertexAttribPointer(GLuint(location), field.count, VuVertexFormat::getGlType(field.type),
                                  VuVertexFormat::isNormalized(field.type) ? GL_TRUE : GL_FALSE,
                                  format->getStride(), pointer);
            mGlCallCount += 2;
        }
    }

    // The object matrix applies to a vertex first, then the modelview, then the projection. Each
    // matrix is sent only if the shader has a uniform for it.
    VuMatrix4 mvp = mProjection * mModelview * mObject;
    struct
    {
        int location;
        float const* matrix;
    } const matrices[] = {
        {shader->getMvpMatrixLocation(), mvp.m},
        {shader->getProjectionMatrixLocation(), mProjection.m},
        {shader->getModelViewMatrixLocation(), mModelview.m},
        {shader->getObjectMatrixLocation(), mObject.m},
    };
    for (auto const& uniform : matrices)
    {
        if (uniform.location == -1)
            continue;
        shader->setUniform4x4(uniform.location, uniform.matrix);
        mGlCallCount++;
    }
    if (shader->getColorLocation() != -1)
    {
        // Sent with every draw, since setState does not track colour changes.
        shader->setUniform4(shader->getColorLocation(), mCache.color);
        mGlCallCount++;
    }
}

// Disables the arrays preDraw enabled, so that a following draw with another format does not fetch
// through pointers left from this one. It looks up the same locations again, so the shader must
// not change in between.
void VuRenderer::postDraw(VuVertexBuffer const* vb)
{
    if (!canDraw() || !vb || !vb->getFormat())
        return;
    VuVertexFormat const* format = vb->getFormat();
    for (int i = 0; i < format->getFieldCount(); i++)
    {
        int location = getAttributeLocation(format->getField(i));
        if (location < 0)
            continue;
        glDisableVertexAttribArray(GLuint(location));
        mGlCallCount++;
    }
}

void VuRenderer::drawTriangles(VuVertexBuffer const* vb, VuIndexBuffer const* ib, int count, int first)
{
    if (!vb || !ib)
        return;
    if (count < 0)
        count = ib->getCount();
    if (count <= 0 || !canDraw())
        return;
    preDraw(vb);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->getIbo());
    // Indices are 16 bits wide, so first = 6 starts at byte 12 of a buffer object.
    void const* indices = ib->getIbo() ? reinterpret_cast<void const*>(intptr_t(first) * 2)
                                       : static_cast<void const*>(ib->getData() + first);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
    mGlCallCount += 2;
    postDraw(vb);
}

void VuRenderer::drawTriangles(VuMatrix4 const& object, VuVertexBuffer const* vb, VuIndexBuffer const* ib,
                               int count, int first)
{
    mObject = object;
    drawTriangles(vb, ib, count, first);
    // Back to identity even when nothing was drawn, so that draws without an object matrix do not
    // inherit this one.
    mObject.setIdentity();
}

// Refills the shared vertices on each call. The writes must follow the field order of mQuadFormat,
// position and then texture coordinate, with nextField between them.
void VuRenderer::drawQuad(VuVec2 const positions[4], VuVec2 const texCoords[4])
{
    mQuadVb.clear();
    for (int k = 0; k < 4; k++)
    {
        mQuadVb.addVertex();
        mQuadVb.write(positions[k]);
        mQuadVb.nextField();
        mQuadVb.write(texCoords[k]);
    }
    drawTriangles(&mQuadVb, &mQuadIb, 6, 0);
}

// The corners of a rectangle, counter-clockwise from its first corner.
static void rectCorners(VuVec2 const& a, VuVec2 const& b, VuVec2 corners[4])
{
    corners[0] = VuVec2(a.x, a.y);
    corners[1] = VuVec2(b.x, a.y);
    corners[2] = VuVec2(b.x, b.y);
    corners[3] = VuVec2(a.x, b.y);
}

void VuRenderer::drawRect(VuVec2 const& p0, VuVec2 const& p1, VuVec2 const& t0, VuVec2 const& t1)
{
    VuVec2 positions[4];
    VuVec2 texCoords[4];
    rectCorners(p0, p1, positions);
    rectCorners(t0, t1, texCoords);
    drawQuad(positions, texCoords);
}

void VuRenderer::drawRect(VuVec2 const& p0, VuVec2 const& p1)
{
    drawRect(p0, p1, VuVec2(0.0f, 0.0f), VuVec2(1.0f, 1.0f));
}

// Puts the corners on a circle, a quarter turn apart, starting an eighth of a turn before angle.
// With angle 0 they lie at -45, 45, 135 and 225 degrees, so radius 10 gives a square reaching
// about 7.07 from the centre on each side. Corner t0 of the texture goes to the first of them, at
// +x, -y.
void VuRenderer::drawRectRot(VuVec2 const& center, float radius, float angle, VuVec2 const& t0, VuVec2 const& t1)
{
    static const float sQuarterTurns[4] = { 0.0f, VU_HALF_PI, VU_PI, VU_PI + VU_HALF_PI };
    static_assert(VU_PI + VU_HALF_PI == 4.712389f, "the float nearest three quarter turns");
    VuVec2 positions[4];
    VuVec2 texCoords[4];
    float b = angle - VU_QUARTER_PI;
    for (int k = 0; k < 4; k++)
    {
        float a = b + sQuarterTurns[k];
        positions[k] = VuVec2(center.x + radius * cosf(a), center.y + radius * sinf(a));
    }
    rectCorners(t0, t1, texCoords);
    drawQuad(positions, texCoords);
}
