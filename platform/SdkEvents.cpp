// SDK notifications: a locked queue ordered by due time, emptied by the scene's frame.
#include "platform/SdkEvents.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace {
struct Queued {
    double delay;
    uint64_t seq;
    std::function<void()> call;
    double due = 0.0;  // set by the first delivery after the call was queued
    bool dated = false;
};
struct State {
    std::mutex mutex;
    std::vector<Queued> queue;
    uint64_t nextSeq = 0;
    // The queue's length, written under the lock: a delivery that finds it zero has nothing to take
    // and skips the lock (most frames). A call queued after that read comes after this delivery, and
    // the next delivery that finds it dates it from this one's time.
    std::atomic<size_t> queued{0};
    // The latest delivery's time, written by the delivering thread only (Clear runs on it too).
    std::atomic<double> now{0.0};
};
// Constant-initialised, so reaching it needs no check of a first use.
constinit State state;
State& S() { return state; }

void DeliverQueued(State& s, double now);
}  // namespace

void SdkEvents::Post(std::function<void()> call, double delaySeconds) {
    if (!call) return;
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.queue.push_back({std::max(0.0, delaySeconds), s.nextSeq++, std::move(call)});
    s.queued.store(s.queue.size());
}

void SdkEvents::Deliver(double now) {
    State& s = S();
    if (s.queued.load(std::memory_order_acquire) == 0) {
        s.now.store(now, std::memory_order_release);
        return;
    }
    DeliverQueued(s, now);
}

namespace {
// Apart from the check above, so a delivery with nothing queued (most frames) saves no registers.
void DeliverQueued(State& s, double now) {
    std::vector<Queued> due;
    {
        std::lock_guard lock(s.mutex);
        // A call is due its delay after the latest delivery before it was queued. The undated ones
        // came after the latest delivery (which dated all it found, or found none), whose time is
        // still in `now`.
        const double before = s.now.load();
        for (Queued& q : s.queue)
            if (!q.dated) {
                q.due = before + q.delay;
                q.dated = true;
            }
        s.now.store(now);
        if (s.queue.empty()) return;
        auto split = std::stable_partition(s.queue.begin(), s.queue.end(),
                                           [&](const Queued& q) { return q.due > now + 1e-9; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(s.queue.end()));
        s.queue.erase(split, s.queue.end());
        s.queued.store(s.queue.size());
    }
    std::sort(due.begin(), due.end(),
              [](const Queued& a, const Queued& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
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
}  // namespace

void SdkEvents::Clear() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.queued.store(0);
    s.now.store(0.0);
}

size_t SdkEvents::Pending() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

double SdkEvents::Now() { return S().now.load(std::memory_order_acquire); }
