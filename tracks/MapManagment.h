// One track: its record, spawn point, waypoints and camera rig; spawns and restores its horses and
// carries out the track level-up.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "tracks/MapData.h"

class HoresController;

// What one level-up does to a rating: the value to store and whether a star was reached.
struct RatingStep {
    double risen = 0;          // after the band's rise
    double stored = 0;         // after snapping onto a whole star
    bool newStar = false;      // the new-star notice is due (with `risen`)
    bool fiveStar = false;     // the rating is now locked at five stars
};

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
    // The rating rule of a level-up: the rise of the band, then the snap onto a whole star (which
    // applies only while the track is below five stars).
    static RatingStep NextRating(double rate, const std::vector<double>& RatingValues_);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    // Copies the template inactive under this track at the world pose, sets the horse's fields,
    // activates it and lists it.
    HoresController* Spawn(SceneObject* tmpl, Vector3 position, Quaternion rotation, bool temporary,
                           Vector3 target = {}, int32_t targetIndex = 0);
    void RestoreSavedHorses();
    void SaveHoresList();
    // The tutorial's step past the speed bonus, once the track's bonus is full and no panel covers
    // the screen. Apart from Update, whose usual frame reads the step and returns.
    void TutorialSpeedBonusStep();
};
