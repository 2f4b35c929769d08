// Content readers for the advertising and analytics components.
#pragma once

void RegisterAdsComponents();
