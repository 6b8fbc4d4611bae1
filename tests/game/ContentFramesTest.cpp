// The first frame of every shipped level as a PNG, for a person to look at:
// the scene drawn with its scenery, bodies, huts, dudes, ropes, the truck
// and the starting fires. Runs only when DRIBBO_FRAMES_DIR names a folder.

#include "game/LevelFirstFrame.h"

#include "support/ScreenPicture.h"

#include <cstdlib>
#include <string>

namespace
{
class ContentFrames : public contentfiles::LevelFirstFrame
{
protected:
    void SetUp() override
    {
        char const* dir = std::getenv("DRIBBO_FRAMES_DIR");
        if (!dir || !*dir)
            GTEST_SKIP() << "DRIBBO_FRAMES_DIR not set";
        mDir = dir;
        LevelFirstFrame::SetUp();
    }

    std::string mDir;
};

TEST_F(ContentFrames, WritesTheFirstFrameOfEveryLevel)
{
    for (std::string const& name : contentfiles::levelFiles())
    {
        ASSERT_TRUE(startLevel(name)) << name;
        std::string file = name.substr(std::string("data/worlds/").size());
        for (char& c : file)
            if (c == '/')
                c = '-';
        file = mDir + "/" + file.substr(0, file.size() - 4) + ".png";
        EXPECT_TRUE(support::writeScreenPicture(file, drawFrame(), kWidth, kHeight)) << file;
    }
}
} // namespace
