// Play-testing hooks: actions the game offers to a developer view (grant coins, jump levels, ...)
// and the time scale of the loop. Nothing here runs unless a developer asks for it.
#pragma once
#include <functional>
#include <string>
#include <vector>

class DevTools {
public:
    struct Action {
        std::string label;
        std::function<void()> run;
    };
    static void Register(std::string label, std::function<void()> run);
    static const std::vector<Action>& Actions();
    // Multiplies the time the loop gives each frame (1: real time).
    static inline float timeScale = 1.0f;
};
