// Play-testing hooks.
#include "platform/DevTools.h"

namespace {
// Keeps one process-wide list of labelled actions, created on first use; registering a label again
// swaps its callback in place, so labels stay unique.
std::vector<DevTools::Action>& List() {
    static std::vector<DevTools::Action> actions;
    return actions;
}
}  // namespace

void DevTools::Register(std::string label, std::function<void()> run) {
    for (Action& a : List())
        if (a.label == label) {
            a.run = std::move(run);
            return;
        }
    List().push_back({std::move(label), std::move(run)});
}

const std::vector<DevTools::Action>& DevTools::Actions() { return List(); }
