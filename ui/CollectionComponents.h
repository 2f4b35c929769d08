// Content readers for the collection's panels and cards, and the handlers their controls bind to.
#pragma once

void RegisterCollectionComponents();
