#pragma once

// The device the game tests run on. By default data names resolve into the
// checkout, so the generated sounds, images and levels are the ones loaded;
// a test that brings its own data points root (or, for names under
// "scratch/", scratch) at a folder of fixtures. It never opens a URL: it
// keeps the ones asked for.

#include "game/Device.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace support
{
class TestDevice : public Device
{
public:
    TestDevice() = default;
    explicit TestDevice(std::string const& dataRoot) : root(dataRoot) {}
    TestDevice(std::string const& dataRoot, std::string const& homeDir) : root(dataRoot), home(homeDir) {}

    VuString getPath(VuString const& name) override
    {
        char const* n = name.getCString();
        if (!scratch.empty() && strncmp(n, "scratch/", 8) == 0)
            return VuString((scratch + "/").c_str()) + (n + 8);
        if (shadersFromCheckout && strncmp(n, "data/shaders/", 13) == 0)
            return VuString(DRIBBO_SOURCE_DIR) + "/" + name;
        return VuString((root + "/").c_str()) + name;
    }
    VuString getHomeDir() override { return home ? VuString(home->c_str()) : Device::getHomeDir(); }
    bool isPhone() const override { return phone; }
    int getCpuCount() const override { return cpus; }
    VuString getModel() const override { return VuString(model.c_str()); }
    void visitUrl(VuString const& url) const override { visited.push_back(url.getCString()); }

    std::string root = DRIBBO_SOURCE_DIR;
    std::string scratch;             // where names under "scratch/" go, when set
    bool shadersFromCheckout = false; // the shaders stay the checkout's whatever root is
    std::optional<std::string> home; // the home folder, when given (an empty one too)
    bool phone = false;
    int cpus = 1;      // the processor count it reports, which sets the workers
    std::string model; // the model name start-up logs
    mutable std::vector<std::string> visited;
};

// Data from a folder of fixtures, shaders still from the checkout: for tests
// that bring their own images and levels but draw with the game's shaders.
inline TestDevice fixtureDataDevice(std::string const& root)
{
    TestDevice device(root);
    device.shadersFromCheckout = true;
    return device;
}
} // namespace support
