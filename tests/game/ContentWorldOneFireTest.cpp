// World 1 teaches the game to a player who has never seen it, most likely
// with a mouse: aim, then spray, then let go to look and aim again. So its
// fire grows back slowly after a burst of water, and it never creeps where
// the water cannot follow.
//
// The stream is modelled as the truck's water: from the nozzle at every
// height the boom takes and at every whole degree of aim, at full pressure,
// along the path the game's stream flies until it strikes a body, then as
// drops running along the surfaces they meet for the rest of their life.
// Every fire the level starts with must get water that way (flying, or
// running there as the level intends), and every place the fire can spread
// to, by the fire's own rule, must be one the stream can be aimed at: drops
// of a few neighbouring aims from one height fly onto it, so that a finger
// that is a little off, and the stream's own wavering, still put it out.

#include "game/LevelScene.h"

#include "game/FixedStep.h"
#include "game/GameState.h"
#include "game/fluid/Fire.h"
#include "game/fluid/FluidTuning.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Truck.h"
#include "game/world/ClosestPoint.h"
#include "game/world/Convex.h"
#include "game/world/Target.h"
#include "support/PlayArea.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// What the game's fire and water do each step.
const float kSpreadStep = 0.05f;     // a strong point tries to light this far away
const float kSurfaceOffset = 0.005f; // a new point sits this far off the surface
const float kFlameGap = 0.035f;      // no new point this near a burning one
const float kDropSpeed = 0.05f;      // the nozzle's full pressure, per step
const float kGravity = 0.001f;       // added to a drop's fall every step
// A particle a radius past the sides or the bottom of the play area dies.
const float kKillMargin = FLUID_RADIUS;
// A fire takes water from a particle this near; the check asks for a little
// less, so that a stream that only brushes past does not count.
const float kWet = 0.05f;
// A drop that runs along a surface keeps this much of its speed per step.
const float kRunning = 0.97f;
// The aims, in whole degrees, that must each fly a drop onto a place the
// fire can spread to: the stream wavers by about a degree and a half either
// way.
const int kAimWindow = 3;
const int kLowestAim = -90;
const int kAims = 181;
// A fire that a burst of water has brought down to half its strength burns
// at full strength again no sooner than this (seconds without water): long
// enough for a player to let go, look and aim again.
const float kGrowBack = 6.0f;

float distanceToSegment(VuVec2 p, VuVec2 a, VuVec2 b)
{
    VuVec2 d = b - a;
    float len2 = d.lengthSquared();
    float t = len2 > 0.0f ? ((p - a).x * d.x + (p - a).y * d.y) / len2 : 0.0f;
    t = std::max(0.0f, std::min(1.0f, t));
    return (a + d * t - p).length();
}

// The first surface that water meets along a segment; bodies that water
// passes through are left out.
class WaterRay : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* fixture, b2Vec2 const& point, b2Vec2 const& normal, float fraction) override
    {
        Convex* convex = reinterpret_cast<Convex*>(fixture->GetUserData().pointer);
        if (!convex || !convex->body || !convex->body->fluidCollide)
            return -1.0f;
        hit = true;
        this->point = VuVec2(point.x, point.y);
        this->normal = VuVec2(normal.x, normal.y);
        return fraction;
    }

    bool hit = false;
    VuVec2 point;
    VuVec2 normal;
};

ClosestPoint nearestSurface(VuVec2 p, float range)
{
    ClosestPoint query;
    query.point = p;
    query.normal = VuVec2(0.0f, 0.0f);
    b2AABB box;
    box.lowerBound.Set(p.x - range, p.y - range);
    box.upperBound.Set(p.x + range, p.y + range);
    gPhysWorld->QueryAABB(&query, box);
    return query;
}

// A place where fire burns or can burn, and which aims bring water to it:
// one flag per nozzle height and aim, for a drop that flies onto it, and
// whether any drop gets there at all.
struct Spot
{
    VuVec2 pos;
    Body* body;
    bool start;
    std::vector<bool> flownOnto;
    bool wet = false;
};

// The level's fires and every place they can reach by the fire's rule of
// spreading: a strong point tries a spot a step away in any direction and
// lights the nearest body there if that body burns. A place nearer than half
// the flames' gap to one already found adds nothing new.
std::vector<Spot> fireSpots(World const& w, float fireSpeed)
{
    std::vector<Spot> spots;
    for (int i = 0; i < w.targets.getCount(); i++)
    {
        VuVec2 p(w.targets[i]->x, w.targets[i]->y);
        spots.push_back({ p, nearestSurface(p, 0.1f).body, true, {} });
    }
    // A point spreads only while firespeed times its strength, at most 1,
    // is above 0.5.
    if (fireSpeed <= 0.5f)
        return spots;
    const int kDirections = 48;
    for (size_t i = 0; i < spots.size() && spots.size() < 2000; i++)
    {
        for (int k = 0; k < kDirections; k++)
        {
            float a = 6.2831855f * float(k) / kDirections;
            VuVec2 c = spots[i].pos + VuVec2(cosf(a), sinf(a)) * kSpreadStep;
            ClosestPoint nearest = nearestSurface(c, kSpreadStep);
            float d = nearest.distance;
            if (!nearest.body || !(d > 0.0f && d < kSpreadStep) || !nearest.body->burnable)
                continue;
            VuVec2 q = c + nearest.normal * (kSurfaceOffset - d);
            // Out of the play area a point goes out by itself.
            if (q.x > gWorldMaxX || q.x < gWorldMinX || q.y > gWorldMaxY || q.y < gWorldMinY)
                continue;
            bool known = false;
            for (Spot const& s : spots)
                known = known || (s.pos - q).length() < 0.5f * kFlameGap;
            if (!known)
                spots.push_back({ q, nearest.body, false, {} });
        }
    }
    return spots;
}

// Where the water leaves the nozzle with the boom at each height it is asked
// for, from folded to stretched.
std::vector<VuVec2> nozzlePositions()
{
    std::vector<VuVec2> out;
    Truck truck;
    truck.init();
    for (float h = -0.9f; h <= 0.91f; h += 0.1f)
    {
        truck.targetHeight = h;
        for (int i = 0; i < 300; i++)
            truck.update();
        VuVec2 p = truck.parts[Truck::NOZZLE].pos - VuVec2(0.0f, 0.01f);
        bool known = false;
        for (VuVec2 q : out)
            known = known || (q - p).length() < 0.01f;
        if (!known)
            out.push_back(p);
    }
    return out;
}

// Each cell of a grid over the play area lists the spots near it, so that
// each step of a drop looks at those spots only.
class SpotGrid
{
public:
    explicit SpotGrid(std::vector<Spot>& spots) : mSpots(spots), mCells(size_t(kColumns * kRows))
    {
        // A step is at most a cell long, so the spots within two cells of
        // its middle are all it can come near.
        for (size_t i = 0; i < spots.size(); i++)
        {
            int cx, cy;
            cellOf(spots[i].pos, cx, cy);
            for (int x = std::max(cx - 2, 0); x <= std::min(cx + 2, kColumns - 1); x++)
                for (int y = std::max(cy - 2, 0); y <= std::min(cy + 2, kRows - 1); y++)
                    mCells[size_t(y * kColumns + x)].push_back(i);
        }
    }

    // Marks every spot the step from a to b comes within the wet distance of.
    void wet(VuVec2 a, VuVec2 b, bool flying, size_t aim)
    {
        int cx, cy;
        cellOf((a + b) * 0.5f, cx, cy);
        if (cx < 0 || cx >= kColumns || cy < 0 || cy >= kRows)
            return;
        for (size_t i : mCells[size_t(cy * kColumns + cx)])
        {
            Spot& s = mSpots[i];
            if (distanceToSegment(s.pos, a, b) >= kWet)
                continue;
            s.wet = true;
            if (flying)
                s.flownOnto[aim] = true;
        }
    }

private:
    static constexpr float kLeft = -1.5f;
    static constexpr float kBottom = -1.2f;
    static constexpr int kColumns = 60; // 3 units of kWet
    static constexpr int kRows = 48;    // 2.4 units

    static void cellOf(VuVec2 p, int& x, int& y)
    {
        x = int(floorf((p.x - kLeft) / kWet));
        y = int(floorf((p.y - kBottom) / kWet));
    }

    std::vector<Spot>& mSpots;
    std::vector<std::vector<size_t>> mCells;
};

// The stream's path as the game's water flies it, y = x tan(a) - k x^2
// (1 + tan(a)^2) over the distance x from the nozzle: the water behind
// pushes the front on, so the stream falls less than a lone drop would,
// and more the farther it goes (measured, k = 0.03 + 0.056 x).
VuVec2 streamAt(VuVec2 nozzle, float angle, float x)
{
    float t = tanf(angle);
    float k = 0.03f + 0.056f * x;
    return nozzle + VuVec2(x, x * t - k * x * x * (1.0f + t * t));
}

// Throws the stream's drops and marks the spots each one waters: along the
// stream's path until it strikes a body, then as a lone drop running along
// the surfaces it meets.
void throwDrops(std::vector<VuVec2> const& nozzles, int lifeSteps, std::vector<Spot>& spots)
{
    for (Spot& s : spots)
        s.flownOnto.assign(nozzles.size() * kAims, false);
    SpotGrid grid(spots);
    for (size_t n = 0; n < nozzles.size(); n++)
    {
        for (int k = 0; k < kAims; k++)
        {
            float a = float(kLowestAim + k) * 3.1415927f / 180.0f;
            VuVec2 p = nozzles[n];
            VuVec2 v(0.0f, 0.0f);
            bool flying = true;
            for (int step = 1; step <= lifeSteps; step++)
            {
                VuVec2 next;
                if (flying)
                {
                    next = streamAt(nozzles[n], a, float(step) * kDropSpeed * cosf(a));
                    v = next - p;
                }
                else
                {
                    v.y -= kGravity;
                    v = v * kRunning;
                    // A drop come to rest waters nothing new.
                    if (v.lengthSquared() < 1e-8f)
                        break;
                    next = p + v;
                }
                bool struck = false;
                if ((next - p).lengthSquared() > 1e-12f)
                {
                    WaterRay ray;
                    gPhysWorld->RayCast(&ray, b2Vec2(p.x, p.y), b2Vec2(next.x, next.y));
                    if (ray.hit)
                    {
                        // On the surface the drop keeps what runs along it.
                        next = ray.point + ray.normal * 0.002f;
                        float into = v.x * ray.normal.x + v.y * ray.normal.y;
                        if (into < 0.0f)
                            v = v - ray.normal * into;
                        struck = true;
                    }
                }
                grid.wet(p, next, flying, n * kAims + k);
                flying = flying && !struck;
                p = next;
                if (p.x > gWorldMaxX + kKillMargin || p.x < gWorldMinX - kKillMargin ||
                    p.y < gWorldMinY - kKillMargin)
                    break;
            }
        }
    }
}

// The widest run of neighbouring aims from one height that fly drops onto
// the spot.
int aimWindow(Spot const& s, size_t heights)
{
    int best = 0;
    for (size_t n = 0; n < heights; n++)
    {
        int run = 0;
        for (int k = 0; k < kAims; k++)
        {
            run = s.flownOnto[n * kAims + k] ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

class ContentWorldOneFire : public contentfiles::LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        support::setGamePlayArea();
    }
};

TEST_P(ContentWorldOneFire, GrowsBackSlowlyAfterABurstOfWater)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    Fire* fire = new (VU_MEM_DEFAULT) Fire;
    gFire = fire;
    gState = STATE_PLAY;
    fire->init();
    ASSERT_GT(fire->pointCount, 0) << name;
    for (int i = 0; i < fire->pointCount; i++)
        fire->points[i].intensity = 0.5f;
    int steps = 0;
    while (fire->points[0].intensity < 1.0f && steps < 10000)
    {
        fire->update();
        steps++;
    }
    EXPECT_GE(float(steps) * FIXED_STEP, kGrowBack)
        << name << ": a fire at half strength burns at full strength again after " << float(steps) * FIXED_STEP
        << " s";
    gFire = nullptr;
    VU_DELETE(fire);
}

TEST_P(ContentWorldOneFire, SpreadsOnlyWhereTheStreamCanBeAimed)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(contentfiles::LevelStage::load(name)) << name;
    World& w = *gWorld;
    std::vector<Spot> spots = fireSpots(w, w.properties.getString("firespeed").toFloat());
    std::vector<VuVec2> nozzles = nozzlePositions();
    throwDrops(nozzles, int(gFluid->particleLife / FIXED_STEP), spots);

    int narrowest = kAims;
    std::string starts;
    for (Spot const& s : spots)
    {
        char where[96];
        snprintf(where, sizeof where, "(%.3f %.3f) on %s", s.pos.x, s.pos.y,
                 s.body ? s.body->name.getCString() : "nothing");
        int window = aimWindow(s, nozzles.size());
        if (s.start)
        {
            EXPECT_TRUE(s.wet) << name << ": the fire at " << where << " gets no water";
            starts += " " + std::to_string(window);
            continue;
        }
        narrowest = std::min(narrowest, window);
        EXPECT_GE(window, kAimWindow) << name << ": fire can spread to " << where
                                      << ", which the stream can be aimed at over only " << window << " degrees";
    }
    printf("%s: its fires are aimed at over%s degrees; %d places the fire can spread to, the narrowest aimed at "
           "over %d\n",
           name.c_str(), starts.c_str(), int(spots.size() - w.targets.getCount()), narrowest);
}

INSTANTIATE_TEST_SUITE_P(WorldOne, ContentWorldOneFire, ::testing::ValuesIn(contentfiles::levelFilesOf(1)),
                         contentfiles::levelTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentWorldOneFire);
} // namespace
