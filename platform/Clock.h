// Time: the frame clock driven by the loop, and the wall clock for local dates and times.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A local calendar date and time to whole seconds (no time zone: the device's local time).
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // Seconds since 1970-01-01T00:00:00 of this calendar (plain calendar arithmetic, no zone).
    int64_t ToSeconds() const;
    static LocalDateTime FromSeconds(int64_t seconds);
    LocalDateTime AddSeconds(int64_t s) const { return FromSeconds(ToSeconds() + s); }

    // "2026-12-22T10:00:00"
    std::string ToIso() const;
    // Accepts "YYYY-MM-DDTHH:MM:SS" (or a blank instead of T); nullopt when it is not a valid date.
    static std::optional<LocalDateTime> ParseIso(std::string_view text);

    auto operator<=>(const LocalDateTime&) const = default;
};

// Where "now" comes from. The real clock reads the system's local time; the simulated one starts at
// a given moment and advances with simulated time, so headless runs are repeatable.
class WallClock {
public:
    virtual ~WallClock() = default;
    // Local time, with the fraction of a second.
    virtual LocalDateTime Now() const = 0;
    virtual double NowFraction() const { return 0.0; }
    // Seconds on a monotonic scale (store write-behind, timing).
    virtual double MonotonicSeconds() const = 0;

    static WallClock& Main();
    static void SetMain(std::shared_ptr<WallClock> clock);
};

class SystemWallClock : public WallClock {
public:
    LocalDateTime Now() const override;
    double NowFraction() const override;
    double MonotonicSeconds() const override;
};

class SimulatedWallClock : public WallClock {
public:
    explicit SimulatedWallClock(LocalDateTime start) : start_(start) {}
    LocalDateTime Now() const override;
    double NowFraction() const override;
    double MonotonicSeconds() const override { return elapsed_; }
    void Advance(double seconds) { elapsed_ += seconds; }
    void Set(LocalDateTime t) { start_ = t; elapsed_ = 0; }

private:
    LocalDateTime start_;
    double elapsed_ = 0.0;
};

// The frame clock: filled by the loop before each frame and each physics step.
struct FrameClock {
    static inline float deltaTime = 1.0f / 60.0f;        // duration of the current frame
    static inline float fixedDeltaTime = 0.02f;          // physics step
    static inline double time = 0.0;                     // simulated seconds since start
    static inline int64_t frameCount = 0;
    static inline int targetFrameRate = 60;
    static inline bool inFixedStep = false;
    // Elapsed time for the code that runs now: the physics step inside one, else the frame's.
    static float Elapsed() { return inFixedStep ? fixedDeltaTime : deltaTime; }
};
