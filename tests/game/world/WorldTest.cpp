/*
 * Tests the world's level data: its default settings, its list of materials, and updateLevel(),
 * which turns text properties into images and fluid settings. The fixture gives each test a newly
 * initialised World with no global fluid. Apart from shaders, data files come from a scratch
 * folder, so a test finds just the images it wrote there itself. Tests change properties or
 * materials through the world and read the results from its public members. Some also compare
 * VuGetAllocationCount() before and after, to catch blocks that clearing or destroying leaves
 * behind.
 */
#include "game/world/World.h"

#include "base/VuMemory.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/ImageFixtures.h"
#include "game/fluid/Fluid.h"
#include "support/SilentDevice.h"
#include "support/TestDevice.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

using gametest::GlobalsGuard;
using gametest::LogCapture;
using gametest::ScratchDir;

namespace
{

// Keeps the stored order, so comparing the result with a list checks the order of the settings as
// well as their names.
std::vector<std::string> settingKeys(World const& world)
{
    std::vector<std::string> out;
    for (Property const* p : world.properties.properties)
        out.push_back(p->key.getCString());
    return out;
}

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        support::useSilentDevice(mDevice);
        // The global fluid is set aside so that updateLevel() finds none unless a test installs
        // its own; TearDown puts it back.
        mFluid = gFluid;
        gFluid = nullptr;
        mWorld = new (VU_MEM_DEFAULT) World;
        mWorld->init();
    }

    void TearDown() override
    {
        // The world goes while gFluid is still the test's value, before the saved fluid becomes
        // reachable again.
        VU_DELETE(mWorld);
        gFluid = mFluid;
    }

    // Adds a material through the world, which then lists it and frees it on clear(). Only the
    // name is set, so density and texture path keep their initial values.
    Material* material(char const* name)
    {
        Material* m = mWorld->createMaterial();
        m->name = name;
        return m;
    }

    GlobalsGuard mGuard;
    // Must stay above mDevice, whose initialiser calls mDir.path(): members are built in the order
    // they are declared.
    ScratchDir mDir;
    // Shaders from the checkout, every other data file from the scratch folder.
    support::TestDevice mDevice = support::fixtureDataDevice(mDir.path());
    World* mWorld = nullptr;
    Fluid* mFluid = nullptr;
};
} // namespace

TEST_F(WorldTest, InitLeavesAnEmptyLevelWithDefaultSettings)
{
    World& w = *mWorld;
    EXPECT_EQ(w.bodies.getCount(), 0);
    EXPECT_EQ(w.joints.getCount(), 0);
    EXPECT_EQ(w.targets.getCount(), 0);
    EXPECT_EQ(w.materials.getCount(), 0);
    EXPECT_EQ(w.handles.getCount(), 0);
    EXPECT_EQ(w.dudes.getCount(), 0);
    EXPECT_EQ(w.huts.getCount(), 0);
    EXPECT_EQ(w.rocks.getCount(), 0);
    EXPECT_EQ(w.lianas.getCount(), 0);

    std::vector<std::string> keys = { "background", "foreground", "script",    "firespeed",
                                      "firegrow",   "fluidconf",  "amountwin", "amountloose" };
    // Settings are held as text, so the numbers are compared as strings: "1.0" would not match
    // "1".
    std::vector<std::string> values = { "data/gfx/background.jpg", "", "", "1.0", "1.0", "0", "3000", "5000" };
    EXPECT_EQ(settingKeys(w), keys);
    for (size_t i = 0; i < keys.size(); i++)
        EXPECT_STREQ(w.properties.getString(keys[i].c_str()).getCString(), values[i].c_str()) << keys[i];

    for (TexRect* rect : { &w.background, &w.foreground })
    {
        EXPECT_EQ(rect->texture.getWidth(), 32);
        EXPECT_EQ(rect->texture.getFormat(), GL_RGBA);
        // Without indices the default image has no triangles, which tells it apart from a loaded
        // one.
        EXPECT_EQ(rect->indexBuffer.getCount(), 0);
    }
}

TEST_F(WorldTest, ClearRestoresDefaultsAndFreesTheLevel)
{
    // Counted after SetUp, so the blocks of the initialised world itself are part of the base.
    int before = VuGetAllocationCount();
    material("wood");
    material("a name long enough to need a block of its own")->texturePath = "data/gfx/another/long/path.png";
    mWorld->properties.setString("fluidconf", "3");
    mWorld->properties.setString("script", "data/levels/1.lua");
    mWorld->clear();
    EXPECT_EQ(mWorld->materials.getCount(), 0);
    EXPECT_STREQ(mWorld->properties.getString("fluidconf").getCString(), "0");
    EXPECT_STREQ(mWorld->properties.getString("script").getCString(), "");
    // Still the eight default keys: restoring overwrites the values in place and adds no second
    // entry for a key.
    EXPECT_EQ(mWorld->properties.getCount(), 8);
    // Only the materials array keeps its storage for the next level.
    EXPECT_EQ(VuGetAllocationCount(), before + 1);
}

TEST_F(WorldTest, MaterialsFirstIsTheDefaultAndNamesMatchExactly)
{
    Material* wood = material("wood");
    Material* stone = material("stone");
    Material* metal = material("metal");
    EXPECT_EQ(wood->density, 0.0f);
    EXPECT_EQ(wood->texturePath.getLength(), 0);
    EXPECT_EQ(mWorld->getDefaultMaterial(), wood);

    struct
    {
        char const* name;
        // Only the whole name in the same case matches. "Stone", the shorter "ston" and the longer
        // "stones" all miss, and a miss gives the first material, wood, rather than null.
        Material* want;
    } lookups[] = {
        { "stone", stone }, { "metal", metal }, { "wood", wood }, { "Stone", wood },
        { "ston", wood },   { "stones", wood }, { "", wood },     { "glass", wood },
    };
    for (auto const& k : lookups)
        EXPECT_EQ(mWorld->findMaterial(k.name), k.want) << k.name;

    // Removal moves the last element into the gap.
    mWorld->destroyMaterial(wood);
    ASSERT_EQ(mWorld->materials.getCount(), 2);
    EXPECT_EQ(mWorld->materials[0], metal);
    EXPECT_EQ(mWorld->materials[1], stone);
    // The default is whatever stands at index 0, so destroying wood hands the role to metal, the
    // former last entry, and not to stone, the next in line.
    EXPECT_EQ(mWorld->getDefaultMaterial(), metal);
    EXPECT_EQ(mWorld->findMaterial("wood"), metal);
}

TEST_F(WorldTest, DestroyMaterialRemovesEveryEntryAndFreesUnlistedOnes)
{
    int before = VuGetAllocationCount();
    Material* a = material("a");
    Material* b = material("b");
    mWorld->materials.add(a); // listed twice: a b a
    // Both entries must go before the material is freed, or the list would keep a dangling
    // pointer. Since the last element fills the gap, removing index 0 of "a b a" puts the other a
    // there, so a forward scan has to look at the same index again.
    mWorld->destroyMaterial(a);
    ASSERT_EQ(mWorld->materials.getCount(), 1);
    EXPECT_EQ(mWorld->materials[0], b);

    Material* loose = new (VU_MEM_DEFAULT) Material;
    loose->name = "never listed, and long enough for its own block";
    // A material outside the list is freed all the same, which the final allocation count proves,
    // and null is accepted without effect.
    mWorld->destroyMaterial(loose);
    mWorld->destroyMaterial(nullptr);
    EXPECT_EQ(mWorld->materials.getCount(), 1);
    mWorld->destroyMaterial(b);
    // The array keeps its storage, everything else is back.
    EXPECT_EQ(VuGetAllocationCount(), before + 1);
}

TEST_F(WorldTest, NoMaterialGivesALoggedFallbackInsteadOfNull)
{
    LogCapture log;
    Material* fallback = mWorld->getDefaultMaterial();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(mWorld->findMaterial("wood"), fallback);
    EXPECT_GT(fallback->density, 0.0f);
    EXPECT_EQ(fallback->texture.getWidth(), 32);
    EXPECT_TRUE(fallback->texture.isRepeat());
    // One line for each of the two lookups above: the message is repeated, not given only once.
    EXPECT_EQ(log.mLines.size(), 2u);
    EXPECT_EQ(log.mLines[0], "No material in the level, using a built-in one\n");
    // The fallback never enters the list, so the first material created afterwards sits at index 0
    // and becomes the default.
    EXPECT_EQ(mWorld->materials.getCount(), 0);

    Material* wood = material("wood");
    EXPECT_EQ(mWorld->getDefaultMaterial(), wood);
}

TEST_F(WorldTest, FluidConfigurationSetsTheFluid)
{
    Fluid* fluid = new (VU_MEM_DEFAULT) Fluid(false);
    // updateLevel() reaches the fluid through this global, so it has to be set before the loop.
    gFluid = fluid;
    struct Case
    {
        char const* value;
        int maxParticles, maxSpray;
        // The text is read as a whole number, so "2.9" acts as 2. Values outside 1 to 3, and text
        // that is no number, give the same settings as "0".
        float particleLife, emitCount;
    } cases[] = {
        { "1", 1200, 480, 4.0f, 4.0f }, { "2", 1600, 320, 5.0f, 8.0f }, { "2.9", 1600, 320, 5.0f, 8.0f },
        // The largest setting is all the fluid holds.
        { "3", FLUID_MAX_PARTICLES, FLUID_MAX_SPRAY, 5.0f, 8.0f },
        { "0", 600, 240, 3.5f, 4.0f },  { "", 600, 240, 3.5f, 4.0f },   { "4", 600, 240, 3.5f, 4.0f },
        { "-1", 600, 240, 3.5f, 4.0f }, { "two", 600, 240, 3.5f, 4.0f },
    };
    for (Case const& k : cases)
    {
        // Stale values go in before each update, so the zeros and the texture pointer checked
        // below can only come from this pass.
        fluid->count = 7;
        fluid->totalEmitted = 99;
        fluid->backgroundTexture = nullptr;
        mWorld->properties.setString("fluidconf", k.value);
        mWorld->updateLevel();
        EXPECT_EQ(fluid->maxParticles, k.maxParticles) << k.value;
        EXPECT_EQ(fluid->maxSpray, k.maxSpray) << k.value;
        EXPECT_EQ(fluid->particleLife, k.particleLife) << k.value;
        EXPECT_EQ(fluid->emitCount, k.emitCount) << k.value;
        EXPECT_EQ(fluid->backgroundTexture, &mWorld->background.texture) << k.value;
        EXPECT_EQ(fluid->count, 0) << k.value; // reset
        EXPECT_EQ(fluid->totalEmitted, 0) << k.value;
    }
    // Cleared before the delete, so that nothing run later, the world's own deletion in TearDown
    // included, finds a freed fluid.
    gFluid = nullptr;
    VU_DELETE(fluid);
}

TEST_F(WorldTest, UpdateLevelLoadsTheImages)
{
    mDir.write("data/gfx/background.jpg", imagetest::jpeg(64, 64, imagetest::quadrants(64, 64, 3)));
    mDir.write("data/gfx/fg.png", imagetest::png(64, 64, 6, imagetest::quadrants(64, 64, 4)));
    LogCapture log;

    // Default settings: the background from its default path, no foreground.
    mWorld->updateLevel();
    EXPECT_EQ(mWorld->background.texture.getWidth(), 64);
    // The background is a grid of 8 by 8 points: 64 vertices, and 7 * 7 cells of two triangles, so
    // 49 * 6 = 294 indices.
    EXPECT_EQ(mWorld->background.vertexBuffer.getCount(), 64);
    EXPECT_EQ(mWorld->background.indexBuffer.getCount(), 294);
    EXPECT_FALSE(mWorld->background.blended);
    EXPECT_EQ(mWorld->foreground.texture.getWidth(), 32);
    EXPECT_EQ(mWorld->foreground.indexBuffer.getCount(), 0);
    // Without a fluid the images still come, and the gap is logged.
    EXPECT_EQ(log.all(), "No fluid to configure for the level\n");

    // A foreground is trimmed on a 32 grid; an empty background still
    // initialises, and falls back to the default look.
    mWorld->properties.setString("foreground", "data/gfx/fg.png");
    mWorld->properties.setString("background", "");
    mWorld->updateLevel();
    EXPECT_EQ(mWorld->foreground.vertexBuffer.getCount(), 32 * 32);
    // 32 points a side enclose 31 * 31 cells, and at six indices each that is 5766. The full count
    // means that trimming dropped no cell of this image.
    EXPECT_EQ(mWorld->foreground.indexBuffer.getCount(), 31 * 31 * 6);
    EXPECT_TRUE(mWorld->foreground.blended);
    EXPECT_EQ(mWorld->background.texture.getWidth(), 32);
    EXPECT_EQ(mWorld->background.indexBuffer.getCount(), 0);

    // Clearing brings both back to the default image.
    mWorld->clear();
    EXPECT_EQ(mWorld->foreground.texture.getWidth(), 32);
    EXPECT_EQ(mWorld->foreground.indexBuffer.getCount(), 0);
}
