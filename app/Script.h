// Timed player actions for headless and scripted runs: "at SECONDS ACTION [ARGS...]" per line.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

class Scene;

struct ScriptLine {
    double at = 0;
    std::string action;
    std::vector<std::string> args;
    int lineNumber = 0;
};

// What an action can reach besides the scene.
struct ScriptContext {
    Scene& scene;
    std::function<void(const std::string& path)> dumpUi;
    std::function<void(bool paused)> pause;
    std::function<void(bool focused)> focus;
    std::function<void()> quit;
    // Writes a PNG of the window now; null without a window.
    std::function<bool(const std::string& path)> screenshot;
};

class Script {
public:
    using Action = std::function<void(const std::vector<std::string>& args, ScriptContext& ctx)>;
    // Actions by name; later subsystems add their own. Each checks its arguments and logs an error
    // line for a refused action.
    static void RegisterAction(const std::string& name, int argCount, Action action);
    static void RegisterBuiltinActions();
    // A whole decimal number, nothing else.
    static bool ParseIndex(const std::string& text, int& out);

    // Parses a script; throws std::runtime_error naming the line for an unknown action or bad time.
    static Script Parse(const std::string& text, const std::string& fileName);
    static Script Load(const std::string& path);

    // Runs every line due at `now` (in file order among equal times).
    void RunDue(double now, ScriptContext& ctx);
    bool Finished() const { return next_ >= lines_.size(); }
    const std::vector<ScriptLine>& Lines() const { return lines_; }

private:
    struct Registered {
        int argCount;
        Action action;
    };
    static std::map<std::string, Registered>& Actions();
    std::vector<ScriptLine> lines_;
    size_t next_ = 0;
};
