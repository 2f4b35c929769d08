// The saved game through the front door: bad disks and files, one game per folder, backups, export and
// import, the temporary folder of a headless run, and command-line mistakes refused before a run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "FurlongProcess.h"
#include "TempFolder.h"
#include "platform/PrefStore.h"
#include "platform/SaveFolderLock.h"

namespace {
// The tests run the built game and its tools as separate processes over a temporary save folder,
// and judge them by exit code, output and the files left behind. Game plays a headless run, Tool
// runs a command on this folder or another, and Get reads back one stored value. What one process
// leaves on disk is what the next starts from, so the order of calls matters. Disk failures are
// staged by a shell script in a mount namespace, where a small file system can be filled or made
// read-only.
struct SaveGameTest : ::testing::Test {
    TempFolder save;
    TempFolder work;
    // Seed and clock are fixed so that a run does not depend on the day it is made. The clock
    // value must stay the last argument, because the test at the end of the calendar replaces the
    // last element.
    std::vector<std::string> Run(double seconds, const std::filesystem::path& folder) const {
        return {"--headless", "--run-for", std::to_string(seconds), "--save-dir", folder.string(),
                "--seed", "5", "--now", "2026-12-22T10:00:00"};
    }
    FurlongResult Game(double seconds) const { return RunFurlongProcess(Run(seconds, save.Path())); }
    FurlongResult Tool(std::vector<std::string> args, const std::filesystem::path& folder) const {
        args.insert(args.end(), {"--save-dir", folder.string()});
        return RunFurlongProcess(args);
    }
    FurlongResult Tool(std::vector<std::string> args) const { return Tool(std::move(args), save.Path()); }
    // Drops the one newline printed after the value; a command that prints nothing gives an empty
    // string.
    std::string Get(const std::string& key) const {
        std::string out = Tool({"prefs", "get", key}).out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs a shell script in a mount namespace of its own (as root), so it may mount a small or
// read-only file system that goes away with it. Exit code 77: mounting is not possible here.
FurlongResult InMountNamespace(const std::string& script, const TempFolder& io) {
    // A trial of unshare comes first. Its 77 is also the code the script uses when its own mount
    // fails, so the caller needs only one check to skip.
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) return {77, "", "no mount namespace here"};
    const std::string bin = std::getenv("FURLONG_BIN") ? std::getenv("FURLONG_BIN") : "";
    // The script and its output lie in the io folder, outside the mount point, so they can be read
    // after the namespace is gone. With set -u an unset variable is an error instead of an empty
    // word in a path.
    TempFolder::WriteFile(io / "script.sh", "set -u\nF=" + bin + "\n" + script + "\n");
    const std::string command = "unshare -m sh " + (io / "script.sh").string() + " >" + (io / "out").string() + " 2>" +
                                (io / "err").string();
    const int status = std::system(command.c_str());
    FurlongResult r;
    // A shell ended by a signal gets 128 plus the signal number, as shells report it themselves:
    // signal 11 becomes 139.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = TempFolder::ReadFile(io / "out");
    r.err = TempFolder::ReadFile(io / "err");
    return r;
}
}  // namespace

// Disks that refuse the save: the run goes on to its end, says the progress is not saved and where,
// exits with its own code, and the file holds what was last saved.
TEST_F(SaveGameTest, ASaveThatFailsNeverEndsTheRunAndIsNeverReportedSaved) {
    const std::string dir = (save / "mnt").string();
    // The first case measures the free space before filling it: with 50 free blocks of 4096 bytes,
    // dd writes 50 - 9 = 41 and leaves 36 KiB for the run to use up. The tearDown frees what setUp
    // took, so that the balance can be read afterwards.
    const struct {
        const char* name;
        std::string setUp;  // after a first good run in $D
        std::string tearDown;
        int code;
        const char* message;
        bool savedEarlier = false;  // saves went through before the disk filled
    } cases[] = {
        // Room for the store's index and a few pages, so the game starts and the disk fills as it plays.
        {"a disk that fills up",
         "dd if=/dev/zero of=$D/fill bs=4096 count=$(( $(df --output=avail -B4096 $D | tail -1) - 9 )) 2>/dev/null",
         "rm -f $D/fill", 6, "NOT saved", true},
        {"a read-only save file", "mount --bind $D/prefs.db $D/prefs.db && mount -o remount,ro,bind $D/prefs.db", "", 6,
         "NOT saved"},
        {"a read-only save folder", "mount -o remount,ro $D", "mount -o remount,rw $D", 2, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder io;
        std::filesystem::create_directories(dir);
        const std::string run = "$F --headless --run-for 90 --seed 5 --now 2026-12-22T10:00:00 --save-dir $D";
        // A good run comes first and its balance goes to a file outside the mount; then the disk
        // is spoilt and a second run starts two hours later by its clock. That run's exit code is
        // echoed to standard error, because standard output is compared with the balance. Codes 90
        // and 91 mean the preparation failed, not the behaviour under test.
        const FurlongResult r = InMountNamespace(
            "D=" + dir + "\nmount -t tmpfs -o size=256k tmpfs $D || exit 77\n" + run + " 2>/dev/null || exit 90\n" +
                "$F prefs get TotalCoins --save-dir $D > " + (io / "before").string() + "\n" + c.setUp + " || exit 91\n" +
                "$F --headless --run-for 120 --seed 6 --now 2026-12-22T12:00:00 --save-dir $D\necho \"exit $?\" >&2\n" +
                c.tearDown + "\n$F prefs get TotalCoins --save-dir $D",
            io);
        if (r.code == 77) GTEST_SKIP() << "cannot mount here: " << r.err;
        ASSERT_NE(r.code, 90) << r.err;
        ASSERT_NE(r.code, 91) << r.err;
        EXPECT_TRUE(Has(r.err, "exit " + std::to_string(c.code))) << r.err;
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
        EXPECT_FALSE(Has(r.err, "terminate called")) << r.err;
        const std::string before = TempFolder::ReadFile(io / "before");
        ASSERT_FALSE(r.out.empty()) << "the file is still readable";
        // On the filling disk some saves succeed before the space runs out, so the balance may
        // have grown. In the read-only cases no write can land, so the text must be equal.
        if (c.savedEarlier)
            EXPECT_GE(std::stoll(r.out), std::stoll(before)) << "the balance never goes back";
        else
            EXPECT_EQ(r.out, before) << "the file holds what was saved before";
        // The mounts went away with their namespace; removing the plain folder gives the next case
        // an empty mount point.
        std::filesystem::remove_all(dir);
    }
}

TEST_F(SaveGameTest, ADamagedSaveIsLeftAsItIsAndTheNewestGoodBackupRestoresIt) {
    ASSERT_EQ(Game(2).code, 0);
    // The value is set between two runs, so the backup made when the second one quits holds a
    // balance that a fresh save would not have.
    ASSERT_EQ(Tool({"prefs", "set", "TotalCoins", "text", "777"}).code, 0);
    ASSERT_EQ(Game(2).code, 0);  // its quit backup holds 777 and more
    const std::string coins = Get("TotalCoins");
    const auto file = save / "prefs.db";
    std::string bytes = TempFolder::ReadFile(file);
    ASSERT_GE(bytes.size(), 8192u);
    // Cuts the end off and overwrites bytes 4112 to 4695, 584 in all, while the start of the file
    // stays as it was. The size check above keeps these indexes in range: at least 8192 - 100 =
    // 8092 bytes remain.
    bytes.resize(bytes.size() - 100);
    for (size_t i = 4096 + 16; i < 4096 + 600; ++i) bytes[i] = '\x33';
    TempFolder::WriteFile(file, bytes);

    const FurlongResult r = Game(2);
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_TRUE(Has(r.err, "damaged")) << r.err;
    EXPECT_TRUE(Has(r.err, "furlong save restore --save-dir " + save.Path().string())) << r.err;
    EXPECT_EQ(TempFolder::ReadFile(file), bytes) << "a refused file is never written";
    // The same damage has two exit codes: 4 from the game and 3 from the prefs tool.
    EXPECT_EQ(Tool({"prefs", "list"}).code, 3) << "the tool refuses it too";

    const FurlongResult restore = Tool({"save", "restore"});
    ASSERT_EQ(restore.code, 0) << restore.err;
    EXPECT_TRUE(Has(restore.err, "kept unchanged as")) << restore.err;
    EXPECT_EQ(Get("TotalCoins"), coins);
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(save.Path()))
        if (Has(entry.path().filename().string(), "prefs.db.replaced-")) kept = TempFolder::ReadFile(entry.path()) == bytes;
    EXPECT_TRUE(kept) << "the damaged file is kept byte for byte";
    EXPECT_EQ(Game(2).code, 0);
}

TEST_F(SaveGameTest, OneGameAtATimePerSaveFolder) {
    ASSERT_EQ(Game(1).code, 0);
    // Held by the test process until the test ends, so all the commands below meet a folder in
    // use.
    SaveFolderLock held(save.Path());
    const FurlongResult second = Game(1);
    EXPECT_EQ(second.code, 5);
    EXPECT_TRUE(Has(second.err, "in use by another Furlong")) << second.err;
    TempFolder::WriteFile(work / "x.json", "{}");
    // Code 2 instead of 5 shows the order: the file's content is refused before the lock is tried.
    EXPECT_EQ(Tool({"save", "import", (work / "x.json").string()}).code, 2) << "checked before the lock";
    EXPECT_EQ(Tool({"save", "restore"}).code, 5);
    EXPECT_EQ(Tool({"prefs", "set", "TotalCoins", "text", "1"}).code, 5) << "a change the game would overwrite";
    EXPECT_EQ(Tool({"prefs", "list"}).code, 0) << "reading is fine";
}

TEST_F(SaveGameTest, BackupsAreTakenWhilePlayingAndAtQuitAndListedWithBalanceAndLevel) {
    ASSERT_EQ(Game(65).code, 0);
    const FurlongResult list = Tool({"save", "backups"});
    ASSERT_EQ(list.code, 0) << list.err;
    // The run starts at 10:00:00 and lasts 65 seconds, so the times must fall within 10:0x. It
    // passes the one-minute mark once and then quits, which makes two backups.
    const std::regex line(R"(backup-\d{6}-\d{8}-\d{6}-(1min|quit)\.db\t2026-12-22T10:0\d:\d\d\t(1min|quit)\tbalance \d+\tlevel \d+)");
    std::istringstream lines(list.out);
    std::string l, reasons;
    while (std::getline(lines, l)) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        reasons += l.find("1min") != std::string::npos ? "1min " : "quit ";
    }
    // The order counts as well: the list starts with the newest, so the quit backup precedes the
    // one-minute one.
    EXPECT_EQ(reasons, "quit 1min ") << list.out;
}

TEST_F(SaveGameTest, ExportAndImportCarryEveryEntryAndABadFileChangesNothing) {
    ASSERT_EQ(Game(30).code, 0);
    // A tab in the key and a negative zero are easily lost in a text format, so both go through
    // the export.
    ASSERT_EQ(Tool({"prefs", "set", "odd\tkey", "float", "-0"}).code, 0);
    const auto exported = work / "save.json";
    ASSERT_EQ(Tool({"save", "export", exported.string()}).code, 0);

    TempFolder other;
    ASSERT_EQ(Tool({"prefs", "set", "only-here", "int", "1"}, other.Path()).code, 0);
    const FurlongResult in = Tool({"save", "import", exported.string()}, other.Path());
    ASSERT_EQ(in.code, 0) << in.err;
    // Equal lists also prove that import replaces instead of merging, since the entry only-here
    // must be gone.
    EXPECT_EQ(Tool({"prefs", "list"}, other.Path()).out, Tool({"prefs", "list"}).out);
    EXPECT_TRUE(Has(Tool({"save", "backups"}, other.Path()).out, "before-import")) << "the replaced save was backed up";

    std::string text = TempFolder::ReadFile(exported);
    // The 9 goes in right after the opening quote, so a balance of 120 would read 9120. The file
    // is still well-formed JSON, and only the checksum can tell.
    const std::string value = "\"TotalCoins\",\"text\",\"";
    text.insert(text.find(value) + value.size(), "9");
    TempFolder::WriteFile(work / "tampered.json", text);
    const std::string before = Tool({"prefs", "list"}).out;
    const FurlongResult bad = Tool({"save", "import", (work / "tampered.json").string()});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(Has(bad.err, "checksum")) << bad.err;
    EXPECT_EQ(Tool({"prefs", "list"}).out, before);
}

TEST_F(SaveGameTest, AHundredThousandEntriesRoundTripExactly) {
    {
        // The scope closes the store before the export command opens the same folder.
        auto store = PrefStore::OpenFolder(save.Path());
        for (int i = 0; i < 100000; ++i) {
            std::string key = std::string("k") += std::to_string(i);
            // The length 2 is needed because the first added byte is zero and would end a plain C
            // string. The 0xFF byte makes the key invalid UTF-8, so the export cannot treat keys
            // as ordinary text.
            if (i % 7 == 0) key += std::string("\0\xFF", 2);
            // The types take turns by i % 3. The largest integer is 99999 * 7919 = 791892081,
            // which fits in 32 bits; i = 2 stores "cc" and a newline, and i = 80 only the newline.
            if (i % 3 == 0) store->SetInt(key, i * 7919);
            else if (i % 3 == 1) store->SetFloat(key, static_cast<float>(i) / 3.0f);
            else store->SetString(key, std::string(i % 40, static_cast<char>('a' + i % 26)) + "\n");
        }
    }
    const auto file = work / "big.json";
    ASSERT_EQ(Tool({"save", "export", file.string()}).code, 0);
    TempFolder other;
    const FurlongResult in = Tool({"save", "import", file.string()}, other.Path());
    ASSERT_EQ(in.code, 0) << in.err;
    // Both stores are read directly, so the comparison does not rest on how the list command
    // prints a value.
    const auto a = PrefStore::OpenReadOnly(save / "prefs.db")->List();
    const auto b = PrefStore::OpenReadOnly(other / "prefs.db")->List();
    ASSERT_EQ(a.size(), 100000u);
    EXPECT_TRUE(a == b);
}

TEST_F(SaveGameTest, AHeadlessRunWithoutASaveFolderUsesATemporaryOneAndSaysSoFirst) {
    TempFolder home;
    // Both variables point to an empty folder, so a run that fell back to the player's data folder
    // would leave files there.
    const FurlongResult r = RunFurlongProcess({"--headless", "--run-for", "1"},
                                              {"XDG_DATA_HOME=" + home.Path().string(), "HOME=" + home.Path().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string first = r.err.substr(0, r.err.find('\n'));
    // The match holds iterators into the string first, which must therefore outlive it. Without a
    // match the size is 0; with one it is 2, the whole match and the path.
    const std::smatch m = [&] {
        std::smatch match;
        std::regex_search(first, match, std::regex("temporary folder (\\S+)"));
        return match;
    }();
    ASSERT_EQ(m.size(), 2u) << first;
    const std::filesystem::path temp = m[1].str();
    EXPECT_TRUE(std::filesystem::exists(temp / "prefs.db"));
    // The run leaves its temporary folder in place, so the test removes it.
    std::filesystem::remove_all(temp);
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "the player's own folder is not touched";
}

TEST_F(SaveGameTest, AmountsAtTheTopAndClocksAtTheEndStayReadable) {
    // One below the largest signed 64-bit value, so the first larger gain must stop at the limit
    // instead of wrapping to a negative balance. The gift box counter starts at the top of a
    // 32-bit int for the same reason.
    ASSERT_EQ(Tool({"prefs", "set", "TotalCoins", "text", "9223372036854775806"}).code, 0);
    ASSERT_EQ(Tool({"prefs", "set", "GiftBoxCounter", "int", "2147483647"}).code, 0);
    auto args = Run(120, save.Path());
    // Replaces the clock value. Two seconds before the end of year 9999, a run of 120 seconds
    // would pass the last date, and the stored time must stop at 11:59:59 PM.
    args[args.size() - 1] = "9999-12-31T23:59:58";
    const FurlongResult r = RunFurlongProcess(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Get("TotalCoins"), "9223372036854775807");
    EXPECT_EQ(Get("OffLineGameEarnig"), "12/31/9999 11:59:59 PM");
    // The next run starts in 2026 and must still accept the stored date as readable.
    const FurlongResult next = Game(1);
    EXPECT_EQ(next.code, 0);
    EXPECT_FALSE(Has(next.err, "OffLineGameEarnig\" is not")) << next.err;
}

TEST_F(SaveGameTest, CommandLineMistakesAreRefusedBeforeTheRun) {
    const struct {
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {{"--dump-ui", "/nonexistent/x.json"}, "/nonexistent"},
        {{"--screenshot", "shot.png"}, "--screenshot needs the window"},
        {{"--run-for", "abc"}, "expected a number of seconds"},
        {{"--run-for", "-1"}, "expected a number of seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--headless", "--save-dir", save.Path().string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const FurlongResult r = RunFurlongProcess(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
        // These are the leading digits of the largest double; a range message must not show that
        // limit to the player.
        EXPECT_FALSE(Has(r.err, "1.79769")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(save / "prefs.db")) << "nothing ran";
    }
}
