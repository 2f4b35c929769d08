// Boost and perk components (their behaviour arrives with the boosts work).
#include "boosts/BootTime_Managment.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "boosts/TwoX_Experience.h"
#include "platform/Log.h"

void BootTime_Managment::Button_press() { Log::Info("BootTime_Managment::Button_press: boosts not built yet"); }
void TwoX_Experience::Button_press() { Log::Info("TwoX_Experience::Button_press: boosts not built yet"); }
void Plus_2_Hores_Managment::Button_press() { Log::Info("Plus_2_Hores_Managment::Button_press: boosts not built yet"); }
