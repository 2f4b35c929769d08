// The "prefs" subcommand: list, read, write and delete entries of the preference store.
#pragma once
#include <CLI/CLI.hpp>
#include <string>

struct PrefsOptions {
    enum class Action { None, List, Get, Set, Delete };
    Action action = Action::None;  // set by the parser when an action was given
    std::string saveDir;           // empty: DefaultSaveFolder()
    std::string key;
    std::string type;  // "int", "float" or "text" (set)
    std::string value;
    bool encrypted = false;  // get, set and delete go through the encrypted layer
};

// Adds "prefs" with list | get KEY | set KEY int|float|text VALUE | delete KEY, --save-dir DIR, and
// --encrypted on get, set and delete.
CLI::App* AddPrefsCommand(CLI::App& app, PrefsOptions& options);

// Runs the parsed action and returns the exit code: 0 done, 1 no such entry, 2 bad type or value (nothing
// written), 3 the store cannot be opened or saved, 5 a game holds the folder (set and delete). Every
// change is saved before it returns.
int RunPrefsCommand(const PrefsOptions& options);
