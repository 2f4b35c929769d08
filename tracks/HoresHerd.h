// The horses of one track advanced as one batch: one frame call for the herd, their numbers in
// arrays eight at a time, written back to the horses and their scene objects once per frame.
#pragma once
#include <vector>

#include "platform/Component.h"

class HoresController;

class HoresHerd : public ComponentOf<HoresHerd> {
public:
    // The herd of the horse's track (its parent; a horse without one is a herd of its own), made
    // on the first horse. Horses keep the order in which their objects were made.
    static HoresHerd* Join(HoresController* horse);
    void Leave(HoresController* horse);
    size_t Size() const { return horses_.size(); }

    // Whether the horse's frame is a lane of the batch: upright under a plain track (a root that
    // neither turns nor scales), as running horses are. Others take the general form.
    static bool RunsAsLane(const HoresController& horse);
    // One lane's steering and motion for this horse alone, as the batch computes it.
    static void StepLane(HoresController& horse, float deltaTime);

    void Update() override;

    HoresHerd() = default;
    // A copy starts empty: horses join the herd of their own track.
    HoresHerd(const HoresHerd& other) : ComponentOf<HoresHerd>(other) {}

private:
    // The lanes' numbers, one array per field of HorseLane, padded to whole batches of eight.
    struct Arrays {
        std::vector<float> px, py, pz, tx, ty, tz, qy, qw, speed, moving, stationary, forward, forwardVelocity, turn,
            turnVelocity, turnAmount, forwardAmount;
        void Resize(size_t n);
    };
    static void StepBatches(Arrays& a, size_t count, float deltaTime, float decay);
    std::vector<HoresController*> horses_;
    std::vector<HoresController*> laneHorses_;  // this frame's lanes
    std::vector<const SceneObject*> laneTracks_;
    Arrays arrays_;
};
