// The mailbox of the advert and attribution SDK layers: notifications are queued from any thread
// and delivered on the main loop with the due timers, in the order they fall due.
#pragma once
#include <cstddef>
#include <functional>

class SdkEvents {
public:
    // Queues `call` for the first delivery at least `delaySeconds` of scene time after the latest
    // delivery. Safe from any thread.
    static void Post(std::function<void()> call, double delaySeconds = 0.0);
    // Runs every call due at `now` (scene seconds) that was queued before this delivery began;
    // calls queued by them wait for the next one. An exception from a call is logged.
    static void Deliver(double now);
    // Drops everything queued and starts the time again at 0 (tests, the end of the program); on the
    // thread that delivers.
    static void Clear();
    static size_t Pending();
    // Scene time of the latest delivery.
    static double Now();
};
