/*
 * Looks up bodies by name or by a point in the world. A point search given a handle pointer
 * considers handles alone and takes the nearest within reach; without one it tests outlines and
 * takes the first body in array order that encloses the point. A miss returns null.
 */
#include "game/world/World.h"

#include "game/Globals.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"

#include <cmath>
#include <cstring>

namespace
{
VuVec2 unitOrX(VuVec2 const& v)
{
    float len = sqrtf(v.x * v.x + v.y * v.y);
    // A point exactly on a vertex has no direction; dividing by zero here would turn the whole
    // winding sum into NaN.
    if (len == 0.0f)
        return VuVec2(1.0f, 0.0f);
    return VuVec2(v.x / len, v.y / len);
}
} // namespace

Body* World::findBody(VuString const& name)
{
    for (Body* body : bodies)
        if (strcmp(body->name.getCString(), name.getCString()) == 0)
            return body;
    return nullptr;
}

Body* World::findBody(VuVec2 const& point, Handle** handle)
{
    if (handle)
    {
        // Fingers are wider on a phone's small screen.
        float radius = (gDevice && gDevice->isPhone()) ? 0.22f : 0.15f;
        float best = radius;
        Handle* taken = nullptr;
        for (int i = 0; i < handles.getCount(); i++)
        {
            Handle* h = handles[i];
            if (!h->body)
                continue;
            VuVec2 w = h->getWorldPos();
            float dx = w.x - point.x;
            float dy = w.y - point.y;
            float d = sqrtf(dx * dx + dy * dy);
            if (d < radius && d < best)
            {
                best = d;
                taken = h;
            }
        }
        // On a miss *handle keeps its old value, so callers must go by the returned body.
        if (!taken)
            return nullptr;
        *handle = taken;
        return taken->body;
    }

    // Winding sum of the outline seen from the point: about 2 pi inside a
    // counter-clockwise outline, about 0 outside.
    for (int b = 0; b < bodies.getCount(); b++)
    {
        Body* body = bodies[b];
        int n = body->outline.getCount();
        if (n == 0)
            continue;
        // Turns the point back into the body's frame, where the outline is stored: for a body at
        // (2, 0) turned a quarter, (2, 1) becomes (1, 0).
        float c = cosf(-body->angle);
        float s = sinf(-body->angle);
        VuVec2 d = point - body->pos;
        VuVec2 p(d.x * c - d.y * s, d.x * s + d.y * c);
        float sum = 0.0f;
        for (int k = 1; k <= n; k++)
        {
            VuVec2 prev = unitOrX(body->outline[k - 1] - p);
            VuVec2 next = unitOrX(body->outline[k % n] - p);
            float dot = prev.x * next.x + prev.y * next.y;
            // Rounding can push the dot product just past 1, where acosf gives NaN.
            dot = dot < -1.0f ? -1.0f : (dot > 1.0f ? 1.0f : dot);
            float a = acosf(dot);
            if (prev.x * next.y - prev.y * next.x > 0.0f)
                sum += a;
            else
                sum -= a;
        }
        // From the centre of a square, four quarter turns add up to about 6.28; 3 separates that
        // from 0.
        if (sum > 3.0f)
            return body;
    }
    return nullptr;
}
