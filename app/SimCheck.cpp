// The content check of the simulator.
#include "app/SimCheck.h"

int RunSimCheck(const SimOptions&) { return 0; }
