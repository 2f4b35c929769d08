// The mediation provider the game uses.
#include "platform/MediationSdk.h"

#include "platform/SilentMediation.h"

namespace {
std::shared_ptr<MediationSdk>& Slot() {
    // Built on the first call, so even static initialisers elsewhere can use it.
    static std::shared_ptr<MediationSdk> slot = std::make_shared<SilentMediation>();
    return slot;
}
}  // namespace

MediationSdk& MediationSdk::Main() { return *Slot(); }
void MediationSdk::SetMain(std::shared_ptr<MediationSdk> sdk) {
    // Null puts in a fresh silent provider, so the pointer Main dereferences is never empty.
    Slot() = sdk ? std::move(sdk) : std::make_shared<SilentMediation>();
}
