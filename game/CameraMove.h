#pragma once

#include "base/VuVec2.h"

// What the camera effects of one frame do to the world: the world point p is
// drawn where the still view draws shift + scale * (p turned by turn). The
// zoom and the shake each make one; composed, they make the frame's move.
struct CameraMove
{
    VuVec2 shift{ 0.0f, 0.0f };
    float turn = 0.0f;
    float scale = 1.0f;

    // This move followed by next, applied to the world first (as the
    // viewport composes its modelview changes).
    CameraMove then(CameraMove const& next) const;

    // Whether the move draws the world as a picture at all: finite, and not
    // shrunk to a point.
    bool drawable() const;

    // How far the move takes the view from the still one: the largest of
    // its shift, its turn and its change of scale (0 for the still view).
    float departure() const;

    // The move to apply after this one so that a view showing [viewMin,
    // viewMax] of the still world shows nothing outside [artMin, artMax]:
    // a shift, and an enlargement where the view is wider or taller than
    // the art. Where there is room it leaves the view where this move put
    // it (the identity); otherwise it moves the view only as far as the
    // art's nearest edge needs, and enlarges about the view's centre.
    CameraMove fitTo(VuVec2 viewMin, VuVec2 viewMax, VuVec2 artMin, VuVec2 artMax) const;
};
