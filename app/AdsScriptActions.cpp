// Script actions on the house advert on screen: "ad-earn" plays the video to its end, "ad-close"
// presses its close control, "ad-fail" makes it fail to display. A refused action is logged.
#include "app/AdsScriptActions.h"

#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/HouseAdStage.h"
#include "platform/Log.h"

namespace {
void OnStage(const char* action, bool (HouseAdStage::*op)(std::string&)) {
    Script::RegisterAction(action, 0, [action, op](const std::vector<std::string>&, ScriptContext&) {
        HouseAdStage* stage = HouseAdStage::Current();
        std::string why = "no house adverts in this run";
        if (!stage || !(stage->*op)(why)) Log::Error(std::string(action) + ": refused, " + why);
    });
}
}  // namespace

void RegisterAdsScriptActions() {
    OnStage("ad-earn", &HouseAdStage::EarnShowing);
    OnStage("ad-close", &HouseAdStage::CloseShowing);
    OnStage("ad-fail", &HouseAdStage::FailShowing);
}
