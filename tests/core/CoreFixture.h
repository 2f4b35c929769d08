// A fresh in-memory store and a simulated wall clock for game-state tests.
#pragma once
#include <memory>

#include "platform/Clock.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"

// Installs its own store and a clock set to 2026-12-22T10:00:00 as the main ones for as long as it
// lives, then clears both, so values from one test do not reach the next.
struct CoreFixture {
    PrefStore store;
    std::shared_ptr<SimulatedWallClock> clock =
        std::make_shared<SimulatedWallClock>(*LocalDateTime::ParseIso("2026-12-22T10:00:00"));
    CoreFixture() {
        PrefStore::SetMain(&store);
        WallClock::SetMain(clock);
    }
    ~CoreFixture() {
        WallClock::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
    }
    void SetNow(const char* iso, double fraction = 0) {
        clock->Set(*LocalDateTime::ParseIso(iso));
        clock->Advance(fraction);
    }
};
