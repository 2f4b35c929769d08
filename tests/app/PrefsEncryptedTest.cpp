// `furlong prefs ... --encrypted`: entries through the encrypted layer, and damaged ones.
#include <gtest/gtest.h>

#include "FurlongProcess.h"
#include "core/PlayerPrefsSerializer.h"
#include "platform/PrefStore.h"
#include "TempFolder.h"

namespace {
// The tests run the game's prefs command as a separate process on a temporary save folder, so what
// one call stores the next must find on disk. The helper adds the command name in front and the
// folder option behind. The damage test writes to the store directly, since the command would
// encrypt the value first.
struct PrefsEncryptedTest : ::testing::Test {
    TempFolder save;
    FurlongResult Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), "prefs");
        args.insert(args.end(), {"--save-dir", save.Path().string()});
        return RunFurlongProcess(args);
    }
};
}  // namespace

TEST_F(PrefsEncryptedTest, SetGetDeleteRoundTripWithAHiddenKeyAndValue) {
    ASSERT_EQ(Prefs({"set", "Gems", "int", "42", "--encrypted"}).code, 0);
    EXPECT_EQ(Prefs({"get", "Gems", "--encrypted"}).out, "42\n");
    const FurlongResult plain = Prefs({"get", "Gems"});
    EXPECT_EQ(plain.code, 1) << "the plain key does not see the encrypted entry";
    const std::string list = Prefs({"list"}).out;
    EXPECT_EQ(list.find("Gems"), std::string::npos);
    EXPECT_EQ(list.find("42"), std::string::npos);
    // The doubled backslash makes this a search for the printed escape text, not for the character
    // it names.
    EXPECT_NE(list.find("\\u{FFFD}"), std::string::npos) << "hidden keys are shown with visible escapes";
    ASSERT_EQ(Prefs({"delete", "Gems", "--encrypted"}).code, 0);
    EXPECT_EQ(Prefs({"get", "Gems", "--encrypted"}).code, 1);
}

TEST_F(PrefsEncryptedTest, ADamagedValueIsAClearErrorNotACrash) {
    struct Case {
        const char* stored;
        const char* why;
    } cases[] = {{"not base64!", "not Base64"}, {"AAAAAAAAAAA=", "not whole cipher blocks"}, {"AAAAAAAAAAAAAAAAAAAAAA==", "bad padding"}};
    for (const Case& c : cases) {
        {
            // The inner scope ends this store handle before the command opens the same folder.
            auto store = PrefStore::OpenFolder(save.Path());
            store->SetString(PlayerPrefsSerializer::StoredKey("Name"), c.stored);
        }
        const FurlongResult r = Prefs({"get", "Name", "--encrypted"});
        // Code 4 sets a damaged entry apart from an absent one, which gives 1.
        EXPECT_EQ(r.code, 4) << c.why;
        EXPECT_NE(r.err.find("the encrypted entry \"Name\" cannot be read"), std::string::npos) << r.err;
    }
}
