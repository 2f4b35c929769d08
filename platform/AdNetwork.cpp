// The ad-network provider the game uses.
#include "platform/AdNetwork.h"

#include "platform/SilentAdNetwork.h"

namespace {
std::shared_ptr<AdNetwork>& Slot() {
    static std::shared_ptr<AdNetwork> slot = std::make_shared<SilentAdNetwork>();
    return slot;
}
}  // namespace

AdNetwork& AdNetwork::Main() { return *Slot(); }
void AdNetwork::SetMain(std::shared_ptr<AdNetwork> network) {
    // Null brings the silent provider back, so the slot is never empty when Main dereferences it.
    // The replaced provider loses this owner.
    Slot() = network ? std::move(network) : std::make_shared<SilentAdNetwork>();
}
