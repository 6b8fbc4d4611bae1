#include "PlatformTestSupport.h"

#include "platform/linux/DataCheck.h"

#include <filesystem>
#include <set>

using namespace platformtest;

// A shader added to the data folder is one the start-up check builds too.
TEST(DataCheckTest, EveryShaderOfTheDataFolderIsChecked)
{
    std::set<std::string> shipped;
    for (auto const& entry : std::filesystem::directory_iterator(std::string(DRIBBO_SOURCE_DIR) + "/data/shaders"))
        shipped.insert("data/shaders/" + entry.path().filename().string());
    std::set<std::string> checked;
    for (char const* const* name = DATA_SHADERS; *name; ++name)
        checked.insert(*name);
    EXPECT_EQ(checked, shipped);
}
