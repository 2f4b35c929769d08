// Content readers for the interface components.
#pragma once

void RegisterUiComponents();
