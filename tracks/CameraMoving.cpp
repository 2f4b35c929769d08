// Following and watching the lead horse.
#include "tracks/CameraMoving.h"

#include "core/GameManager.h"
#include "platform/SceneObject.h"
#include "tracks/HoresController.h"
#include "tracks/MapManagment.h"

SceneObject* CameraMoving::LeadHorse() {
    const GameManager* gm = GameManager::inst;
    if (!gm || !gm->CurrantMap) return nullptr;
    const auto& horses = gm->CurrantMap->mapData.AllHoresList;
    if (horses.empty() || !horses.front()) return nullptr;
    return horses.front()->Object();
}

void CameraMoving::Update() {
    const SceneObject* lead = LeadHorse();
    if (!lead) return;
    SceneObject* self = Object();
    const Vector3 at = lead->Position();
    if (MoveWithObject) self->SetPosition(at - self->Forward() * temp + Offset);
    if (OnliyRotation) {
        const Vector3 look = at - self->Position();
        // Looking from the horse's own place leaves the view as it is.
        if (look.Magnitude() > 1e-4f) self->SetRotation(Quaternion::LookRotation(look, Vector3::Up()));
    }
}
