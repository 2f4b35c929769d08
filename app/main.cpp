// The furlong executable.
#include "app/Cli.h"

int main(int argc, char** argv) { return RunFurlong(argc, argv); }
