// The "save" subcommand: export and import of the saved game, and its backups.
#pragma once
#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>
#include <string>

struct SaveOptions {
    enum class Action { None, Export, Import, Backups, Restore };
    Action action = Action::None;
    std::string saveDir;  // empty: DefaultSaveFolder()
    std::string file;     // export, import; restore: a backup (default the newest good one)
};

// Adds "save" with export FILE | import FILE | backups | restore [BACKUP], and --save-dir DIR.
CLI::App* AddSaveCommand(CLI::App& app, SaveOptions& options);

// Exit codes: 0 done; 1 nothing to restore; 2 the file to import or restore is not valid (nothing
// changed); 3 the save cannot be read or written; 5 a game holds the save folder.
int RunSaveCommand(const SaveOptions& options);

// Puts the entries of `backup` in place of the saved game in `folder` (the caller holds the folder's
// lock). A current save that opens is first backed up ("before-restore"); one that does not is moved
// aside unchanged as prefs.db.replaced-TIME. Returns an exit code as above, the reason written to `err`.
int RestoreSave(const std::filesystem::path& folder, const std::filesystem::path& backup, std::ostream& err);
