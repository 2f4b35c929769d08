// Command line of the furlong executable (filled in as the engine grows).
#include "app/Cli.h"

#include <CLI/CLI.hpp>

int RunFurlong(int argc, char** argv) {
    CLI::App app{"Furlong: an idle horse-track tycoon game"};
    CLI11_PARSE(app, argc, argv);
    return 0;
}
