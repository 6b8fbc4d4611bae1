#pragma once

// A recorded way through a level: touches in world units keyed by the frame
// of play (0 is the first frame after the level started), one per line,
// '#' starting a comment:
//
//   <frame> down|move|up <slot> <x> <y>
//
// Solutions lie in tests/game/solutions/<world>/levelNN.txt beside the level
// data/worlds/<world>/levelNN.xml. The game tests play them on the whole game
// in this process; the program tests turn them into the headless program's
// touch script and replay them on the real program.

#include "game/Device.h"
#include "game/WholeFile.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace levelsolution
{
struct Step
{
    int frame;
    std::string action; // "down", "move" or "up"
    int slot;
    float x;
    float y;
};

// Empty with a message in error when a line cannot be read.
inline std::vector<Step> parse(std::string const& text, std::string& error)
{
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        number++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        Step s{};
        if (!(words >> s.frame))
            continue;
        if (!(words >> s.action >> s.slot >> s.x >> s.y) ||
            (s.action != "down" && s.action != "move" && s.action != "up") || s.slot < 0 ||
            s.slot >= Device::MAX_TOUCHES || s.frame < 0)
        {
            error = "line " + std::to_string(number) + ": " + line;
            return {};
        }
        steps.push_back(s);
    }
    return steps;
}

// A level and its recorded solution, both as paths.
struct Solved
{
    std::string level;    // data-relative
    std::string solution; // absolute
};

// Test listings name the level rather than dumping the struct's bytes.
inline void PrintTo(Solved const& s, std::ostream* out)
{
    *out << s.level;
}

// Every level that has a solution, in level order.
inline std::vector<Solved> solvedLevels()
{
    namespace fs = std::filesystem;
    // Compiled once: every test process lists the solutions as it starts.
    static std::regex const solutionName("(level[0-9]+)\\.txt");
    std::vector<Solved> out;
    fs::path root = fs::path(DRIBBO_SOURCE_DIR) / "tests" / "game" / "solutions";
    if (!fs::is_directory(root))
        return out;
    for (auto const& world : fs::directory_iterator(root))
    {
        for (auto const& file : fs::directory_iterator(world.path()))
        {
            std::string name = file.path().filename().string();
            std::smatch m;
            if (!std::regex_match(name, m, solutionName))
                continue;
            out.push_back({ "data/worlds/" + world.path().filename().string() + "/" + m[1].str() + ".xml",
                            file.path().string() });
        }
    }
    std::sort(out.begin(), out.end(), [](Solved const& a, Solved const& b) { return a.level < b.level; });
    return out;
}

// A test name made of the level's path.
inline std::string testName(Solved const& s)
{
    std::string n = s.level;
    for (char& c : n)
        if (!isalnum((unsigned char)c))
            c = '_';
    return n;
}

// The headless program's default screen: a tablet, 768 by 1024 points in
// portrait, turned to landscape for the game (world x along the long side,
// y in [-1, 1] across it: the crop is 1 on a 4:3 screen).
const int TABLET_WIDTH = 768;
const int TABLET_HEIGHT = 1024;

// A world point as the headless touch script writes it, in points.
inline std::string pointText(float x, float y)
{
    float px = (1.0f + y) * 0.5f * TABLET_WIDTH;
    float py = (x * 0.75f + 1.0f) * 0.5f * TABLET_HEIGHT;
    std::ostringstream out;
    out << px << " " << py;
    return out.str();
}

// The pixel the program's touch pass makes of that text (points read back
// as floats, truncated toward zero at content scale 1).
inline void pixelOf(float x, float y, int& px, int& py)
{
    std::istringstream in(pointText(x, y));
    float fx = 0.0f, fy = 0.0f;
    in >> fx >> fy;
    px = (int)fx;
    py = (int)fy;
}

inline int lastFrame(std::vector<Step> const& steps)
{
    return steps.empty() ? 0 : steps.back().frame;
}
} // namespace levelsolution
