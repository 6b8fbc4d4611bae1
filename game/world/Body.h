#pragma once

#include "base/VuArray.h"
#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/world/Convex.h"
#include "game/world/PropertyBag.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

#include <box2d/b2_math.h>

class b2Body;
class Material;
class Rock;
class VuRenderer;
class WaterCover;

// One rigid piece of a level: a body-local outline (concave parts allowed),
// a material, a property bag, one physics body, one render mesh and one
// Convex per convex piece of the outline. Made and destroyed through gWorld;
// every change of the physics body happens on the main thread outside the
// simulation step.
class Body
{
public:
    Body();
    ~Body();

    // Applies the bag (name, hidden, pose, material, burnable, dynamic) and
    // rebuilds the physics body and the mesh.
    void loadFromProperties();

    // Rebuilds the physics body, its fixtures and the Convex records from
    // the pose, the outline, the dynamic mode, the material and the bag.
    void updatePhysics();

    // Applies "layer": category L, mask L without bit 0; bit 0 says whether
    // water collides with the body.
    void updateLayer();

    // Recomputes the world normals and plane offsets of every Convex from
    // the stored pose.
    void transformConvexes();

    // Appends a regular n-gon of the given radius to the outline.
    void initNgon(float radius, int n);

    // After each physics step: the stuck rule, the pose copy, the world
    // planes of moving bodies and the grab-only mode.
    void tick();

    // Velocity of the physics body at a world point; zero without one.
    VuVec2 getPointVelocity(VuVec2 const& p) const;

    // Rebuilds the render mesh from the outline and the bag.
    void updateMesh();

    // Start-up: the body shader, the contact sounds and the contact listener.
    static void sInit();
    // Draws every body of gWorld (hidden ones into depth only, first) and
    // plays the contact sounds gathered since the last call.
    static void render(VuRenderer* renderer);
    // Draws the visible bodies again at alpha, each only where it was seen
    // (its own depth passes, whatever lay in front still hides it) and only
    // where the water lies over it, for the scene's pass over the water:
    // of each body only the triangles behind the water's plane, the rest
    // being where the water's depth test never lets it cover them.
    static void renderThroughWater(VuRenderer* renderer, float alpha, WaterCover const& water);
    // A box in the world that holds all of the body as drawn.
    void getDrawnBounds(VuVec2& min, VuVec2& max) const;

    VuVec2 pos;
    float angle;
    VuArray<VuVec2> outline;
    b2Body* physBody;
    Material* material;
    bool hidden;
    bool burnable;
    bool fluidCollide;
    int32_t dynamic; // 0 static, 1 dynamic, 2 static until grabbed
    bool grabbed;
    Rock* rock;
    VuVertexFormat format;
    VuVertexBuffer vertexBuffer;
    VuIndexBuffer indexBuffer;
    // Where in indexBuffer the triangles with a corner behind the water's
    // plane begin; those before it lie wholly at or in front of it.
    int behindWaterFirst;
    // Exactly as many as the outline has pieces: most bodies have one or
    // two, and a record is nearly 500 bytes.
    VuArray<Convex> convexes;
    VuString name;
    PropertyBag properties;
    b2Transform lastTransform;
    int32_t stuckCount;

private:
    Body(Body const&) = delete;
    Body& operator=(Body const&) = delete;

    void buildConvexes();
    void findInternalEdges();
};

// Ends every touch grab on the body: its mouse joints are destroyed, the
// body's and the held handles' grabbed flags are cleared and the touch slots
// are emptied. Called before a body's physics body goes away (a rebuild, a
// stuck body's rebuild, destruction), so that no mouse joint is left
// pointing at it. Null is ignored.
void releaseBody(Body* body);

