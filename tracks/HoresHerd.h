// The horses of one track advanced as one batch: their values and their objects' transform nodes
// kept in the herd's arrays between frames, eight at a time, which a frame reads and writes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

class HoresController;

class HoresHerd : public ComponentOf<HoresHerd> {
public:
    // The herd of the horse's track (its parent; a horse without one is a herd of its own), made
    // on the first horse. Horses keep the order in which their objects were made. A horse that
    // joins brings its values and its object's transform node into the herd's arrays; one that
    // leaves takes them back.
    static HoresHerd* Join(HoresController* horse);
    void Leave(HoresController* horse);
    size_t Size() const { return horses_.size(); }

    // Whether the horse's frame is a lane of the batch: upright under a plain track (a root that
    // neither turns nor scales), as running horses are. Others take the general form.
    static bool RunsAsLane(const HoresController& horse);
    // One lane's steering and motion for this horse alone, as the batch computes it.
    static void StepLane(HoresController& horse, float deltaTime);

    void Update() override;
    // Horses still here (moved under another parent) take their values and nodes back.
    void OnDestroy() override;

    HoresHerd() = default;
    // A copy starts empty: horses join the herd of their own track.
    HoresHerd(const HoresHerd& other) : ComponentOf<HoresHerd>(other) {}

private:
    // Slot i of the herd is lane i % 8 of batch i / 8 and belongs to horse i. The horse's
    // HorseValue fields point at their slot, and its object keeps its transform node there
    // (SceneObject::KeepNodeAt), so these arrays are the horse's values and its object's place,
    // turn and parent: a frame reads and writes them without touching the horse or its object. On
    // whole cache lines: first what every frame writes, then the values it only reads (no line of
    // the one kind holds the other). The node of a lane that holds no horse is no object's.
    struct alignas(64) Batch {
        // Each node on a cache line of its own: a 48-byte node packed eight to 384 bytes lies across
        // two lines in half the lanes, and the physics step's four-float reads of its rotation and
        // scale, and the frame's rows, then split in two (measured: the step 6 % slower at a hundred
        // horses, 15 % at ten). The padding costs the big herd's stream 16 bytes a horse.
        struct alignas(64) NodeLine {
            TransformNode node;
        };
        NodeLine lines[8];                                               // the objects' transforms
        float forward[8], forwardVelocity[8], turn[8], turnVelocity[8];  // the animation springs
        float turnAmount[8], forwardAmount[8];                          // m_TurnAmount, m_ForwardAmount
        float tx[8], ty[8], tz[8];                                      // Currat_target_pos
        float speed[8], moving[8], stationary[8], radius[8];  // Speed, turn speeds, TargetRadios
        bool fast[8];                                         // IsFastHores
    };
    // What one frame learns of a batch, kept only while the frame needs it: place and turn, read
    // from the nodes (whoever moved an object, the frame starts from there); all ones where the
    // lane runs as a lane (others keep their values: the general form, a horse gone on arrival, the
    // empty lanes of the last batch), and the lanes that arrived. So a horse's lane that does not
    // step when Settle comes to it takes the general form; an arrival whose horse goes has its step
    // cleared there. A lane that does not step goes through the batch's sums with whatever its work
    // holds, and they are dropped.
    // On a 32-byte boundary, so no load or store of eight lanes straddles two cache lines.
    struct alignas(32) Work {
        float px[8], py[8], pz[8], qy[8], qw[8];
        int32_t steps[8], arrived[8];
        // The plain track every horse of the batch stands under, or null when they stand apart.
        const SceneObject* track;
        bool anyArrived;  // a lane of this batch arrived
        bool anyGeneral;  // a lane of this batch takes the general form
    };
    // A chunk of this many batches (a few KB of lanes and nodes) stays in the near caches from
    // its places to its step.
    static constexpr size_t kChunk = 8;
    // The places and turns of batches [from, to) from their nodes, then the lanes that arrived
    // marked; returns whether a lane takes the general form. `settle` is set when a lane arrived or
    // takes the general form. `work` is the work of batch `from`, and so on.
    bool Gather(size_t from, size_t to, Work* work, bool& settle);
    // The arrivals and general forms of batches [from, to), in horse order.
    void Settle(size_t from, size_t to, Work* work);
    // The steering and motion of batches [from, to); with `write`, each batch's nodes written
    // right after it, else the new places kept in the work for Write.
    void Step(size_t from, size_t to, Work* work, float deltaTime, float decay, bool write);
    // The nodes of batches from `fromBatch` on written from their work, and the held sprints.
    void Write(size_t fromBatch, const Work* work);
    // Carries the horse's values and its object's node into lane `lane` of `batch`, or back into
    // the horse and the object (no batch).
    static void Place(HoresController& horse, Batch* batch, size_t lane);
    void Seat(size_t slot);  // horse `slot` into its slot
    void Insert(size_t slot, HoresController* horse);

    // Per slot. A frame reads only the batches; the horses when one arrives or takes the general
    // form or holds a sprint. (The herd's own arrays are what a frame must bring back into the
    // cache: they are kept small, and read in order.)
    std::vector<HoresController*> horses_;
    std::vector<Batch> batches_;
    // A frame's work, one per batch: a chunk uses the first ones, and the next chunk the same
    // again, so they stay in the nearest cache. Once the writes wait for the end of the herd, the
    // work of every batch from there on is kept till then.
    std::vector<Work> work_;
};
