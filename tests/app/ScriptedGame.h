// The built game run headless over a temporary save folder: stored values set and read through its
// prefs command, scripts whose "dump NAME" lines write UI dumps, and reads of those dumps by name.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "TempFolder.h"

class ScriptedGame {
public:
    using json = nlohmann::json;

    // Writes `script` to FOLDER/script.txt, each "dump NAME" line turned into a dump of FOLDER/NAME.json.
    static void WriteScript(const std::filesystem::path& folder, const std::string& script) {
        std::string lines;
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find(" dump ");
            if (at != std::string::npos)
                line = line.substr(0, at) + " dump-ui " + (folder / (line.substr(at + 6) + ".json")).string();
            lines += line + "\n";
        }
        TempFolder::WriteFile(folder / "script.txt", lines);
    }

    void Pref(const std::string& key, const std::string& type, const std::string& value) {
        ASSERT_EQ(RunFurlongProcess({"prefs", "--save-dir", save_.Path().string(), "set", key, type, value}).code, 0);
    }
    std::string Stored(const std::string& key) {
        std::string out = RunFurlongProcess({"prefs", "--save-dir", save_.Path().string(), "get", key}).out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // Runs `seconds` of the game; returns its log (standard error).
    std::string Play(const std::string& script, double seconds, const std::vector<std::string>& extra = {}) {
        WriteScript(io_.Path(), script);
        std::vector<std::string> args = {"--headless", "--seed", "3", "--run-for", std::to_string(seconds), "--save-dir",
                                         save_.Path().string(), "--script", (io_ / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const FurlongResult r = RunFurlongProcess(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.err;
    }
    json Dump(const std::string& name) const {
        std::ifstream in(io_ / (name + ".json"));
        EXPECT_TRUE(in) << "no dump " << name;
        return in ? json::parse(in) : json::object();
    }
    // An element of a dump by name, or by the end of its path.
    static const json& Element(const json& dump, const std::string& nameOrPathEnd) {
        if (dump.contains(nameOrPathEnd)) return dump[nameOrPathEnd];
        for (auto it = dump.begin(); it != dump.end(); ++it)
            if (it.key().ends_with("/" + nameOrPathEnd)) return it.value();
        static const json none = {{"missing", true}};
        ADD_FAILURE() << "no element " << nameOrPathEnd;
        return none;
    }
    static std::string TextOf(const json& dump, const std::string& name) { return Element(dump, name).value("text", "?"); }
    static bool Shown(const json& dump, const std::string& name) { return Element(dump, name).value("active", false); }
    static bool Enabled(const json& dump, const std::string& name) { return Element(dump, name).value("interactable", false); }
    // The folder of the run's script and dumps, for files a test adds beside them.
    const std::filesystem::path& Io() const { return io_.Path(); }

private:
    TempFolder save_, io_;
};
