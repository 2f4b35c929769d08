// How the house-advert provider behaves: fill, latency, failures and timings, read from the
// settings file and the command line, never coded.
#pragma once
#include <optional>
#include <string>

struct HouseAdSettings {
    double fill = 1.0;          // chance that a load fills, 0..1
    double mrecFill = 1.0;      // the same for the medium rectangle
    double latency = 1.0;       // seconds from a load to its answer
    double loadFailure = 0.0;   // chance that a load fails outright (a network error), 0..1
    double displayFailure = 0.0;  // chance that a show fails to display, 0..1
    double countdown = 5.0;     // seconds a rewarded video plays
    double interstitialCloseAfter = 2.0;  // seconds before an interstitial can be closed
};
