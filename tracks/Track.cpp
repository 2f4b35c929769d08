// Waking a track's horses.
#include "tracks/Track.h"

#include "platform/Device.h"
#include "platform/PrefStore.h"
#include "tracks/HoresController.h"
#include "tracks/MapManagment.h"
#include "ui/AudioManager.h"

// Gives the tap's feedback first and then wakes the horses, so the buzz and neigh do not depend on
// mapManagment.
void Track::OnTap() {
    if (PrefStore::Main().GetInt("VibrationOn", 1) == 1) Device::Vibrate(50);
    if (AudioManager::Inst) AudioManager::Inst->SPlay("Horse_Neighing");
    if (!mapManagment) return;
    // The loop runs over a copy, so it stays valid if the track's list changes meanwhile.
    const std::vector<HoresController*> horses = mapManagment->mapData.AllHoresList;
    for (HoresController* h : horses)
        if (h) h->FastRun(kTapSprintSeconds);
}
