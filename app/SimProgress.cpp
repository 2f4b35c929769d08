// Progress of the simulator on stderr or down a pipe.
#include "app/SimProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Measures how fast simulated time passes against a steady wall clock that starts in the
// constructor, and shows it in one of four ways. Update drops calls that come too soon after the
// last output and hands the rest to Draw, while Finish draws the full total without those limits.
// A failed pipe write turns the mode to Silent, which makes later calls return at once.
SimProgress::SimProgress(Mode mode, double total, std::string label, int pipeFd)
    : mode_(mode), total_(total), label_(std::move(label)), fd_(pipeFd), start_(std::chrono::steady_clock::now()) {}

SimProgress::Mode SimProgress::ForStderr() { return isatty(STDERR_FILENO) ? Mode::Bar : Mode::Lines; }

// The rate is the average since the start, and the estimate assumes the rest runs as fast: 3600 of
// 36000 s done in 10 s gives 360 sim-s/s and 32400 / 360 = 90 s, shown as 0:01:30. While there is
// no rate yet, the time left reads zero.
std::string SimProgress::Describe(double done, double total, double wall) {
    const double rate = wall > 0 ? done / wall : 0;
    const int64_t left = rate > 0 ? static_cast<int64_t>(std::llround((total - done) / rate)) : 0;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.1f/%.1f h, %.0f sim-s/s, %lld:%02lld:%02lld left", done / 3600, total / 3600,
                  rate, static_cast<long long>(left / 3600), static_cast<long long>(left / 60 % 60),
                  static_cast<long long>(left % 60));
    return buf;
}

void SimProgress::Update(double done) {
    if (mode_ == Mode::Silent) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // A bar redraws a few times a second; lines come every tenth of the run; a pipe hears every second.
    const double every = mode_ == Mode::Bar ? 0.25 : 1.0;
    if (wall - lastDrawWall_ < every) return;
    if (mode_ == Mode::Lines && done - lastLineDone_ < total_ / 10) return;
    lastDrawWall_ = wall;
    Draw(done, wall);
}

void SimProgress::Finish() {
    if (mode_ == Mode::Silent) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    Draw(total_, wall);
    if (mode_ == Mode::Bar) std::fputc('\n', stderr);
}

void SimProgress::Draw(double done, double wall) {
    if (mode_ == Mode::Pipe) {
        char buf[48];
        const int n = std::snprintf(buf, sizeof buf, "%.0f\n", done);
        if (n > 0 && write(fd_, buf, static_cast<size_t>(n)) < 0) mode_ = Mode::Silent;  // the reader is gone
        return;
    }
    const std::string text = Describe(done, total_, wall);
    if (mode_ == Mode::Lines) {
        lastLineDone_ = done;
        std::fprintf(stderr, "sim: %s%s%s\n", label_.c_str(), label_.empty() ? "" : ": ", text.c_str());
        return;
    }
    constexpr int kWidth = 30;
    // A run of zero length shows a full bar instead of dividing by zero.
    const int filled = total_ > 0 ? static_cast<int>(kWidth * std::min(1.0, done / total_)) : kWidth;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '-');
    // The escape code clears what a longer earlier text left behind on the line.
    std::fprintf(stderr, "\r[%s] %s%s%s\x1b[K", bar.c_str(), label_.c_str(), label_.empty() ? "" : " ", text.c_str());
    std::fflush(stderr);
}
