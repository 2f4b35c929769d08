// Command line of the furlong executable (filled in as the engine grows).
#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include "app/PrefsCommand.h"

int RunFurlong(int argc, char** argv) {
    CLI::App app{"Furlong: an idle horse-track tycoon game"};
    PrefsOptions prefsOptions;
    CLI::App* prefs = AddPrefsCommand(app, prefsOptions);
    CLI11_PARSE(app, argc, argv);
    if (prefs->parsed()) return RunPrefsCommand(prefsOptions);
    return 0;
}
