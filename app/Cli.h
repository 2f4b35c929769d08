// Command line of the furlong executable.
#pragma once

int RunFurlong(int argc, char** argv);
