// The persistent key-value preference store: integer, float and text entries under any text key.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// Raised when a store file cannot be opened, is not a store, or is of a newer format.
class PrefStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when a file that is ours fails the integrity check or cannot be read: it was left as it is,
// and a backup may bring the game back.
class PrefStoreDamaged : public PrefStoreError {
public:
    using PrefStoreError::PrefStoreError;
};

// Raised when another process holds the save folder's lock.
class SaveFolderBusy : public PrefStoreError {
public:
    using PrefStoreError::PrefStoreError;
};

// Where the entries go when they are written behind. The SQLite file is the real one; tests may use
// none (memory only).
class PrefBackend {
public:
    using Value = std::variant<int32_t, float, std::string>;
    struct Change {
        std::string key;
        std::optional<Value> value;  // nullopt: deleted
    };
    virtual ~PrefBackend() = default;
    virtual std::vector<std::pair<std::string, Value>> LoadAll() = 0;
    // Writes every change in one transaction; durable on return.
    virtual void Commit(const std::vector<Change>& changes) = 0;
};

class PrefStore {
public:
    enum class Kind { Int, Float, Text };
    using Value = PrefBackend::Value;

    // A store that lives only in memory (tests, tools).
    PrefStore();
    explicit PrefStore(std::unique_ptr<PrefBackend> backend);
    // Saves what is still pending (a failure is logged).
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens (creating if needed) the store file "prefs.db" in `folder`. Throws PrefStoreError with a
    // clear message when the folder cannot be made or written, or the file is foreign or newer.
    static std::unique_ptr<PrefStore> OpenFolder(const std::filesystem::path& folder);
    // Opens a store file (a backup) for reading only, with the same checks; it is never written.
    static std::unique_ptr<PrefStore> OpenReadOnly(const std::filesystem::path& file);

    // The store the game uses; set by the application at start (tests set their own). SetMain does not
    // take ownership; with none set (or after SetMain(nullptr)) it is a process-wide store in memory.
    // Inline: the persisted properties ask for it at every read, many times a frame.
    static PrefStore& Main() { return main_ ? *main_ : MemoryStore(); }
    static void SetMain(PrefStore* store);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    std::optional<Kind> KindOf(std::string_view key) const;

    // Reads of an absent key, or of a key that holds another kind, return the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // The text under `key` without a copy (valid until the next write to the store); null when the
    // key is absent or holds another kind.
    const std::string* FindString(std::string_view key) const;

    // A lookup its caller keeps (a property read every frame): while no key has been added to or
    // taken from the table since, the entry found last time is used again without hashing the key.
    // The stamp is unique to one store and one layout of its table, so a memo made on another store,
    // or before a key came or went, is never taken for a valid one.
    struct Memo {
        uint64_t layout = 0;
        const void* entry = nullptr;  // null: the key was absent
    };
    // The value held under `key` (valid until the next write to the store), or null when it is absent.
    const Value* Peek(std::string_view key, Memo& memo) const {
        if (memo.layout != layout_) Remember(key, memo);
        const Entry* entry = static_cast<const Entry*>(memo.entry);
        return entry && entry->present ? &entry->value : nullptr;
    }

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Writes every changed entry to the backend in one transaction (after any write still under way
    // in the background); durable on return. Throws PrefStoreError when the backend fails; the
    // changes then stay pending for the next save.
    void Save();
    // Save without the exception: false when it failed (logged; the changes stay pending).
    bool TrySave() noexcept;
    // True from a failed write until a later write succeeds: what the player has done since is only
    // in memory. The first failure and the recovery are logged once each, not every retry.
    bool SaveFailing() const { return failing_; }
    // Called by the loop with monotonic seconds; saves when changes are older than `interval`. A change is
    // dated by the Tick before it, so it reaches the backend at most `interval` after it was made. A failed
    // save is logged and retried one interval later.
    void Tick(double nowSeconds, double interval = 1.0);
    // With background writes on, the saves of Tick run on a writer thread of the store's own, so a
    // slow disk never holds up a frame; one write is under way at a time, and a Tick while it runs
    // leaves the changes for a later one. Save, and closing the store, still wait until all is durable.
    void SetBackgroundWrites(bool on);
    // Waits for a background write under way and takes its outcome (a failure is logged and its
    // changes are pending again).
    void WaitForWrites();
    // Changes not yet handed to the backend.
    bool Dirty() const { return !dirty_.empty(); }
    size_t PendingCount() const { return dirty_.size(); }

    // Every entry, sorted by key (for tools).
    std::vector<std::pair<std::string, Value>> List() const;

private:
    // Lookups by string_view hash the same bytes as std::hash<std::string>, so a read never builds a key.
    // Not noexcept on purpose: libstdc++ then keeps each node's hash, as it does for std::string keys, so
    // walking a bucket compares hashes before bytes and growing the table rehashes nothing.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Entry {
        Value value;
        bool present = true;  // false: deleted; the node stays until the deletion is saved
        bool dirty = false;   // listed in dirty_
    };
    using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
    template <class T>
    const T* Find(std::string_view key) const;
    template <class T, class Arg>
    void Write(std::string_view key, Arg&& value);
    void MarkDirty(Map::value_type& entry);
    // A key came or went: every memo of this store is out of date.
    void LayoutChanged();
    // Looks the key up into the memo.
    void Remember(std::string_view key, Memo& memo) const;
    static PrefStore& MemoryStore();
    static inline PrefStore* main_ = nullptr;  // see Main
    // The pending changes in key order, marked as handed over (deleted entries leave the table).
    std::vector<PrefBackend::Change> TakeChanges();
    // Makes the changes of a failed write pending again, unless newer ones are.
    void Restore(std::vector<PrefBackend::Change> changes);
    // Takes the outcome of a finished background write; `wait` waits for one under way. True when
    // it had failed.
    bool CollectWrite(bool wait);
    struct Writer;

    Map entries_;
    uint64_t layout_ = 0;  // see Memo
    std::vector<Map::value_type*> dirty_;  // entries changed since the last save (nodes never move)
    std::unique_ptr<PrefBackend> backend_;
    std::optional<double> lastTick_;    // time passed to the latest Tick
    std::optional<double> dirtySince_;  // latest Tick time before the oldest unsaved change
    std::unique_ptr<Writer> writer_;    // the background writer, while background writes are on
    bool failing_ = false;
    void NoteOutcome(const std::string* error);
};
