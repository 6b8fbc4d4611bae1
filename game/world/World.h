#pragma once

#include "base/VuArray.h"
#include "base/VuMemory.h"
#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/resources/TexRect.h"
#include "game/world/Material.h"
#include "game/world/PropertyBag.h"

class Body;
class Joint;
class Target;
class Handle;
class Dude;
class Hut;
class Rock;
class Liana;
class VuInputStream;
class VuXmlParser;
class VuOutputStream;

// The container of one level (gWorld). It owns every placed object, the
// level settings and the background and foreground images. Objects are
// created and destroyed only through it; each array holds owning pointers in
// creation order until a removal moves the last element into the gap. Every
// consumer iterates the arrays directly. Main thread only.
//
// Each object kind's create and destroy operations are defined with that
// kind, on top of adopt and discard below; clear destroys every kind in a
// fixed order (see World.cpp).
class World
{
public:
    World();
    ~World();

    // Called once at start-up: an empty level with default settings.
    void init();

    // Default images, default settings, and no objects.
    void clear();

    Body* createBody();
    Joint* createJoint();
    Target* createTarget();
    Material* createMaterial();
    Handle* createHandle();
    Dude* createDude();
    Hut* createHut();
    Rock* createRock();
    Liana* createLiana();

    // Each removes the object from its array (also when it is listed more
    // than once), then destroys and frees it; an object that is not listed is
    // still destroyed. Destroying a body first drops the touch grabs on it
    // and destroys its joints and handles.
    void destroyBody(Body* body);
    void destroyJoint(Joint* joint);
    void destroyTarget(Target* target);
    void destroyMaterial(Material* material);
    void destroyHandle(Handle* handle);
    void destroyDude(Dude* dude);
    void destroyHut(Hut* hut);
    void destroyRock(Rock* rock);
    void destroyLiana(Liana* liana);

    // The first material. A level without materials (a broken file that
    // lists a body first) gets a built-in fallback instead of null, logged.
    Material* getDefaultMaterial();
    // The first material of that exact name, else the default material.
    Material* findMaterial(VuString const& name);

    // The first body of that exact name; null when none.
    Body* findBody(VuString const& name);
    // Picking under a touch: with handle, the nearest grab handle within the
    // pick radius (stored through handle) and its body; without, the first
    // body whose outline holds the point. Null when nothing is hit.
    Body* findBody(VuVec2 const& point, Handle** handle);

    // Level file in and out.
    void loadLevel(VuInputStream& stream, int size);
    // The level readLevelDocument read into level, its root current; with
    // no current element, an empty level. fileName names the file in the
    // lines about what in it was refused when no level is current.
    void loadLevel(VuXmlParser& level, char const* fileName = "");
    void saveLevel(VuOutputStream& stream);

    // Applies the level settings: background and foreground images, the
    // fluid's background texture, a fluid reset and the fluid configuration.
    void updateLevel();

    VuArray<Body*> bodies; // also the bodies of falling rocks
    VuArray<Joint*> joints;
    VuArray<Target*> targets;
    VuArray<Material*> materials; // the first is the default
    VuArray<Handle*> handles;
    VuArray<Dude*> dudes;
    VuArray<Hut*> huts;
    VuArray<Rock*> rocks;
    VuArray<Liana*> lianas;
    PropertyBag properties; // the level settings
    TexRect background;
    TexRect foreground;

private:
    World(World const&) = delete;
    World& operator=(World const&) = delete;

    // The plumbing of every createX and destroyX: a new object appended to
    // its kind's array (null, and nothing listed, when memory runs out), and
    // an object taken out of it wherever it is listed, then destroyed and
    // freed (null is ignored). Instantiated where the kind is complete.
    template <typename T> static T* adopt(VuArray<T*>& list)
    {
        T* object = new (VU_MEM_DEFAULT) T;
        if (object)
            list.add(object);
        return object;
    }
    template <typename T> static void discard(VuArray<T*>& list, T* object)
    {
        if (!object)
            return;
        list.removeValue(object);
        VU_DELETE(object);
    }

    // Every object, kind by kind in clear's order, each through its own
    // destroy.
    void destroyObjects();
    template <typename T> void destroyAll(VuArray<T*>& list, void (World::*destroy)(T*));
    // A body's destruction takes these along; each is defined with its kind.
    void destroyJointsOf(Body* body);
    void destroyHandlesOf(Body* body);

    Material mFallbackMaterial;
    bool mFallbackReady;
};
