// Choosing the providers behind the advert and attribution layers for a run.
#include "app/AdProviders.h"

#include "ads/AdSettings.h"
#include "platform/AdNetwork.h"
#include "platform/AttributionJournal.h"
#include "platform/AttributionServiceA.h"
#include "platform/AttributionServiceB.h"
#include "platform/FileAttributionA.h"
#include "platform/FileAttributionB.h"
#include "platform/HouseAdNetwork.h"
#include "platform/HouseAdStage.h"
#include "platform/HouseMediation.h"
#include "platform/MediationSdk.h"
#include "platform/SdkEvents.h"

// Sets the process-wide providers behind the advert and attribution layers, and takes them away
// again. Installing builds one stage shared by the advert network and the mediation, and one
// journal shared by both attribution services. Both directions clear SdkEvents first, so
// notifications queued under the earlier providers do not carry over.
void InstallAdProviders(const AdOverrides& overrides, const std::filesystem::path& saveDir, uint64_t seed) {
    SdkEvents::Clear();
    const AdSettings* settings = AdSettings::Main();
    if (!settings) return;
    // A copy, so the command-line overrides apply to this run's stage and leave AdSettings as
    // loaded.
    HouseAdSettings house = settings->house;
    // One override sets both chances: a fill of 0.25 applies to the MREC as well as to the other
    // adverts.
    if (overrides.fill) house.fill = house.mrecFill = *overrides.fill;
    if (overrides.latency) house.latency = *overrides.latency;
    // A chance of 1.0 makes every display fail.
    if (overrides.failDisplay) house.displayFailure = 1.0;
    // Draws of their own, so adverts never shift the game's random numbers.
    auto stage = std::make_shared<HouseAdStage>(house, seed ^ 0x9e3779b97f4a7c15ULL);
    HouseAdStage::SetCurrent(stage);
    AdNetwork::SetMain(std::make_shared<HouseAdNetwork>(stage));
    MediationSdk::SetMain(std::make_shared<HouseMediation>(stage));
    auto journal = std::make_shared<AttributionJournal>(saveDir / "attribution.jsonl");
    AttributionServiceA::SetMain(std::make_shared<FileAttributionA>(journal));
    AttributionServiceB::SetMain(std::make_shared<FileAttributionB>(journal));
}

void RemoveAdProviders() {
    SdkEvents::Clear();
    HouseAdStage::SetCurrent(nullptr);
    AdNetwork::SetMain(nullptr);
    MediationSdk::SetMain(nullptr);
    AttributionServiceA::SetMain(nullptr);
    AttributionServiceB::SetMain(nullptr);
}
