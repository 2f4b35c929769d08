// SDK notifications: a locked queue ordered by due time, emptied by the scene's frame.
#include "platform/SdkEvents.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace {
struct Queued {
    double due;
    // Breaks ties between equal due times, which std::sort alone would leave in no fixed order:
    // calls posted for the same moment run in the order they were posted.
    uint64_t seq;
    std::function<void()> call;
};
struct State {
    std::mutex mutex;
    std::vector<Queued> queue;
    uint64_t nextSeq = 0;
    double now = 0.0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void SdkEvents::Post(std::function<void()> call, double delaySeconds) {
    if (!call) return;
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The delay counts from the latest delivery: with now at 10.0, a delay of 2.5 falls due at
    // 12.5, and a negative delay counts as 0.
    s.queue.push_back({s.now + std::max(0.0, delaySeconds), s.nextSeq++, std::move(call)});
}

void SdkEvents::Deliver(double now) {
    State& s = S();
    std::vector<Queued> due;
    {
        std::lock_guard lock(s.mutex);
        // Set before the early return, so that an empty delivery still moves the time that later
        // delays count from.
        s.now = now;
        if (s.queue.empty()) return;
        // Calls still waiting move to the front and due ones to the back, from where they are
        // moved out and erased. The margin lets a call due at 12.5 run at 12.4999999999 despite
        // rounding.
        auto split = std::stable_partition(s.queue.begin(), s.queue.end(),
                                           [&](const Queued& q) { return q.due > now + 1e-9; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(s.queue.end()));
        s.queue.erase(split, s.queue.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Queued& a, const Queued& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // The lock is released by now, so a call may use Post or Clear without a deadlock. Clear does
    // not stop the rest of this batch.
    for (Queued& q : due) {
        try {
            q.call();
        } catch (const std::exception& e) {
            Log::Error(std::string("SDK notification: ") + e.what());
        } catch (...) {
            Log::Error("SDK notification: unknown error");
        }
    }
}

void SdkEvents::Clear() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.now = 0.0;
}

size_t SdkEvents::Pending() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

double SdkEvents::Now() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.now;
}
