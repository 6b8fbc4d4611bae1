#include "ProgramTestSupport.h"

#include <cstdlib>
#include <fstream>

using namespace platformtest;

namespace
{
class ProgramSoundTest : public PlatformTest
{
protected:
    // An ALSA whose default device names a card no machine has, so that every
    // machine is one without a sound device; ALSA itself says so in a line.
    std::string noSoundCard()
    {
        std::string path = dir.path + "/asound.conf";
        std::ofstream(path) << "pcm.!default { type hw card \"dribbo_no_such_card\" }\n";
        return path;
    }

    TempDir dir;
};

int linesEqualTo(std::string const& text, std::string const& wanted)
{
    int n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        n += line == wanted;
    return n;
}
} // namespace

TEST_F(ProgramSoundTest, WithoutASoundDeviceTheProgramSaysSoInOneLineOfItsOwn)
{
    struct Case
    {
        char const* logLevel; // the player's ALSOFT_LOGLEVEL, null for none
        bool librariesHeard;
    } const cases[] = {{nullptr, false}, {"1", true}};
    std::string config = noSoundCard();
    // The child inherits this process's environment, so "none" must be none
    // here (an empty value would already be OpenAL Soft's silent level 0).
    char const* inherited = getenv("ALSOFT_LOGLEVEL");
    std::string before = inherited ? inherited : "";
    unsetenv("ALSOFT_LOGLEVEL");
    for (Case const& c : cases)
    {
        Program program(dir.path);
        program.setEnv("ALSOFT_DRIVERS=alsa");
        program.setEnv("ALSA_CONFIG_PATH=" + config);
        if (c.logLevel)
            program.setEnv(std::string("ALSOFT_LOGLEVEL=") + c.logLevel);
        EXPECT_EQ(program.run({"--headless", "--frames", "30"}), 0) << program.standardError();
        std::string out = program.standardOutput();
        std::string err = program.standardError();
        std::string both = out + err;
        EXPECT_EQ(linesEqualTo(out, "No sound device: playing without sound"), 1) << out;
        // Only what the player asked for reaches the terminal: OpenAL Soft's
        // lines start "AL lib:", ALSA's "ALSA lib".
        EXPECT_EQ(both.find("AL lib:") != std::string::npos, c.librariesHeard) << (c.logLevel ? c.logLevel : "unset") << "\n" << err;
        EXPECT_EQ(both.find("ALSA lib") != std::string::npos, c.librariesHeard) << (c.logLevel ? c.logLevel : "unset") << "\n" << err;
    }
    if (inherited)
        setenv("ALSOFT_LOGLEVEL", before.c_str(), 1);
}
