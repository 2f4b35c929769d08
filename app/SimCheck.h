// `furlong sim --check`: the buyer's waits worked out from the content's prices and earnings.
#pragma once
#include "app/SimOptions.h"

int RunSimCheck(const SimOptions& options);
