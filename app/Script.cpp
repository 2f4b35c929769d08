// Script parsing and the built-in actions (clicks, track taps, application events, UI dumps).
#include "app/Script.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/GameManager.h"
#include "platform/Log.h"
#include "platform/PanelStack.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"

std::map<std::string, Script::Registered>& Script::Actions() {
    // A function-local static is built at its first use, so an action can be registered during
    // static initialisation in whatever order the files start up.
    static std::map<std::string, Registered> actions;
    return actions;
}

void Script::RegisterAction(const std::string& name, int argCount, Action action) {
    // A second registration under the same name replaces the first.
    Actions()[name] = {argCount, std::move(action)};
}

bool Script::ParseIndex(const std::string& s, int& out) {
    try {
        size_t used = 0;
        // std::stoi stops at the first character it cannot use: "3x" leaves used at 1 of 2
        // characters, so the result is false although out is already 3. A sign is accepted, so
        // "-1" passes and the caller must check the range; empty or overflowing text throws and
        // ends as false.
        out = std::stoi(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

void Script::RegisterBuiltinActions() {
    RegisterAction("click", 1, [](const std::vector<std::string>& a, ScriptContext& ctx) {
        SceneObject* o = ctx.scene.FindAny(a[0]);
        if (!o) {
            Log::Error("click " + a[0] + ": no such object");
            return;
        }
        auto* b = o->GetComponent<Button>();
        if (!b) {
            Log::Error("click " + a[0] + ": not a button");
            return;
        }
        if (!o->ActiveInHierarchy()) {
            Log::Error("click " + a[0] + ": refused, the button is not active");
            return;
        }
        if (!b->interactable || !b->Enabled()) {
            Log::Error("click " + a[0] + ": refused, the button is not interactable");
            return;
        }
        if (!PanelStack::Admits(ctx.scene, o)) {
            Log::Error("click " + a[0] + ": refused, behind the open panel " + PanelStack::TopOpen(ctx.scene)->name);
            return;
        }
        b->Press();
    });
    RegisterAction("tap-track", 1, [](const std::vector<std::string>& a, ScriptContext& ctx) {
        int index = 0;
        GameManager* gm = GameManager::inst;
        // The order matters: the text is parsed before index is compared, and gm is tested before
        // its list is read. With three tracks, 0 to 2 pass.
        if (!ParseIndex(a[0], index) || !gm || index < 0 || index >= static_cast<int>(gm->AllMapList.size())) {
            Log::Error("tap-track " + a[0] + ": no such track");
            return;
        }
        SceneObject* track = gm->AllMapList[static_cast<size_t>(index)]->Object();
        if (!track->ActiveInHierarchy()) {
            Log::Error("tap-track " + a[0] + ": refused, the track is not active");
            return;
        }
        if (!PanelStack::Admits(ctx.scene, nullptr)) {
            Log::Error("tap-track " + a[0] + ": refused, behind the open panel " + PanelStack::TopOpen(ctx.scene)->name);
            return;
        }
        // The tap goes to the track object and to every part of it that takes taps.
        ctx.scene.Tap(track);
        // This loop visits the direct children only.
        for (auto& child : track->Children()) ctx.scene.Tap(child.get());
    });
    RegisterAction("pause", 0, [](const std::vector<std::string>&, ScriptContext& ctx) { ctx.pause(true); });
    RegisterAction("resume", 0, [](const std::vector<std::string>&, ScriptContext& ctx) { ctx.pause(false); });
    RegisterAction("focus-lost", 0, [](const std::vector<std::string>&, ScriptContext& ctx) { ctx.focus(false); });
    RegisterAction("focus-gained", 0, [](const std::vector<std::string>&, ScriptContext& ctx) { ctx.focus(true); });
    RegisterAction("quit", 0, [](const std::vector<std::string>&, ScriptContext& ctx) { ctx.quit(); });
    RegisterAction("screenshot", 1, [](const std::vector<std::string>& a, ScriptContext& ctx) {
        // Tested first because calling an empty std::function throws.
        if (!ctx.screenshot)
            Log::Error("screenshot " + a[0] + ": refused, no window is open");
        else if (!ctx.screenshot(a[0]))
            Log::Error("screenshot " + a[0] + ": could not be written");
    });
    RegisterAction("dump-ui", 1, [](const std::vector<std::string>& a, ScriptContext& ctx) { ctx.dumpUi(a[0]); });
}

Script Script::Parse(const std::string& text, const std::string& fileName) {
    Script s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the file.
        ++number;
        // A # cuts the line wherever it stands, so no argument can contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        if (w.size() < 3 || w[0] != "at") throw std::runtime_error(where + "expected \"at SECONDS ACTION [ARGS]\"");
        ScriptLine l;
        l.lineNumber = number;
        try {
            size_t used = 0;
            l.at = std::stod(w[1], &used);
            // "1.5s" converts to 1.5 with 3 of 4 characters used and is refused here; the throw
            // lands in the catch below, so it gives the same message as text that is no number.
            if (used != w[1].size() || l.at < 0) throw std::invalid_argument("time");
        } catch (...) {
            throw std::runtime_error(where + "expected a time in seconds, got \"" + w[1] + "\"");
        }
        l.action = w[2];
        // Names are resolved while parsing, so an action must be registered before a script that
        // uses it is parsed; RunDue() then finds it by the same name.
        auto it = Actions().find(l.action);
        if (it == Actions().end()) throw std::runtime_error(where + "unknown action \"" + l.action + "\"");
        l.args.assign(w.begin() + 3, w.end());
        // This exact count is what lets the built-in actions read a[0] without a check of their
        // own.
        if (static_cast<int>(l.args.size()) != it->second.argCount)
            throw std::runtime_error(where + "\"" + l.action + "\" takes " + std::to_string(it->second.argCount) +
                                     " argument(s)");
        s.lines_.push_back(std::move(l));
    }
    // RunDue() stops at the first line that is not due, so the times must ascend; the stable sort
    // keeps file order among equal ones.
    std::stable_sort(s.lines_.begin(), s.lines_.end(), [](auto& a, auto& b) { return a.at < b.at; });
    return s;
}

Script Script::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

void Script::RunDue(double now, ScriptContext& ctx) {
    // The small margin allows for a clock that falls just short through rounding: a line at 2 runs
    // when now is 1.9999999999.
    while (next_ < lines_.size() && lines_[next_].at <= now + 1e-9) {
        // next_ moves on before the action runs, so a line whose action throws is not run again.
        const ScriptLine& l = lines_[next_++];
        Log::Info("script: at " + std::to_string(l.at) + " " + l.action);
        Actions()[l.action].action(l.args, ctx);
    }
}
