// The "save" subcommand over the save folder: export, import, backups and restore.
#include "app/SaveCommand.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/SaveArchive.h"
#include "platform/SaveBackups.h"
#include "platform/SaveFolder.h"
#include "platform/SaveFolderLock.h"

namespace {
// Carries out the parsed "save" action on a save folder, each outcome becoming an exit code with
// its message on a standard stream. Import and restore both reduce their source to a list of
// entries held in memory, then share one replacement path that backs up the current save, deletes
// surplus keys, writes the new ones and commits. Those two hold the folder lock across the whole
// replacement, while export and the backup listing take none. The source is read completely before
// the current save is touched, so a bad file costs nothing.
std::string NowIso() { return WallClock::Main().Now().ToIso(); }

// Moves a save that cannot be opened out of the way, byte for byte, with its WAL and index.
std::filesystem::path SetAside(const std::filesystem::path& folder) {
    std::string stamp;
    // Drops the colons and dashes of the time: 2026-12-22T10:00:00 becomes 20261222T100000.
    for (char c : NowIso())
        if (c != ':' && c != '-') stamp += c;
    const std::filesystem::path file = folder / "prefs.db";
    std::filesystem::path aside = folder / ("prefs.db.replaced-" + stamp);
    // A second replacement within the same second gets "-2", then "-3", so an earlier set-aside
    // save is not overwritten.
    for (int n = 2; std::filesystem::exists(aside); ++n)
        aside = folder / ("prefs.db.replaced-" + stamp + "-" + std::to_string(n));
    // The side files move first and prefs.db last. All must be gone before a new store opens here,
    // or it would find the old save's WAL beside its own file. A side file that does not exist is
    // skipped; a failed move throws, and the caller then opens no new store.
    for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
        std::error_code ec;
        if (std::filesystem::exists(file.string() + suffix, ec))
            std::filesystem::rename(file.string() + suffix, aside.string() + suffix, ec);
        if (ec) throw PrefStoreError("cannot move " + file.string() + suffix + " aside: " + ec.message());
    }
    return aside;
}

// Makes the saved game hold exactly `entries`, in one transaction; see RestoreSave.
int ReplaceSave(const std::filesystem::path& folder, const SaveArchive::Entries& entries, const std::string& reason,
                std::ostream& err) {
    std::unique_ptr<PrefStore> store;
    try {
        store = PrefStore::OpenFolder(folder);
        // An empty store, such as one in a new folder, has nothing worth a backup.
        if (!store->List().empty()) {
            const auto backup = SaveBackups(folder).Take(reason, NowIso());
            err << "furlong save: the current save was backed up first as " << backup.string() << "\n";
        }
    } catch (const PrefStoreError& e) {
        // Whether `store` is set tells the two failures apart. If it is set, the save opened but
        // could not be listed or backed up, so replacing it would lose the only copy: stop with 3.
        // If it is null, the save itself cannot be opened, and it is moved aside to make room for
        // a fresh store.
        if (store) {
            err << "furlong save: " << e.what() << "; nothing was changed\n";
            return 3;
        }
        try {
            const auto aside = SetAside(folder);
            err << "furlong save: the current save cannot be opened (" << e.what() << "); it was kept unchanged as "
                << aside.string() << "\n";
            store = PrefStore::OpenFolder(folder);
        } catch (const PrefStoreError& again) {
            err << "furlong save: " << again.what() << "\n";
            return 3;
        }
    }
    // With A and B in the store and B and C in `entries`, A is deleted, B overwritten and C added.
    std::map<std::string, const PrefStore::Value*> wanted;
    for (const auto& [key, value] : entries) wanted[key] = &value;
    for (const auto& [key, value] : store->List())
        if (!wanted.count(key)) store->DeleteKey(key);
    for (const auto& [key, value] : entries) {
        // Each value keeps its stored type, so an int32_t is not turned into text or a float; what
        // is neither number type must be a string.
        if (const auto* i = std::get_if<int32_t>(&value))
            store->SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            store->SetFloat(key, *f);
        else
            store->SetString(key, std::get<std::string>(value));
    }
    try {
        store->Save();
    } catch (const PrefStoreError& e) {
        err << "furlong save: " << e.what() << "; the save was not changed\n";
        return 3;
    }
    return 0;
}

// Reads in binary so that the decoder gets the exact bytes. Failure to open is thrown as
// PrefStoreError, which lets import report it just like a malformed file, with code 2.
std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PrefStoreError("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int ListBackups(const std::filesystem::path& folder) {
    const auto all = SaveBackups(folder).List();
    if (all.empty()) {
        std::cout << "no backups in " << (folder / "backups").string() << "\n";
        return 0;
    }
    for (const auto& info : all) {
        std::cout << info.file.filename().string() << "\t" << info.time << "\t" << info.reason;
        // A backup that cannot be opened does not end the listing: the handler finishes the row
        // already begun with the reason. The defaults "8" and 1 appear when a backup lacks the
        // key.
        try {
            const auto store = PrefStore::OpenReadOnly(info.file);
            std::cout << "\tbalance " << store->GetString("TotalCoins", "8") << "\tlevel "
                      << store->GetInt("zuri_deng_ji", 1) << "\n";
        } catch (const PrefStoreError& e) {
            std::cout << "\tdamaged: " << e.what() << "\n";
        }
    }
    return 0;
}
}  // namespace

// Loads every entry of the backup before handing over to ReplaceSave, so an unreadable backup
// returns 2 with the current save untouched. It takes no lock itself; the restore action holds one
// around the call.
int RestoreSave(const std::filesystem::path& folder, const std::filesystem::path& backup, std::ostream& err) {
    SaveArchive::Entries entries;
    try {
        entries = PrefStore::OpenReadOnly(backup)->List();
    } catch (const PrefStoreError& e) {
        err << "furlong save restore: " << e.what() << "\n";
        return 2;
    }
    return ReplaceSave(folder, entries, "before-restore", err);
}

// `options` is captured by reference in the parser's callbacks, so it must outlive the parse.
CLI::App* AddSaveCommand(CLI::App& app, SaveOptions& options) {
    using Action = SaveOptions::Action;
    CLI::App* save = app.add_subcommand("save", "Export, import, list or restore the saved game and its backups");
    save->add_option("--save-dir", options.saveDir,
                     "Folder that holds prefs.db (default: $XDG_DATA_HOME/furlong or ~/.local/share/furlong)");
    save->require_subcommand(1);
    const auto action = [&options, save](const char* name, const char* help, Action what) {
        CLI::App* sub = save->add_subcommand(name, help);
        // Lets an option the action does not know reach "save", so --save-dir also works after the
        // action's name.
        sub->fallthrough();
        sub->callback([&options, what] { options.action = what; });
        return sub;
    };
    action("export", "Write the whole saved game to FILE (format version, entries, checksum)", Action::Export)
        ->add_option("FILE", options.file)
        ->required();
    action("import",
           "Check FILE completely, back up the current save, then replace it with FILE's entries in one go",
           Action::Import)
        ->add_option("FILE", options.file)
        ->required();
    action("backups", "List the backups with their time, reason, balance and level", Action::Backups);
    action("restore", "Replace the saved game with BACKUP (default: the newest good backup)", Action::Restore)
        ->add_option("BACKUP", options.file, "A file of the backups folder (name or path)");
    return save;
}

int RunSaveCommand(const SaveOptions& options) {
    using Action = SaveOptions::Action;
    const std::filesystem::path folder =
        options.saveDir.empty() ? DefaultSaveFolder() : std::filesystem::path(options.saveDir);
    try {
        switch (options.action) {
            case Action::Export: {
                const auto store = PrefStore::OpenFolder(folder);
                const auto entries = store->List();
                SaveArchive::WriteFile(options.file, SaveArchive::Encode(entries));
                std::cout << "exported " << entries.size() << " entries to " << options.file << "\n";
                return 0;
            }
            case Action::Backups: return ListBackups(folder);
            case Action::Import: {
                SaveArchive::Entries entries;
                try {
                    // Decoding comes before the folder is created or locked, so a rejected file
                    // leaves no trace on disk.
                    entries = SaveArchive::Decode(ReadWhole(options.file));
                } catch (const PrefStoreError& e) {
                    std::cerr << "furlong save import: " << options.file << ": " << e.what() << "; nothing was changed\n";
                    return 2;
                }
                std::filesystem::create_directories(folder);
                // Held until the case returns, covering the backup, the replacement and the
                // commit.
                const SaveFolderLock lock(folder);
                const int code = ReplaceSave(folder, entries, "before-import", std::cerr);
                if (code == 0) std::cout << "imported " << entries.size() << " entries from " << options.file << "\n";
                return code;
            }
            case Action::Restore: {
                const SaveFolderLock lock(folder);
                std::filesystem::path backup = options.file;
                if (backup.empty()) {
                    backup = SaveBackups(folder).NewestGood();
                    if (backup.empty()) {
                        std::cerr << "furlong save restore: no good backup in " << (folder / "backups").string() << "\n";
                        return 1;
                    }
                } else if (!std::filesystem::exists(backup) && std::filesystem::exists(folder / "backups" / backup)) {
                    // A path that exists as given wins; otherwise a bare file name, as the backups
                    // listing prints it, is looked up in the backups folder.
                    backup = folder / "backups" / backup;
                }
                const int code = RestoreSave(folder, backup, std::cerr);
                if (code == 0) std::cout << "restored " << backup.string() << "\n";
                return code;
            }
            case Action::None: break;
        }
    } catch (const SaveFolderBusy& e) {
        std::cerr << "furlong save: " << e.what() << "\n";
        return 5;
    } catch (const std::exception& e) {
        std::cerr << "furlong save: " << e.what() << "\n";
        return 3;
    }
    return 0;
}
