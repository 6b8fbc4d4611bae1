/*
 * Checks what IosDevice reports about paths, language, hardware and links by setting process-wide
 * platform state or environment variables and then asking a device. The tests share that state, so
 * each relies on the PlatformTest fixture to start from defaults. Only the phone-or-tablet answer
 * is expected to stay fixed once given.
 */
#include "PlatformTestSupport.h"

#include <sys/stat.h>

using namespace platformtest;

namespace
{
class IosDeviceTest : public PlatformTest
{
};
} // namespace

TEST_F(IosDeviceTest, PathIsResourceFolderSlashName)
{
    IosDevice device;
    EXPECT_EQ(std::string(device.getPath("data/game.xml").getCString()),
              std::string(DRIBBO_SOURCE_DIR) + "/data/game.xml");

    // Whether the file exists is the caller's business.
    Foundation::setResourcePath("/opt/dribbo");
    EXPECT_STREQ(device.getPath("data/missing.png").getCString(), "/opt/dribbo/data/missing.png");
    // An empty name still gets the separator: "/opt/dribbo" + "/" + "".
    EXPECT_STREQ(device.getPath("").getCString(), "/opt/dribbo/");
}

TEST_F(IosDeviceTest, HomeDirIsTheCreatedDocumentsFolder)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Declared after the folder, so the variable is restored before the folder it points to is
    // removed.
    EnvGuard data("XDG_DATA_HOME");
    data.set(dir.path.c_str());
    IosDevice device;
    std::string home = device.getHomeDir().getCString();
    EXPECT_EQ(home, dir.path + "/dribbo");
    struct stat st;
    // The temporary folder starts out empty, so finding "dribbo" in it shows that getHomeDir()
    // created it.
    EXPECT_EQ(stat(home.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(IosDeviceTest, LanguageIsTheWholeFirstEntry)
{
    EnvGuard language("LANGUAGE");
    EnvGuard lang("LANG");
    language.set("zh_TW:en");
    lang.set("de_DE.UTF-8");
    IosDevice device;
    // LANGUAGE wins over LANG, the list is cut at the colon and the underscore becomes a hyphen:
    // "zh_TW:en" gives "zh-TW".
    EXPECT_STREQ(device.getLanguage().getCString(), "zh-TW");
    language.set(nullptr);
    lang.set(nullptr);
    EXPECT_STREQ(device.getLanguage().getCString(), "en");
}

TEST_F(IosDeviceTest, CpuCountAndModelFromThePlatform)
{
    IosDevice device;
    // Set after the device is constructed, so the count has to be read at the call.
    Foundation::setProcessorCount(3);
    EXPECT_EQ(device.getCpuCount(), 3);
    EXPECT_STREQ(device.getModel().getCString(), "iPad");
    UiDevice::setModel("iPhone");
    EXPECT_STREQ(device.getModel().getCString(), "iPhone");
}

TEST_F(IosDeviceTest, TabletStaysATabletForTheWholeRun)
{
    IosDevice device;
    EXPECT_FALSE(device.isPhone());
    // The answer is the process's: a later change of the platform's idiom is
    // not seen, however often it is asked.
    UiDevice::setUserInterfaceIdiom(UiDevice::IDIOM_PHONE);
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(device.isPhone());
    // A second object gives the same answer, so it is not held per device.
    IosDevice other;
    EXPECT_FALSE(other.isPhone());
}

TEST_F(IosDeviceTest, PhoneWhenPhoneIdiomOrNoIdiomAtAll)
{
    struct Case
    {
        bool responds;
        UiDevice::Idiom idiom;
        bool phone;
    };
    Case const cases[] = {
        {true, UiDevice::IDIOM_PAD, false},
        {true, UiDevice::IDIOM_PHONE, true},
        {false, UiDevice::IDIOM_PAD, true},
    };
    IosDevice device;
    for (Case const& c : cases)
    {
        // Without this the first case's false would be repeated for the two cases that expect
        // true.
        IosDevice::forgetPhoneAnswer();
        UiDevice::setRespondsToUserInterfaceIdiom(c.responds);
        UiDevice::setUserInterfaceIdiom(c.idiom);
        EXPECT_EQ(device.isPhone(), c.phone);
    }
}

TEST_F(IosDeviceTest, VisitUrlPassesSafeLinksAndRefusesOthers)
{
    LogCapture log;
    Foundation::setLogStream(&log);
    IosDevice device;
    device.visitUrl("http://example.com/dribbo");
    EXPECT_TRUE(log.contains("Open link http://example.com/dribbo"));
    // Drops the first link's line, which would otherwise fail the "Open link" check below.
    log.lines.clear();
    device.visitUrl("file:///etc/passwd");
    EXPECT_FALSE(log.contains("Open link"));
    EXPECT_TRUE(log.contains("Refused"));
}

TEST_F(IosDeviceTest, ShellInstanceStartsWithAnEmptyInputBlock)
{
    Device::Input const& in = gIosDevice.input;
    EXPECT_EQ(in.touchCount, 0);
    EXPECT_EQ(in.screenWidth, 0);
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
        EXPECT_FALSE(in.touchActive[k]);
}
