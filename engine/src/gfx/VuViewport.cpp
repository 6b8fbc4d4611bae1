/*
 * Turns camera settings into a projection and a modelview matrix, and uses the two to carry points
 * between world and window and to test a pick point against shapes. Bounds, mode, camera fields
 * and both matrices sit in one state, which push and pop copy whole. The plain setters and direct
 * field writes leave the matrices stale until updateProjection and updateModelview run. Hit tests
 * project their corners through the current matrices, so they must run under the same transforms
 * as the drawing they stand for.
 */
#include "gfx/VuViewport.h"

#include "base/VuMath.h"

#include <cmath>
#include <cstring>

namespace
{
// Lets each mode in updateProjection write just the entries it needs.
VuMatrix4 zeroMatrix()
{
    VuMatrix4 m;
    memset(m.m, 0, sizeof(m.m));
    return m;
}

// Column i of the upper 3x3 is the rotated frame's axis i.
VuMatrix4 rotationMatrix(VuQuat const& q)
{
    VuMatrix4 m;
    for (int c = 0; c < 3; c++)
    {
        VuVec3 axis = q.getBase(c);
        m.m[4 * c + 0] = axis.x;
        m.m[4 * c + 1] = axis.y;
        m.m[4 * c + 2] = axis.z;
    }
    return m;
}

struct Vec4
{
    float x, y, z, w;
};

// Matrices are column-major: m[12] to m[14] hold the translation, which is scaled by v.w, so
// points are passed with w = 1.
Vec4 multiply(VuMatrix4 const& m, Vec4 const& v)
{
    Vec4 r;
    r.x = m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12] * v.w;
    r.y = m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13] * v.w;
    r.z = m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14] * v.w;
    r.w = m.m[3] * v.x + m.m[7] * v.y + m.m[11] * v.z + m.m[15] * v.w;
    return r;
}
}

VuViewport::VuViewport()
    : mPickX(0.0f), mPickY(0.0f), mBestDistance(3.4028235e38f)
{
    mState.mode = MODE_ORTHO;
    mState.x0 = 0;
    mState.y0 = 0;
    mState.x1 = 0;
    mState.y1 = 0;
    mState.obliqueFactor = 0.0f;
    mState.obliqueAngle = VU_QUARTER_PI;
    mState.aspect = 0.0f;
    mState.width = 0.0f;
    mState.nearPlane = 0.0f;
    mState.farPlane = 0.0f;
    mState.position = VuVec3(0.0f, 0.0f, 0.0f);
    mState.orientation = VuQuat(0.0f, 0.0f, 0.0f, 1.0f);
    mState.projection.setIdentity();
    mState.modelview.setIdentity();
}

// Rebuilds the projection alone; the modelview does not depend on the bounds.
void VuViewport::init(int x0, int y0, int x1, int y1)
{
    mState.x0 = x0;
    mState.y0 = y0;
    mState.x1 = x1;
    mState.y1 = y1;
    updateProjection();
}

void VuViewport::getBounds(int& x0, int& y0, int& x1, int& y1) const
{
    x0 = mState.x0;
    y0 = mState.y0;
    x1 = mState.x1;
    y1 = mState.y1;
}

void VuViewport::setModeOrtho()
{
    mState.mode = MODE_ORTHO;
    updateProjection();
    updateModelview();
}

// An explicit aspect wins over the bounds. With aspect 0, bounds of 800 by 600 give 1.333, so the
// height must not be zero then.
float VuViewport::getAspect() const
{
    if (mState.aspect != 0.0f)
        return mState.aspect;
    return float(mState.x1 - mState.x0) / float(mState.y1 - mState.y0);
}

// Must run again after a change of bounds, mode or any camera field it reads. The pixel modes
// divide by the width and height of the bounds, and all modes but MODE_ORTHO divide by f - n, so
// near and far must differ there.
void VuViewport::updateProjection()
{
    float w = float(mState.x1 - mState.x0);
    float h = float(mState.y1 - mState.y0);
    float c = cosf(mState.obliqueAngle);
    float s = sinf(mState.obliqueAngle);
    float k = mState.obliqueFactor;
    float n = mState.nearPlane;
    float f = mState.farPlane;
    VuMatrix4 p = zeroMatrix();
    switch (mState.mode)
    {
    case MODE_PIXELS_DOWN:
        p.m[0] = 2.0f / w;
        p.m[5] = -2.0f / h;
        // The shear moves a point by c * k in x and -s * k in y for each unit of z, in the mode's
        // own units. With k = 2 and angle 0, z = 1 lands 2 pixels to the right.
        p.m[8] = 2.0f * c * k / w;
        p.m[9] = 2.0f * s * k / h;
        p.m[10] = (-f - n) / (f - n);
        p.m[12] = -1.0f;
        p.m[13] = 1.0f;
        p.m[15] = 1.0f;
        break;
    case MODE_PIXELS_UP:
        p.m[0] = 2.0f / w;
        p.m[5] = 2.0f / h;
        p.m[8] = 2.0f * c * k / w;
        p.m[9] = -(2.0f * s * k) / h;
        p.m[10] = (-f - n) / (f - n);
        p.m[12] = -1.0f;
        p.m[13] = -1.0f;
        p.m[15] = 1.0f;
        break;
    case MODE_ORTHO:
        p.m[0] = 1.0f;
        p.m[5] = 1.0f;
        p.m[8] = c * k;
        p.m[9] = -k * s;
        p.m[10] = 1.0f;
        p.m[15] = 1.0f;
        break;
    case MODE_CAMERA_2D:
    {
        float a = getAspect();
        // A width of 20 with aspect 2 shows x from -10 to 10 and y from -5 to 5.
        float half = mState.width * 0.5f;
        p.m[0] = 1.0f / half;
        p.m[5] = 1.0f / (half / a);
        p.m[10] = (-f - n) / (f - n);
        p.m[15] = 1.0f;
        break;
    }
    case MODE_PERSPECTIVE:
    {
        // Converts degrees to radians and halves the angle in one factor: 90 degrees give t = 1,
        // so m[0] is 1 and m[5] equals the aspect.
        float t = tanf(mState.width * 0.008726647f);
        float a = getAspect();
        p.m[0] = 2.0f * n / (2.0f * n * t);
        p.m[5] = 2.0f * n / (2.0f * n * t / a);
        p.m[10] = (-f - n) / (f - n);
        // Makes clip w equal to -z in eye space, the divisor project uses; the camera looks down
        // its negative z axis.
        p.m[11] = -1.0f;
        p.m[14] = -(2.0f * n * f) / (f - n);
        p.m[15] = 0.0f;
        break;
    }
    default:
        return; // unknown modes keep the projection as it was
    }
    mState.projection = p;
}

// Starts from a fresh matrix, so whatever translate, scale and rotate had accumulated is lost.
// Modes without a camera position end up with that fresh matrix.
void VuViewport::updateModelview()
{
    VuMatrix4 m;
    if (mState.mode == MODE_CAMERA_2D)
    {
        m.m[12] = -mState.position.x;
        m.m[13] = -mState.position.y;
    }
    else if (mState.mode == MODE_PERSPECTIVE)
    {
        VuQuat const& q = mState.orientation;
        // The axes go into rows here, where rotationMatrix puts them into columns: the transpose
        // undoes the camera's rotation, provided the quaternion has unit length.
        for (int r = 0; r < 3; r++)
        {
            VuVec3 axis = q.getBase(r);
            m.m[0 + r] = axis.x;
            m.m[4 + r] = axis.y;
            m.m[8 + r] = axis.z;
        }
        VuVec3 const& p = mState.position;
        VuVec3 v(q.x, q.y, q.z);
        // Position rotated by the inverse orientation, written out from the quaternion; negated
        // below, it brings the camera to the origin.
        VuVec3 inverse = p * (2.0f * q.w * q.w - 1.0f) - v.cross(p) * (2.0f * q.w) + v * (2.0f * v.dot(p));
        m.m[12] = -inverse.x;
        m.m[13] = -inverse.y;
        m.m[14] = -inverse.z;
        m.m[15] = 1.0f;
    }
    mState.modelview = m;
}

// Multiplies on the right, like scale and rotate, so the latest change reaches a point first:
// after translate by 10 and scale by 2, x = 1 becomes 2, then 12.
void VuViewport::translate(VuVec3 const& t)
{
    VuMatrix4 m;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    mState.modelview = mState.modelview * m;
}

void VuViewport::scale(VuVec3 const& s)
{
    VuMatrix4 m;
    m.m[0] = s.x;
    m.m[5] = s.y;
    m.m[10] = s.z;
    mState.modelview = mState.modelview * m;
}

void VuViewport::rotate(VuQuat const& q)
{
    mState.modelview = mState.modelview * rotationMatrix(q);
}

void VuViewport::push()
{
    mStack.add(mState);
}

// Brings back bounds, mode and camera fields along with the matrices; on an empty stack the state
// stays as it is.
void VuViewport::pop()
{
    int count = mStack.getCount();
    if (count == 0)
        return;
    mState = mStack[count - 1];
    mStack.remove(count - 1);
}

VuVec3 VuViewport::project(VuVec3 const& p) const
{
    Vec4 e = multiply(mState.modelview, Vec4{ p.x, p.y, p.z, 1.0f });
    Vec4 clip = multiply(mState.projection, e);
    float x = clip.x;
    float y = clip.y;
    float z = clip.z;
    if (mState.mode == MODE_PERSPECTIVE)
    {
        // A point in the camera's own plane would divide by zero.
        if (e.z == 0.0f)
            return VuVec3(0.0f, 0.0f, 0.0f);
        x /= -e.z;
        y /= -e.z;
        z /= -e.z;
    }
    float w = float(mState.x1 - mState.x0);
    float h = float(mState.y1 - mState.y0);
    // Window y is measured down from the top edge of the bounds.
    return VuVec3(float(mState.x0) + w * 0.5f * (x + 1.0f), float(mState.y0) + h * (1.0f - y) * 0.5f,
                  (z + 1.0f) * 0.5f);
}

// Inverts projection times modelview and runs the window mapping of project backwards. Outside
// MODE_PERSPECTIVE win.z is ignored, and the answer lies at normalised depth 0.
VuVec3 VuViewport::unproject(VuVec3 const& win) const
{
    VuMatrix4 m = mState.projection * mState.modelview;
    if (!m.invert())
        return VuVec3(0.0f, 0.0f, 0.0f);
    float w = float(mState.x1 - mState.x0);
    float h = float(mState.y1 - mState.y0);
    float nx = (win.x - float(mState.x0)) / w * 2.0f - 1.0f;
    float ny = (h - (win.y - float(mState.y0))) / h * 2.0f - 1.0f;
    float nz = 0.0f;
    if (mState.mode == MODE_PERSPECTIVE)
    {
        // win.z is the distance from the camera; none in front of it has no point.
        if (win.z <= 0.0f)
            return VuVec3(0.0f, 0.0f, 0.0f);
        // A distance equal to nearPlane gives -1, the near end of the depth range.
        nz = 1.0f - 2.0f * mState.nearPlane / win.z;
    }
    Vec4 r = multiply(m, Vec4{ nx, ny, nz, 1.0f });
    if (r.w == 0.0f)
        return VuVec3(0.0f, 0.0f, 0.0f);
    return VuVec3(r.x / r.w, r.y / r.w, r.z / r.w);
}

// The hits are copied to mResults before mHits is emptied; the order matters. Ids left by an
// unmatched pickPush are dropped as well.
void VuViewport::pick(int x, int y, float)
{
    mResults.clear();
    for (int i = 0; i < mHits.getCount(); i++)
        mResults.add(mHits[i]);
    mHits.clear();
    mPickIds.clear();
    mBestDistance = 3.4028235e38f;
    mPickX = float(x);
    mPickY = float(y);
}

void VuViewport::pickPush(int id)
{
    mPickIds.add(id);
}

void VuViewport::pickPop()
{
    if (mPickIds.getCount() > 0)
        mPickIds.remove(mPickIds.getCount() - 1);
}

// Checks the pick point against three edges, each giving a value that is zero on the edge and
// positive inside. Window corners A (0, 0), B (0, 10), C (10, 0) with the pick at (2, 3) give 30,
// 50 and 20: a hit. Swapping B and C flips the signs.
bool VuViewport::pickTri(int, VuVec3 const& a, VuVec3 const& b, VuVec3 const& c) const
{
    VuVec3 A = project(a);
    VuVec3 B = project(b);
    VuVec3 C = project(c);
    float px = mPickX;
    float py = mPickY;
    return (A.y - C.y) * (px - A.x) + (C.x - A.x) * (py - A.y) >= 0.0f &&
           (px - C.x) * (C.y - B.y) + (py - C.y) * (B.x - C.x) >= 0.0f &&
           (B.y - A.y) * (px - B.x) + (py - B.y) * (A.x - B.x) >= 0.0f;
}

// Two triangles cover the rectangle, and the same two follow with reversed winding, because a
// y-down projection or a negative scale mirrors the corners and pickTri would then miss.
bool VuViewport::pickRect(int id, VuVec2 const& min, VuVec2 const& max, float margin) const
{
    VuVec3 sw(min.x - margin, min.y - margin, 0.0f);
    VuVec3 se(max.x + margin, min.y - margin, 0.0f);
    VuVec3 ne(max.x + margin, max.y + margin, 0.0f);
    VuVec3 nw(min.x - margin, max.y + margin, 0.0f);
    return pickTri(id, sw, se, ne) || pickTri(id, ne, nw, sw) || pickTri(id, sw, ne, se) || pickTri(id, ne, sw, nw);
}
