#include "browser/dialogs/config_dialogs.h"

#include <gtest/gtest.h>

#include "browser/frame/resource_ids.h"
#include "platform/window/dialog.h"
#include "platform/window/testing.h"

namespace browser {
namespace {

using namespace ui::testing;

class ConfigDialogs : public ::testing::Test {
protected:
    // Plays the user in the next dialog.
    void then(std::function<void(ui::Window)> act) { user.dialogs.push_back(std::move(act)); }

    User user;
    Configuration config;
};

TEST_F(ConfigDialogs, CachingChecksActAtOnceAndCancelKeepsThem) {
    then([](ui::Window dialog) {
        choose(dialog.item(IDC_CACHE_DOCUMENTS), 300);
        click(dialog.item(IDC_CACHE_IN_MEMORY));
        click(dialog.item(IDC_CACHE_DISABLE));
        EXPECT_FALSE(dialog.item(IDC_CACHE_DOCUMENTS).isEnabled());
        EXPECT_FALSE(dialog.item(IDC_CACHE_IN_MEMORY).isEnabled());
        click(dialog.item(ui::DID_CANCEL));
    });
    EXPECT_FALSE(CachingDialog(config));
    EXPECT_FALSE(config.get(&IniSettings::CacheOn));
    EXPECT_FALSE(config.get(&IniSettings::CacheMem));
    EXPECT_EQ(config.get(&IniSettings::cachedocs), 16);

    then([](ui::Window dialog) {
        EXPECT_TRUE(ui::Button(dialog, IDC_CACHE_DISABLE).isChecked());
        EXPECT_FALSE(dialog.item(IDC_CACHE_IMAGES).isEnabled());
        click(dialog.item(IDC_CACHE_DISABLE));
        EXPECT_TRUE(dialog.item(IDC_CACHE_IMAGES).isEnabled());
        ui::SpinButton(dialog, IDC_CACHE_DOCUMENTS).setValue(999);
        choose(dialog.item(IDC_CACHE_IMAGES), 7);
        click(dialog.item(ui::DID_OK));
    });
    EXPECT_TRUE(CachingDialog(config));
    EXPECT_TRUE(config.get(&IniSettings::CacheOn));
    EXPECT_EQ(config.get(&IniSettings::cachedocs), 256);
    EXPECT_EQ(config.get(&IniSettings::cacheimages), 7);
}

TEST_F(ConfigDialogs, ServersTakeEveryFieldAndEmptyABareHomePage) {
    config.set(&IniSettings::Proxy, "http://old:3128/");
    then([](ui::Window dialog) {
        EXPECT_EQ(dialog.item(IDC_SERVERS_PROXY).text(), "http://old:3128/");
        retype(dialog.item(IDC_SERVERS_HOME), "www.example.com");
        click(dialog.item(IDC_SERVERS_AUTOLOAD));
        retype(dialog.item(IDC_SERVERS_EMAIL), "me@example.com");
        retype(dialog.item(IDC_SERVERS_PROXY), "");
        retype(dialog.item(IDC_SERVERS_NEWS), "news.example.com");
        retype(dialog.item(IDC_SERVERS_SOCKS), "socks.example.com");
        click(dialog.item(ui::DID_OK));
    });
    EXPECT_TRUE(ServersDialog(config));
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_TRUE(user.boxes[0].text.starts_with("Home Document URL 'www.example.com' is not correctly specified."));
    const IniSettings settings = config.settings();
    EXPECT_EQ(settings.HomePage, "");
    EXPECT_TRUE(settings.AutoLoad);
    EXPECT_EQ(settings.Email, "me@example.com");
    EXPECT_EQ(settings.Proxy, "");
    EXPECT_EQ(settings.News, "news.example.com");
    EXPECT_EQ(settings.Socks, "socks.example.com");

    then([](ui::Window dialog) {
        retype(dialog.item(IDC_SERVERS_HOME), "gopher://example.com/");
        retype(dialog.item(IDC_SERVERS_EMAIL), "");
        click(dialog.item(ui::DID_CANCEL));
    });
    EXPECT_FALSE(ServersDialog(config));
    EXPECT_EQ(config.get(&IniSettings::Email), "me@example.com");
}

TEST_F(ConfigDialogs, ViewersKeepEachRowsProgramUntilOkAndRememberTheRow) {
    then([](ui::Window dialog) {
        choose(dialog.item(IDC_VIEWERS_TYPE), 1);
        retype(dialog.item(IDC_VIEWERS_PROGRAM), "first");
        choose(dialog.item(IDC_VIEWERS_TYPE), 2);
        retype(dialog.item(IDC_VIEWERS_PROGRAM), "second");
        click(dialog.item(ui::DID_OK));
    });
    EXPECT_TRUE(ViewersDialog(config));
    EXPECT_EQ(config.viewerTable().rows()[1].program, "first");
    EXPECT_EQ(config.viewerTable().rows()[2].program, "second");

    user.files.push_back("D:\\bin\\show");
    then([](ui::Window dialog) {
        EXPECT_EQ(ui::List(dialog, IDC_VIEWERS_TYPE).selection(), 2);
        EXPECT_EQ(dialog.item(IDC_VIEWERS_PROGRAM).text(), "second");
        click(dialog.item(IDC_VIEWERS_CLEAR));
        EXPECT_EQ(dialog.item(IDC_VIEWERS_PROGRAM).text(), "");
        click(dialog.item(IDC_VIEWERS_BROWSE));
        EXPECT_EQ(dialog.item(IDC_VIEWERS_PROGRAM).text(), "D:\\bin\\show");
        click(dialog.item(ui::DID_CANCEL));
    });
    EXPECT_FALSE(ViewersDialog(config));
    EXPECT_EQ(config.viewerTable().rows()[2].program, "second");
    ASSERT_EQ(user.fileRequests.size(), 1u);
    EXPECT_EQ(user.fileRequests[0].title, "Select Viewer Program");
    EXPECT_TRUE(user.fileRequests[0].start.ends_with("*.EXE"));
}

}  // namespace
}  // namespace browser
