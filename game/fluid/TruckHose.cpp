#include "game/fluid/Truck.h"

#include "base/VuMath.h"
#include "game/Globals.h"

#include <cmath>

static_assert(VU_PI / 3.0f == 1.0471976f && VU_PI - 0.5f == 2.6415927f,
              "the hoses' attachment angles the recorded solutions were played with");

void Truck::updateHoseAttachment(int i)
{
    // The attachment turns with the nozzle's angle against the last boom
    // segment, not with its world angle.
    float a = parts[NOZZLE].localAngle;
    float t;
    if (!twoHoses)
        t = a - VU_PI / 3.0f;
    else
        t = i == 0 ? a + 0.5f : a - (VU_PI - 0.5f);
    Hose& hose = hoses[i];
    hose.start = parts[NOZZLE].pos - VuVec2(cosf(t), sinf(t)) * 0.06f;
    hose.startDir = -VuVec2(cosf(a - VU_HALF_PI), sinf(a - VU_HALF_PI));
    hose.end = VuVec2(parts[0].pos.x - 0.08f, parts[0].pos.y);
    hose.endDir = VuVec2(-1.0f, 0.0f);
    hose.updateAttachment();
}

void Truck::collideHose(int i)
{
    Part const& chassis = parts[0];
    VuVec2 ex(cosf(chassis.angle), sinf(chassis.angle));
    VuVec2 ey(-ex.y, ex.x);
    Hose& hose = hoses[i];
    // The truck stands close to the screen's left edge: the slack of a
    // folded boom coils there instead of hanging out of sight. The edge
    // keeps its distance from the truck while it drives in from beyond it,
    // so that the hose comes in with the truck.
    float left = gWorldMinX + Hose::HALF_WIDTH + (pos.x - targetPos.x);
    // The last three points hang at the chassis anchor and are left alone.
    for (int k = 0; k <= Hose::POINT_COUNT - 4; k++)
    {
        VuVec2& p = hose.points[k];
        VuVec2 r = p - chassis.pos;
        float y = r.dot(ey);
        if (y < -0.05f)
        {
            p = p + ey * (-0.05f - y);
            y = -0.05f;
        }
        float x = r.dot(ex);
        if (x > -0.2f && y < 0.06f)
        {
            // Out by the nearer edge: the top, or (on a tie) the back.
            if (0.06f - y < x + 0.2f)
                p = p + ey * (0.06f - y);
            else
                p = p + ex * (-0.2f - x);
        }
        if (p.x < left)
            p.x = left;
    }
}
