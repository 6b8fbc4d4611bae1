#pragma once

// Where the game's shipped content lies, for the tests that check it: the
// checkout's data folder and every level file of every world, and the stage
// the tests load those levels onto.

#include "base/VuFileInputStream.h"
#include "base/VuMemory.h"
#include "game/Globals.h"
#include "game/WholeFile.h"
#include "game/fluid/Fluid.h"
#include "game/world/World.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace contentfiles
{
namespace fs = std::filesystem;

inline std::string dataRoot()
{
    return DRIBBO_SOURCE_DIR;
}

// The level files of every world: those its "world.xml" names, and every
// "levelNN.xml" beside it.
inline std::vector<std::string> levelFiles()
{
    // Every test process lists the levels as it starts: the patterns are
    // compiled once, not once a file.
    static std::regex const levelName("level[0-9]+\\.xml");
    static std::regex const listedFile("file=\"([^\"]+)\"");
    std::set<std::string> names;
    fs::path worlds = fs::path(dataRoot()) / "data" / "worlds";
    if (!fs::is_directory(worlds))
        return {};
    for (auto const& world : fs::directory_iterator(worlds))
    {
        if (!world.is_directory())
            continue;
        for (auto const& file : fs::directory_iterator(world.path()))
        {
            std::string name = file.path().filename().string();
            if (std::regex_match(name, levelName))
                names.insert(fs::relative(file.path(), dataRoot()).generic_string());
        }
        fs::path listing = world.path() / "world.xml";
        if (fs::exists(listing))
        {
            std::string text = testfiles::readWholeFile(listing);
            for (std::sregex_iterator it(text.begin(), text.end(), listedFile), end; it != end; ++it)
                names.insert((*it)[1].str());
        }
    }
    return std::vector<std::string>(names.begin(), names.end());
}

// The level files of one world, as levelFiles lists them.
inline std::vector<std::string> levelFilesOf(int world)
{
    std::string folder = "data/worlds/" + std::to_string(world) + "/";
    std::vector<std::string> out;
    for (std::string const& name : levelFiles())
        if (name.rfind(folder, 0) == 0)
            out.push_back(name);
    return out;
}

// A test's name made of its level file's name below data/worlds/.
inline std::string levelTestName(::testing::TestParamInfo<std::string> const& info)
{
    std::string s = info.param.substr(std::string("data/worlds/").size());
    for (char& c : s)
        if (!isalnum((unsigned char)c))
            c = '_';
    return s;
}

inline bool dataFileExists(std::string const& name)
{
    return name.rfind("data/", 0) == 0 && fs::is_regular_file(fs::path(dataRoot()) / name);
}

// What the content tests add to a body scene (after its set-up, before its
// tear-down): the game's own gravity rather than the body tests' stronger
// one, an unthreaded fluid for the levels' water settings, and none of the
// scene's materials, so that each level brings its own.
class LevelStage
{
public:
    void enter()
    {
        mFluid = new (VU_MEM_DEFAULT) Fluid(false);
        gFluid = mFluid;
        gPhysWorld->SetGravity(b2Vec2(0.0f, -4.0f));
        while (gWorld->materials.getCount() > 0)
            gWorld->destroyMaterial(gWorld->materials[0]);
    }

    void leave()
    {
        VU_DELETE(mFluid);
        gFluid = nullptr;
    }

    // Loads a data-relative level file into gWorld; false when it cannot be read.
    static bool load(std::string const& name)
    {
        VuFileInputStream in;
        std::string path = dataRoot() + "/" + name;
        if (!in.open(path.c_str()))
            return false;
        gWorld->loadLevel(in, int(in.getSize()));
        return true;
    }

    Fluid* mFluid = nullptr;

private:
};
} // namespace contentfiles
