#pragma once

// A whole file read into a string, for the tests that look into files; empty
// when the file cannot be read.

#include <fstream>
#include <sstream>
#include <string>

namespace testfiles
{
inline std::string readWholeFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
} // namespace testfiles
