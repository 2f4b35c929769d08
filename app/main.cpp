// The furlong executable.
#include "app/Cli.h"

#ifdef FURLONG_HAVE_SDL
#include "app/Script.h"
#include "platform/Log.h"
#include "platform/sdl/SdlPresenter.h"

namespace {
// Scripted input through the window, as a player gives it: "tap-screen X Y" (window pixels from
// the top left) and "key NAME" ("Escape").
void RegisterWindowActions() {
    Script::RegisterAction("tap-screen", 2, [](const std::vector<std::string>& a, ScriptContext&) {
        try {
            if (!SdlInjectClick(std::stoi(a[0]), std::stoi(a[1]))) Log::Error("tap-screen: refused, no window is open");
        } catch (const std::exception&) {
            Log::Error("tap-screen " + a[0] + " " + a[1] + ": expected whole pixel numbers");
        }
    });
    Script::RegisterAction("key", 1, [](const std::vector<std::string>& a, ScriptContext&) {
        if (!SdlInjectKey(a[0])) Log::Error("key " + a[0] + ": refused, no window is open or no such key");
    });
}
}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef FURLONG_HAVE_SDL
    RegisterSdlPresenter();
    RegisterWindowActions();
#endif
    return RunFurlong(argc, argv);
}
