#include "game/fluid/Truck.h"

#include <cmath>

namespace
{
// However far the boom folds, each arm keeps this much of itself drawn
// between its joints: its joint and the rounded end over the next one.
float const kArmShortestReach = 0.05f;
// The rounded end of an arm's picture, kept whole however far it slides.
float const kArmShortestEnd = 0.02f;

// The arms stay inside a cone that opens from the nozzle down along the
// boom, this wide either side (tan 50 degrees): water aimed out of it leaves
// the nozzle in the open instead of behind an arm.
float const kArmConeSpread = 1.19f;

float vectorAngle(VuVec2 const& v)
{
    return atan2f(v.y, v.x);
}
} // namespace

// The tables fold the boom's zigzag back past the truck's tail, which stands
// near the screen's left edge: beyond a fold of about 0.7 its lower segments
// lean off the screen. Mirrored across the line from the boom's foot to the
// nozzle, the same segments fold forward over the truck instead; the
// segments' pictures are symmetric about their long axis, so turning each
// one is mirror enough. Folded far, though, the mirrored elbows would reach
// up beside the nozzle and past it, where the water goes: there the arms
// slide into one another instead (each one's far end drawn in toward its
// own joint), so that the elbows stay in the cone under the nozzle and the
// boom ends at the nozzle at every fold. The nozzle, the hoses and the water
// stay where the tables put them.
void Truck::foldBoomForward()
{
    VuVec2 foot = parts[FIRST_ARM].pos;
    VuVec2 tip = parts[NOZZLE].pos;
    VuVec2 axis = tip - foot;
    float reach = axis.length();
    for (int i = 0; i < PART_COUNT; i++)
        armRetract[i] = 0.0f;
    if (reach < 1e-4f)
        return;
    VuVec2 along = axis * (1.0f / reach);
    VuVec2 across(along.y, -along.x);

    VuVec2 joints[NOZZLE + 1];
    joints[FIRST_ARM] = foot;
    joints[NOZZLE] = tip;
    for (int i = FIRST_ARM + 1; i < NOZZLE; i++)
    {
        VuVec2 d = parts[i].pos - foot;
        float up = d.dot(along);
        float side = -d.dot(across); // mirrored
        up = fminf(up, reach - kArmShortestReach);
        float room = (reach - up) * kArmConeSpread;
        side = fmaxf(-room, fminf(room, side));
        joints[i] = foot + along * up + across * side;
    }

    for (int i = FIRST_ARM; i < NOZZLE; i++)
    {
        Part& arm = parts[i];
        VuVec2 want = joints[i + 1] - joints[i];
        VuVec2 far = parts[i + 1].attach;
        // Drawn in along its own length until its far joint reaches the
        // next one, never beyond what its picture allows.
        float len = want.length();
        float retract = 0.0f;
        if (len < far.length())
        {
            retract = far.y - sqrtf(fmaxf(len * len - far.x * far.x, 0.0f));
            retract = fminf(fmaxf(retract, 0.0f), arm.quadMin.y - ARM_SPLIT - kArmShortestEnd);
        }
        armRetract[i] = retract;
        far.y -= retract;
        arm.angle = vectorAngle(want) - vectorAngle(far);
        if (i > FIRST_ARM)
            arm.pos = joints[i];
    }
}
