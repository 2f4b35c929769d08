// Where the desktop game's links go without configured addresses: the privacy buttons open the
// policy shipped with the game, RATE US and UPDATE the project's page, else its README, never a
// phone store page.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "UiTestScene.h"
#include "platform/SceneLoader.h"

namespace {
// Drives the four link buttons against a temporary folder laid out like an installed game, and
// compares the addresses that reach the recording device in press order. Use has to run before
// PressAll, because it decides which settings and shipped pages the buttons can find. TearDown
// clears the content folder so that later tests do not look inside this one. The last test leaves
// the fixture aside and hands addresses straight to a DesktopDevice, reading the outcome from the
// log.
class UiLinksLocalTest : public testing::Test {
protected:
    // A second call in one test replaces the settings but removes no pages, so shipPages=false
    // leaves the pages out only when no earlier call wrote them.
    void Use(const std::string& settings, bool shipPages = true) {
        std::filesystem::create_directories(root_ / "content");
        TempFolder::WriteFile(root_ / "content" / "settings.json", settings);
        if (shipPages) {
            std::filesystem::create_directories(root_ / "docs");
            TempFolder::WriteFile(root_ / "docs" / "privacy.md", "# Privacy\n");
            TempFolder::WriteFile(root_ / "README.md", "# Furlong\n");
        }
        SetContentFolder(root_ / "content");
    }
    void TearDown() override { SetContentFolder({}); }
    // The list is cleared first, so a second call in the same test compares only its own four
    // presses.
    std::vector<std::string> PressAll() {
        s_.device->urls.clear();
        s_.ui->RateUS_btn_press();
        s_.ui->UpdateGame();
        s_.ui->Privacy_btn_press();
        s_.ui->TOs_btn_press();
        return s_.device->urls;
    }
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link, which would spell the same file differently.
    std::string FileUrl(const std::string& relative) const {
        return "file://" + std::filesystem::weakly_canonical(root_ / relative).string();
    }
    TempFolder root_;
    UiTestScene s_{{{"Meadow", 1, 0}}};
};
}  // namespace

TEST_F(UiLinksLocalTest, WithoutAddressesTheShippedPagesOpen) {
    Use(R"({"storePageUrl": "", "projectPageUrl": "", "privacyUrl": ""})");
    const std::string readme = FileUrl("README.md"), policy = FileUrl("docs/privacy.md");
    EXPECT_EQ(PressAll(), (std::vector<std::string>{readme, readme, policy, policy}));
}

TEST_F(UiLinksLocalTest, AProjectPageWinsOverTheReadmeAndAStorePageOverBoth) {
    Use(R"({"storePageUrl": "", "projectPageUrl": "https://furlong.example/", "privacyUrl": "https://furlong.example/privacy"})");
    EXPECT_EQ(PressAll(), (std::vector<std::string>{"https://furlong.example/", "https://furlong.example/",
                                                    "https://furlong.example/privacy", "https://furlong.example/privacy"}));
    Use(R"({"storePageUrl": "https://store.example/app", "projectPageUrl": "https://furlong.example/", "privacyUrl": ""})");
    const std::string store = "https://store.example/app?id=" + Device::PackageId();
    EXPECT_EQ(PressAll(), (std::vector<std::string>{store, store, FileUrl("docs/privacy.md"), FileUrl("docs/privacy.md")}));
}

TEST_F(UiLinksLocalTest, AMissingShippedPageOpensNothingAndSaysSo) {
    Use(R"({"storePageUrl": "", "projectPageUrl": "", "privacyUrl": ""})", false);
    Log::Capture cap;
    EXPECT_TRUE(PressAll().empty());
    EXPECT_TRUE(cap.Contains("docs/privacy.md", Log::Level::Error));
}

TEST(DesktopDeviceTest, RefusesWhatIsNeitherAWebAddressNorAShippedPage) {
    TempFolder dir;
    // A folder whose name ends like a page shows that the name alone is not enough to be accepted.
    std::filesystem::create_directories(dir / "folder.md");
    // Only refusals are tried here: an accepted address would start the desktop's opener.
    for (const std::string& url : {"file://" + (dir / "missing.md").string(), "file://" + (dir / "folder.md").string(),
                                  std::string("file:///bin/sh"), std::string("javascript:alert(1)"),
                                  std::string("/etc/passwd")}) {
        // A fresh capture for each address keeps an earlier refusal from satisfying the check for
        // a later one.
        Log::Capture cap;
        DesktopDevice d;
        d.OpenUrl(url);
        EXPECT_TRUE(cap.Contains("Refusing", Log::Level::Error)) << url;
    }
}
