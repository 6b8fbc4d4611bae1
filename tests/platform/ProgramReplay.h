#pragma once

// Recorded solutions (game/SolutionFile.h) played on the real program: the
// touches, given in world units, become the headless touch script in points
// of the default tablet's portrait view, and the program's trace tells what
// happened.

#include "ProgramTestSupport.h"
#include "game/SolutionFile.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace programreplay
{
using levelsolution::Step;

using levelsolution::pointText;

// Script lines for the steps, the solution's frame 0 falling on the
// program's frame offset.
inline std::string scriptOf(std::vector<Step> const& steps, int offset)
{
    std::ostringstream out;
    for (Step const& s : steps)
        out << (offset + s.frame) << " " << s.action << " " << s.slot << " " << pointText(s.x, s.y) << "\n";
    return out.str();
}

inline std::string tap(int frame, int slot, float x, float y, int hold = 4)
{
    return std::to_string(frame) + " down " + std::to_string(slot) + " " + pointText(x, y) + "\n" +
           std::to_string(frame + hold) + " up " + std::to_string(slot) + " " + pointText(x, y) + "\n";
}

// One line of the program's trace.
struct TraceLine
{
    int frame = -1;
    std::string state;
    int used = 0;
    int score = 0;
    double wallMs = 0.0; // since the line before
};

inline std::vector<TraceLine> readTrace(std::string const& path)
{
    std::vector<TraceLine> out;
    for (std::string const& line : platformtest::Program::readLines(path))
    {
        std::vector<std::string> w = platformtest::words(line);
        if (w.size() != 10)
            continue;
        TraceLine t;
        t.frame = atoi(w[0].c_str());
        t.state = w[1];
        t.used = atoi(w[4].c_str());
        t.score = atoi(w[8].c_str());
        t.wallMs = atof(w[9].c_str());
        out.push_back(t);
    }
    return out;
}

// The first frame in the given state, -1 when the run never got there.
inline int firstFrameIn(std::vector<TraceLine> const& trace, char const* state)
{
    for (TraceLine const& t : trace)
        if (t.state == state)
            return t.frame;
    return -1;
}

// Lines of the program's output that report a fault: the game's own
// "Couldn't ..." and "Error ..." messages and the libraries' error lines.
inline std::vector<std::string> faultLines(std::string const& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.find("Couldn't") != std::string::npos || line.find("Could not") != std::string::npos ||
            line.find("Error") != std::string::npos || line.find("error") != std::string::npos ||
            line.find("(EE)") != std::string::npos || line.find("refused") != std::string::npos)
            out.push_back(line);
    }
    return out;
}

// The pixel rectangle "x0 y0 x1 y1" of an image of the given size, as the
// world centre of a box of the given half size centred on the origin.
inline void regionCentre(std::string const& region, int imageWidth, int imageHeight, float halfWidth,
                         float halfHeight, float& x, float& y)
{
    std::istringstream in(region);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    in >> x0 >> y0 >> x1 >> y1;
    float u = (x0 + x1) * 0.5f / imageWidth;
    float v = (y0 + y1) * 0.5f / imageHeight;
    x = (u * 2.0f - 1.0f) * halfWidth;
    y = (1.0f - v * 2.0f) * halfHeight;
}

// Width and height of a PNG from its header.
inline bool pngSize(std::string const& path, int& width, int& height)
{
    std::string bytes = testfiles::readWholeFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (int)(((unsigned char)bytes[at] << 24) | ((unsigned char)bytes[at + 1] << 16) |
                     ((unsigned char)bytes[at + 2] << 8) | (unsigned char)bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// The "region" attribute of the first element that matches the pattern.
inline std::string regionIn(std::string const& xml, std::string const& elementPattern)
{
    std::smatch m;
    std::regex re(elementPattern + "[^>]*region=\"([^\"]*)\"");
    return std::regex_search(xml, m, re) ? m[1].str() : std::string();
}
} // namespace programreplay
