// The simulator's progress on stderr: a bar on a terminal, a quiet line now and then otherwise, or
// plain numbers down a pipe to the process that runs several seeds.
#pragma once
#include <chrono>
#include <string>

class SimProgress {
public:
    enum class Mode { Bar, Lines, Pipe, Silent };
    // `total` simulated seconds; `label` names the run in the lines ("seed 3").
    SimProgress(Mode mode, double total, std::string label, int pipeFd = -1);
    // The bar on a terminal, lines otherwise.
    static Mode ForStderr();

    // Simulated seconds done so far; cheap enough to call every few hundred frames.
    void Update(double done);
    void Finish();

    // "1.2/24.0 h, 1480 sim-s/s, 0:12:40 left"
    static std::string Describe(double done, double total, double wallSeconds);

private:
    void Draw(double done, double wall);
    Mode mode_;
    double total_;
    std::string label_;
    int fd_;
    std::chrono::steady_clock::time_point start_;
    double lastDrawWall_ = 0, lastLineDone_ = 0;
};
