// One track: its record, spawn point, waypoints and camera rig; spawns and restores its horses and
// carries out the track level-up.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "tracks/MapData.h"

class MapManagment : public ComponentOf<MapManagment> {
public:
    SceneObject* SpawnPos = nullptr;
    std::vector<SceneObject*> Targets;
    MapData mapData;
    SceneObject* Camera = nullptr;

    void GanaretHores();
    void GanaretHores(float Delay);
    void GanaretTempHores();
    void GanaretTempHores(float Delay);
    void GanaretMegaHores(int32_t no);
    void GanaretHores(Vector3 pos, Vector3 Targetpos, Vector3 rot, int32_t currntTargetIndex, const std::string& tag);
    void LevelUp();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
};
