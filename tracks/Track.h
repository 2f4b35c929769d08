// The tap on a track: a neigh, a buzz and every horse of the track sprints for seven seconds.
#pragma once
#include "platform/Component.h"

class MapManagment;

class Track : public ComponentOf<Track> {
public:
    static constexpr int kTapSprintSeconds = 7;
    MapManagment* mapManagment = nullptr;
    void OnTap() override;
};
