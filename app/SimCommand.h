// `furlong sim`: the balance simulator's command line and the running of several seeds.
#pragma once
#include <CLI/CLI.hpp>

#include "app/SimOptions.h"

CLI::App* AddSimCommand(CLI::App& app, SimOptions& options);
int RunSimCommand(const SimOptions& options);

// "30m", "2h", "90s" or plain seconds; false when it is none of these.
bool ParseSimDuration(const std::string& text, double& seconds);
