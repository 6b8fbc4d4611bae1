#pragma once

#include "base/VuArray.h"
#include "base/VuMatrix4.h"
#include "base/VuQuat.h"
#include "base/VuVec2.h"
#include "base/VuVec3.h"

// The camera of the screen: a projection mode with its parameters, a
// modelview that drawing code changes in push/pop brackets, conversions
// between world and window coordinates (window y runs down from the top
// edge), and hit tests of the current pick point against projected shapes.
class VuViewport
{
public:
    enum Mode
    {
        MODE_PIXELS_DOWN = 0, // window pixels, origin top-left, y down
        MODE_PIXELS_UP = 1,   // window pixels, origin bottom-left, y up
        MODE_ORTHO = 2,       // x and y in [-1, 1] across the bounds
        MODE_CAMERA_2D = 3,   // orthographic camera of a given width
        MODE_PERSPECTIVE = 4  // perspective camera, horizontal field of view
    };

    // Everything push and pop save and restore. The camera fields are set
    // directly by the owner; the matrices follow on updateProjection and
    // updateModelview.
    struct State
    {
        int mode;
        int x0, y0, x1, y1;    // bounds in window pixels, x1 and y1 exclusive
        float obliqueFactor;   // depth shear of the pixel and ortho modes
        float obliqueAngle;    // its direction, radians
        float aspect;          // width / height; 0 takes it from the bounds
        float width;           // camera 2D: visible width; perspective: field of view, degrees
        float nearPlane;
        float farPlane;
        VuVec3 position;       // camera 2D and perspective
        VuQuat orientation;    // perspective
        VuMatrix4 projection;
        VuMatrix4 modelview;
    };

    VuViewport();

    void init(int x0, int y0, int x1, int y1);
    void getBounds(int& x0, int& y0, int& x1, int& y1) const;
    void setModeOrtho();

    void updateProjection();
    void updateModelview();

    // Each applies to what is drawn after it, before the earlier changes.
    void translate(VuVec3 const& t);
    void scale(VuVec3 const& s);
    void rotate(VuQuat const& q);

    void push();
    void pop();

    // World point to window position (x right, y down from the top edge,
    // z in [0, 1]) and back; (0, 0, 0) where no answer exists.
    VuVec3 project(VuVec3 const& p) const;
    VuVec3 unproject(VuVec3 const& w) const;

    // Starts a pick pass at window point (x, y); radius is not used.
    void pick(int x, int y, float radius);
    void pickPush(int id);
    void pickPop();
    // True when the pick point lies inside the projected triangle (one
    // winding only; edges count as inside) / the rectangle on z = 0 grown by
    // margin on every side (both windings).
    bool pickTri(int id, VuVec3 const& a, VuVec3 const& b, VuVec3 const& c) const;
    bool pickRect(int id, VuVec2 const& min, VuVec2 const& max, float margin) const;

    State& getState() { return mState; }
    State const& getState() const { return mState; }
    VuMatrix4 const& getProjection() const { return mState.projection; }
    VuMatrix4 const& getModelview() const { return mState.modelview; }
    int getStackDepth() const { return mStack.getCount(); }
    VuVec2 getPickPoint() const { return VuVec2(mPickX, mPickY); }
    int getPickIdDepth() const { return mPickIds.getCount(); }
    VuArray<int, 8> const& getResults() const { return mResults; }

    // The camera fields, for owners that prefer calls to field access.
    void setMode(int mode) { mState.mode = mode; }
    void setObliqueFactor(float factor) { mState.obliqueFactor = factor; }
    void setObliqueAngle(float angle) { mState.obliqueAngle = angle; }
    void setAspect(float aspect) { mState.aspect = aspect; }
    void setWidth(float width) { mState.width = width; }
    void setFieldOfView(float degrees) { mState.width = degrees; }
    void setNearFar(float nearPlane, float farPlane)
    {
        mState.nearPlane = nearPlane;
        mState.farPlane = farPlane;
    }
    void setPosition(VuVec3 const& position) { mState.position = position; }
    void setOrientation(VuQuat const& orientation) { mState.orientation = orientation; }

private:
    float getAspect() const;

    State mState;
    VuArray<State> mStack;
    float mPickX;
    float mPickY;
    float mBestDistance;
    VuArray<int, 8> mPickIds;
    VuArray<int, 8> mHits;
    VuArray<int, 8> mResults;
};
