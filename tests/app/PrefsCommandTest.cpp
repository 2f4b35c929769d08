// `furlong prefs`, run as the built executable against a temporary save folder.
#include <gtest/gtest.h>

#include <vector>

#include "FurlongProcess.h"
#include "TempFolder.h"

namespace {
using namespace std::string_literals;

using Result = FurlongResult;

// Runs the built program's `prefs` command, and for the command line's shared rules also `save`
// and `sim`, checking exit codes, both output streams and the files left behind. Every call is a
// new process, so a value can pass from one call to the next only through the store on disk. Prefs
// adds the test's own save folder, while Furlong passes the arguments untouched for tests about
// where that folder is named or defaulted.
class PrefsCommandTest : public testing::Test {
protected:
    Result Furlong(std::vector<std::string> args, const std::vector<std::string>& env = {}) const {
        return RunFurlongProcess(std::move(args), env);
    }
    // `furlong prefs --save-dir <save> args...`
    Result Prefs(std::vector<std::string> args) const {
        // The prefix goes in front so that the action stays last: {"get", "k"} becomes prefs
        // --save-dir <save> get k.
        args.insert(args.begin(), {"prefs", "--save-dir", save_.Path().string()});
        return Furlong(std::move(args));
    }

    TempFolder save_;
};

TEST_F(PrefsCommandTest, HelpListsThePrefsCommand) {
    const Result r = Furlong({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("prefs"), std::string::npos) << r.out;
}

TEST_F(PrefsCommandTest, ValuesWrittenByOneRunAreReadByTheNextAndListedEscaped) {
    const std::string oddKey = "tab\there\x1B\\ \xEF\xBF\xBD \xC2\x85 \xFF end";
    // 4000000000 is above the int limit of 2147483647, so it is stored as text.
    ASSERT_EQ(Prefs({"set", "TotalCoins", "text", "4000000000"}).code, 0);
    ASSERT_EQ(Prefs({"set", "zuri_deng_ji", "int", "-5"}).code, 0);
    ASSERT_EQ(Prefs({"set", "zuri_deng_ji_pro", "float", "0.1"}).code, 0);
    ASSERT_EQ(Prefs({"set", oddKey, "text", "line\nbreak"}).code, 0);
    // Written and then deleted, so the list below must have four rows and no trace of this key.
    ASSERT_EQ(Prefs({"set", "Music", "float", "1"}).code, 0);
    ASSERT_EQ(Prefs({"delete", "Music"}).code, 0);

    const Result get = Prefs({"get", "zuri_deng_ji_pro"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "0.1\n");
    EXPECT_EQ(Prefs({"get", oddKey}).out, "line\nbreak\n");  // get prints the value as it is

    const Result list = Prefs({"list"});
    EXPECT_EQ(list.code, 0) << list.err;
    // Rows are sorted by byte value, which puts the capital T before the small letters and a key
    // before a longer one that begins with it. Tabs separate the columns and newlines the rows, so
    // those characters are escaped inside keys and values; the backslash is doubled to keep the
    // escapes unambiguous.
    EXPECT_EQ(list.out,
              "TotalCoins\ttext\t4000000000\n"
              "tab\\x09here\\x1B\\\\ \\u{FFFD} \\u{85} \\xFF end\ttext\tline\\x0Abreak\n"
              "zuri_deng_ji\tint\t-5\n"
              "zuri_deng_ji_pro\tfloat\t0.1\n");
}

TEST_F(PrefsCommandTest, BadTypeOrValueIsExitTwoAndWritesNothing) {
    // This valid value is the baseline: after each refused write the key must still read 1.
    ASSERT_EQ(Prefs({"set", "k", "int", "1"}).code, 0);
    struct Case {
        const char* type;
        const char* value;
        const char* message;
    };
    // The cases sit at the edges: 2147483648 is one past the largest int, 1e39 exceeds the largest
    // float of about 3.4e38, "7 " shows that a trailing blank is not trimmed, and "Int" that type
    // names are case-sensitive.
    const Case cases[] = {
        {"bool", "1", "unknown type \"bool\""},
        {"Int", "1", "unknown type \"Int\""},
        {"int", "1.5", "\"1.5\" is not an int"},
        {"int", "2147483648", "\"2147483648\" is out of the int range"},
        {"int", "", "\"\" is not an int"},
        {"int", "7 ", "\"7 \" is not an int"},
        {"float", "abc", "\"abc\" is not a float"},
        {"float", "1e39", "\"1e39\" is out of the float range"},
        {"float", "", "\"\" is not a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Prefs({"set", "k", c.type, c.value});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(Prefs({"get", "k"}).out, "1\n");
    }
}

TEST_F(PrefsCommandTest, AbsentKeyIsExitOneWithAMessage) {
    for (const char* action : {"get", "delete"}) {
        SCOPED_TRACE(action);
        const Result r = Prefs({action, "GiftBoxCounter"});
        // An absent key gives 1, distinct from the 2 of a malformed request, so a calling shell
        // script can tell them apart.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("GiftBoxCounter"), std::string::npos) << r.err;
    }
}

TEST_F(PrefsCommandTest, StoreThatCannotBeOpenedIsAClearError) {
    // One folder holds a store file with foreign contents; the other case needs a folder beneath a
    // regular file, which cannot be created.
    TempFolder::WriteFile(save_ / "prefs.db", "not a store");
    TempFolder::WriteFile(save_ / "file", "");
    const std::pair<std::string, std::string> cases[] = {
        {save_.Path().string(), "not an SQLite database"},
        {(save_ / "file" / "furlong").string(), "cannot create the save folder"},
    };
    for (const auto& [folder, message] : cases) {
        SCOPED_TRACE(folder);
        const Result r = Furlong({"prefs", "--save-dir", folder, "set", "k", "int", "1"});
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // The failed open must leave the foreign file exactly as it was, neither replaced nor
    // initialised as a new store.
    EXPECT_EQ(TempFolder::ReadFile(save_ / "prefs.db"), "not a store");
}

TEST_F(PrefsCommandTest, DefaultSaveFolderIsUnderXdgDataHome) {
    // With no save folder named, both calls must derive the same default from the environment, and
    // the first has to create the furlong folder itself.
    ASSERT_EQ(Furlong({"prefs", "set", "k", "int", "3"}, {"XDG_DATA_HOME=" + save_.Path().string()}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(save_ / "furlong" / "prefs.db"));
    EXPECT_EQ(Furlong({"prefs", "get", "k"}, {"XDG_DATA_HOME=" + save_.Path().string()}).out, "3\n");
}
// The folder may be named before the command too; it is never swapped for the default save.
TEST_F(PrefsCommandTest, SaveFolderNamedBeforeTheCommandIsTheOneUsed) {
    TempFolder home;  // the default save, which must stay untouched
    // The default save is redirected to a temporary folder, so a wrong fallback to it shows up as
    // a file there and never touches the real user's data.
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + home.Path().string()};
    const std::string dir = save_.Path().string();
    ASSERT_EQ(Furlong({"--save-dir", dir, "prefs", "set", "k", "int", "7"}, env).code, 0);
    EXPECT_EQ(Furlong({"prefs", "--save-dir", dir, "get", "k"}, env).out, "7\n");
    EXPECT_EQ(Furlong({"--save-dir", dir, "prefs", "list"}, env).out, "k\tint\t7\n");
    // Naming the same folder in both places is accepted; only two different ones conflict.
    EXPECT_EQ(Furlong({"--save-dir", dir, "prefs", "--save-dir", dir, "get", "k"}, env).out, "7\n");
    EXPECT_EQ(Furlong({"--save-dir", dir, "save", "backups"}, env).code, 0);
    EXPECT_FALSE(std::filesystem::exists(home / "furlong" / "prefs.db"));

    // Two different folders: refused before either store is opened.
    TempFolder other;
    for (const char* command : {"prefs", "save"}) {
        SCOPED_TRACE(command);
        // The s suffix makes one side a std::string, so the text is compared and not two pointers.
        const std::vector<std::string> args =
            command == "prefs"s ? std::vector<std::string>{"--save-dir", other.Path().string(), "prefs", "--save-dir", dir, "set", "k", "int", "9"}
                                : std::vector<std::string>{"--save-dir", other.Path().string(), "save", "--save-dir", dir, "backups"};
        const Result r = Furlong(args, env);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--save-dir names two folders"), std::string::npos) << r.err;
    }
    // The refused command would have written 9, so reading 7 shows that the folder named second
    // was left alone too.
    EXPECT_EQ(Prefs({"get", "k"}).out, "7\n");
    EXPECT_FALSE(std::filesystem::exists(other / "prefs.db"));
}
// The command line's rule for every command: an option of the game given before it is refused, not dropped.
TEST_F(PrefsCommandTest, GameOptionsBeforeACommandAreRefused) {
    const std::string dir = save_.Path().string();
    // Each case pairs a command line with the option its message must name. The save folder is
    // refused before `sim`, though `prefs` and `save` accept it there.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--headless", "prefs", "--save-dir", dir, "set", "k", "int", "1"}, "--headless"},
        {{"--seed", "3", "save", "--save-dir", dir, "backups"}, "--seed"},
        {{"--seed", "3", "sim", "--hours", "1", "--out", dir + "/sim"}, "--seed"},
        {{"--save-dir", dir, "sim", "--hours", "1", "--out", dir + "/sim"}, "--save-dir"},
    };
    for (const auto& [args, option] : cases) {
        SCOPED_TRACE(args[2]);
        const Result r = Furlong(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(option + " is an option of the game"), std::string::npos) << r.err;
    }
    // Neither a store nor a simulation folder may exist, which shows that the refusal comes before
    // the command does any work.
    EXPECT_FALSE(std::filesystem::exists(save_ / "prefs.db"));
    EXPECT_FALSE(std::filesystem::exists(save_ / "sim"));
}
}  // namespace
