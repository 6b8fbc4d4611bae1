#include "game/world/World.h"

#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/FluidParticle.h"
#include "game/world/LevelBounds.h"

#include <GLES2/gl2.h>
#include <cstring>

World::World() : mFallbackReady(false)
{
    // Used only when a level names no material at all.
    mFallbackMaterial.density = 1.0f;
    mFallbackMaterial.friction = 0.5f;
    mFallbackMaterial.restitution = 0.0f;
}

World::~World()
{
    destroyObjects();
    properties.clear();
}

void World::init()
{
    clear();
}

void World::clear()
{
    background.clear();
    foreground.clear();

    properties.clear();
    properties.add("background", "data/gfx/background.jpg");
    properties.add("foreground", "");
    properties.add("script", "");
    properties.add("firespeed", "1.0");
    properties.add("firegrow", "1.0");
    properties.add("fluidconf", "0");
    properties.add("amountwin", "3000");
    properties.add("amountloose", "5000");

    destroyObjects();
}

// Empties a kind through its own destroy, first element first, until none
// is left.
template <typename T> void World::destroyAll(VuArray<T*>& list, void (World::*destroy)(T*))
{
    while (list.getCount() > 0)
        (this->*destroy)(list[0]);
}

// The order matters: rocks first, because each rock destroys its own body;
// then joints, targets, bodies, materials, handles, dudes, huts and lianas.
// Destroying a body also destroys the joints and handles on it, so each later
// step only finds what is left and nothing is destroyed twice.
void World::destroyObjects()
{
    destroyAll(rocks, &World::destroyRock);
    destroyAll(joints, &World::destroyJoint);
    destroyAll(targets, &World::destroyTarget);
    destroyAll(bodies, &World::destroyBody);
    destroyAll(materials, &World::destroyMaterial);
    destroyAll(handles, &World::destroyHandle);
    destroyAll(dudes, &World::destroyDude);
    destroyAll(huts, &World::destroyHut);
    destroyAll(lianas, &World::destroyLiana);
}

Material* World::createMaterial()
{
    return adopt(materials);
}

void World::destroyMaterial(Material* material)
{
    discard(materials, material);
}

Material* World::getDefaultMaterial()
{
    if (materials.getCount() > 0)
        return materials[0];
    // A body before the first material: carry on with a plain checkerboard
    // material rather than handing out null.
    gameLog("No material in the level, using a built-in one");
    if (!mFallbackReady)
    {
        mFallbackReady = true;
        mFallbackMaterial.texture.init(32, 32, GL_RGBA);
        mFallbackMaterial.texture.loadDefault();
        mFallbackMaterial.texture.enableRepeat(true);
    }
    return &mFallbackMaterial;
}

Material* World::findMaterial(VuString const& name)
{
    int length = name.getLength();
    for (Material* m : materials)
    {
        if (m->name.getLength() == length && memcmp(m->name.getCString(), name.getCString(), size_t(length)) == 0)
            return m;
    }
    return getDefaultMaterial();
}

namespace
{
struct FluidConf
{
    int maxParticles;
    int maxSpray;
    float particleLife;
    float emitCount;
};

// Configurations 1 to 3; every other value takes the last row.
const FluidConf sFluidConfs[4] = {
    { 1200, 480, 4.0f, 4.0f },
    { 1600, 320, 5.0f, 8.0f },
    { FLUID_MAX_PARTICLES, FLUID_MAX_SPRAY, 5.0f, 8.0f },
    { 600, 240, 3.5f, 4.0f },
};
} // namespace

void World::updateLevel()
{
    // The level's images share one allowance of pixels (LevelBounds.h).
    background.init(getPath(properties.getString("background")).getCString(), false, 8,
                    LevelBounds::PIXELS_PER_IMAGE, LevelBounds::imageAllowanceName().getCString());

    VuString foregroundName = properties.getString("foreground");
    if (foregroundName.getLength() > 0)
        foreground.init(getPath(foregroundName).getCString(), true, 32,
                        LevelBounds::imageAllowance(LevelBounds::IMAGE_PIXELS - background.getPixels()),
                        LevelBounds::imageAllowanceName().getCString());

    if (!gFluid)
    {
        gameLog("No fluid to configure for the level");
        return;
    }
    gFluid->backgroundTexture = &background.texture;
    gFluid->init(VuVec2(0.0f, 0.0f));

    int conf = properties.getString("fluidconf").toInt();
    FluidConf const& c = sFluidConfs[conf >= 1 && conf <= 3 ? conf - 1 : 3];
    gFluid->maxParticles = c.maxParticles;
    gFluid->maxSpray = c.maxSpray;
    gFluid->particleLife = c.particleLife;
    gFluid->emitCount = c.emitCount;

    // Never beyond what the fluid's fixed arrays hold.
    if (gFluid->maxParticles > FLUID_MAX_PARTICLES)
        gFluid->maxParticles = FLUID_MAX_PARTICLES;
    if (gFluid->maxSpray > FLUID_MAX_SPRAY)
        gFluid->maxSpray = FLUID_MAX_SPRAY;
}
