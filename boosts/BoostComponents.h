// Content readers for the boost offers and the perk panels, and the handlers their controls bind to.
#pragma once

void RegisterBoostComponents();
