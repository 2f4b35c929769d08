// Track manager (spawning and level-up arrive with the tracks work).
#include "tracks/MapManagment.h"

void MapManagment::GanaretHores() {}
void MapManagment::GanaretHores(float) {}
void MapManagment::GanaretTempHores() {}
void MapManagment::GanaretTempHores(float) {}
void MapManagment::GanaretMegaHores(int32_t) {}
void MapManagment::GanaretHores(Vector3, Vector3, Vector3, int32_t, const std::string&) {}
void MapManagment::LevelUp() {}
void MapManagment::Start() {}
void MapManagment::Update() {}
void MapManagment::OnDisable() {}
void MapManagment::OnApplicationPause(bool) {}
void MapManagment::OnApplicationFocus(bool) {}
void MapManagment::OnApplicationQuit() {}
