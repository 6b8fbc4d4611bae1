#include "game/CameraMove.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

CameraMove CameraMove::then(CameraMove const& next) const
{
    CameraMove m;
    m.shift = shift + VuRotate(next.shift, turn) * scale;
    m.turn = turn + next.turn;
    m.scale = scale * next.scale;
    return m;
}

bool CameraMove::drawable() const
{
    return std::isfinite(shift.x) && std::isfinite(shift.y) && std::isfinite(turn) && std::isfinite(scale) &&
           scale != 0.0f && std::isfinite(1.0f / scale);
}

float CameraMove::departure() const
{
    return std::max({ std::fabs(shift.x), std::fabs(shift.y), std::fabs(turn), std::fabs(scale - 1.0f) });
}

// The shift along one axis that puts the view's world span [lo, hi], once
// enlarged by fit, inside [artLo, artHi], as near as it can to want.
static float shiftIntoArt(float want, float lo, float hi, float fit, float artLo, float artHi)
{
    // The world drawn at p is then (p - shift) / fit.
    return std::min(std::max(want, hi - fit * artHi), lo - fit * artLo);
}

CameraMove CameraMove::fitTo(VuVec2 viewMin, VuVec2 viewMax, VuVec2 artMin, VuVec2 artMax) const
{
    CameraMove fit;
    if (!drawable() || !(artMax.x > artMin.x && artMax.y > artMin.y))
        return fit;

    // The world under the view's corners: this move undone.
    VuVec2 lo(FLT_MAX, FLT_MAX);
    VuVec2 hi(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 4; i++)
    {
        VuVec2 corner(i & 1 ? viewMax.x : viewMin.x, i & 2 ? viewMax.y : viewMin.y);
        VuVec2 w = VuRotate((corner - shift) / scale, -turn);
        lo = VuVec2(std::min(lo.x, w.x), std::min(lo.y, w.y));
        hi = VuVec2(std::max(hi.x, w.x), std::max(hi.y, w.y));
    }

    fit.scale = std::max({ 1.0f, (hi.x - lo.x) / (artMax.x - artMin.x), (hi.y - lo.y) / (artMax.y - artMin.y) });
    // Enlarged about the view's centre, which then stays where it was.
    VuVec2 keep = (lo + hi) * (0.5f * (1.0f - fit.scale));
    fit.shift = VuVec2(shiftIntoArt(keep.x, lo.x, hi.x, fit.scale, artMin.x, artMax.x),
                       shiftIntoArt(keep.y, lo.y, hi.y, fit.scale, artMin.y, artMax.y));
    return fit;
}
