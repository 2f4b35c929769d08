// The first attribution provider the game uses; by default one that records nothing.
#include "platform/AttributionServiceA.h"

namespace {
class Quiet : public AttributionServiceA {
    // The overrides are private here but stay callable through Instance, where they are public.
    class QuietInstance : public Instance {
        void OptIn(const std::vector<std::string>&) override {}
        void Connect() override {}
        void SendEvent(const std::string&) override {}
    };

public:
    // One shared instance answers for every key, which also keeps the promise that the same key
    // gives the same instance.
    std::shared_ptr<Instance> GetInstance(const std::string&) override { return instance_; }

private:
    std::shared_ptr<Instance> instance_ = std::make_shared<QuietInstance>();
};

std::shared_ptr<AttributionServiceA>& Slot() {
    static std::shared_ptr<AttributionServiceA> slot = std::make_shared<Quiet>();
    return slot;
}
}  // namespace

AttributionServiceA& AttributionServiceA::Main() { return *Slot(); }
void AttributionServiceA::SetMain(std::shared_ptr<AttributionServiceA> service) {
    // Null restores the quiet provider, so Main has an object to dereference at any time.
    Slot() = service ? std::move(service) : std::make_shared<Quiet>();
}
