// The tutorial's step changes made by the collection's panels: advance a step and show the pointer,
// or hide the pointer at given steps.
#pragma once
#include <cstdint>
#include <initializer_list>

class TutorialStep {
public:
    // At step `from`: go to `to` and show the pointer. True when the step changed.
    static bool Advance(int32_t from, int32_t to);
    // Hides the pointer when the tutorial is at one of `steps`.
    static void HideAt(std::initializer_list<int32_t> steps);
};
