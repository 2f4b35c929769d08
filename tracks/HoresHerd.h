// The horses of one track advanced as one batch: one frame call for the herd, their numbers in
// arrays eight at a time, written back to the horses and their scene objects once per frame.
#pragma once
#include <cstdint>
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
    // Eight lanes' numbers, one array per field of HorseLane, and the arrival radius. Lane i of the
    // frame is horse i of the herd; a horse that does not run as a lane this frame (the general
    // form, or gone on arrival) keeps its lane at rest and is not written back.
    struct Batch {
        float px[8], py[8], pz[8], tx[8], ty[8], tz[8], qy[8], qw[8], speed[8], moving[8], stationary[8], forward[8],
            forwardVelocity[8], turn[8], turnVelocity[8], turnAmount[8], forwardAmount[8], radius[8];
        int32_t arrived[8];
        bool anyGeneral;  // a lane of this batch takes the general form
    };
    static void StepBatches(Batch* batches, size_t count, float deltaTime, float decay);
    // Marks the lanes that arrived; whether any did, per batch, in `anyArrived`.
    static bool FindArrivals(Batch* batches, size_t count, uint8_t* anyArrived);
    std::vector<HoresController*> horses_;
    // This frame's lanes, one per horse: the horse, its track, and how it runs.
    enum class Run : uint8_t { Lane, General, Gone };
    struct Lane {
        HoresController* horse;
        const SceneObject* track;
        Run run;
    };
    std::vector<Lane> lanes_;
    std::vector<Batch> batches_;
    std::vector<uint8_t> anyArrived_;  // per batch, this frame
};
