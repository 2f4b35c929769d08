// Script actions on the house advert on screen.
#pragma once

void RegisterAdsScriptActions();
