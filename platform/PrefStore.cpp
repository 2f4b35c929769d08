// The preference store: entries in memory, changed ones written behind to the backend in one go.
#include "platform/PrefStore.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/Log.h"
#include "platform/SqlitePrefBackend.h"

// The static is built at the first call and lives until the process ends. It has no backend, so a
// save only clears its pending list and the values stay in memory.
PrefStore& PrefStore::MemoryStore() {
    static PrefStore store;
    return store;
}

namespace {

// Equal values need no write; floats compare by bits so -0.0 over 0.0 (or a NaN payload) is still saved.
bool Same(int32_t a, int32_t b) { return a == b; }
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(const std::string& a, std::string_view b) { return a == b; }

// Layout stamps of every store in the process, so no two tables ever share one.
std::atomic<uint64_t> gLayoutStamps{0};
}  // namespace

// One write at a time on a thread of its own: the store hands over a batch of changes and later
// takes the outcome. The backend is used by one thread at a time: the writer while a batch is
// under way, the store's own thread otherwise.
struct PrefStore::Writer {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::optional<std::vector<PrefBackend::Change>> batch;  // handed over, not yet finished
    bool finished = false;                                  // the batch's outcome is ready
    std::optional<std::string> error;                       // its failure, if it failed
    bool stop = false;
    // Declared last so that the mutex, the conditions and the flags are already built when the
    // thread starts to use them in Run.
    std::thread thread;

    explicit Writer(PrefBackend& backend) : thread([this, &backend] { Run(backend); }) {}
    // A commit under way is finished before the join returns, but a batch not yet begun would be
    // dropped, because Run looks at stop first. The store therefore collects the batch before it
    // destroys the writer.
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }
    void Run(PrefBackend& backend) {
        std::unique_lock lock(mutex);
        for (;;) {
            // A finished batch stays in place until CollectWrite takes it, so the test on finished
            // keeps the writer from committing the same batch twice.
            wake.wait(lock, [&] { return stop || (batch && !finished); });
            if (stop) return;
            std::optional<std::string> failure;
            // The commit runs without the lock, so a Tick can look at the state without waiting
            // for the disk. The batch can be read unlocked because the store does not touch its
            // contents until finished is set.
            lock.unlock();
            try {
                backend.Commit(*batch);
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                // An exception that left the thread function would end the process, so every
                // failure is turned into text for the store's thread.
                failure = "unknown error";
            }
            lock.lock();
            error = std::move(failure);
            finished = true;
            done.notify_all();
        }
    }
};

PrefStore::PrefStore() { LayoutChanged(); }

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
    LayoutChanged();
    if (!backend_) return;
    auto all = backend_->LoadAll();
    entries_.reserve(all.size());
    // Loaded entries start present and not dirty, so opening a store leaves nothing to save. If a
    // key came twice, the later value would win.
    for (auto& [key, value] : all) entries_.insert_or_assign(std::move(key), Entry{std::move(value)});
}

// fetch_add returns the old count, so the first stamp is 1 and 0 is left to a fresh Memo, which
// therefore never matches a store. Relaxed order is enough, since the stamps only have to differ.
void PrefStore::LayoutChanged() { layout_ = gLayoutStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

// An absent key is remembered too, as null, so repeated reads of it also skip the hashing. The
// pointer outlives growth of the table because unordered_map nodes do not move; only an erase ends
// it, and that changes the stamp.
void PrefStore::Remember(std::string_view key, Memo& memo) const {
    const auto it = entries_.find(key);
    memo.entry = it == entries_.end() ? nullptr : &it->second;
    memo.layout = layout_;
}

PrefStore::~PrefStore() {
    if (main_ == this) main_ = nullptr;
    if (!TrySave()) Log::Error("preference store: changes not saved at close");
    // The writer's thread uses the backend by reference, so it is joined before the backend is
    // destroyed.
    writer_.reset();
}

void PrefStore::SetBackgroundWrites(bool on) {
    if (on == static_cast<bool>(writer_) || !backend_) return;
    if (on) {
        writer_ = std::make_unique<Writer>(*backend_);
    } else {
        CollectWrite(true);
        writer_.reset();
    }
}

void PrefStore::WaitForWrites() { CollectWrite(true); }

// Returns true only when a failed batch was put back among the pending changes; no writer, no
// batch, one still running and a success all give false.
bool PrefStore::CollectWrite(bool wait) {
    if (!writer_) return false;
    std::optional<std::vector<PrefBackend::Change>> batch;
    std::optional<std::string> error;
    {
        std::unique_lock lock(writer_->mutex);
        if (!writer_->batch) return false;
        if (wait) writer_->done.wait(lock, [&] { return writer_->finished; });
        if (!writer_->finished) return false;
        batch = std::move(writer_->batch);
        error = std::move(writer_->error);
        // A moved-from optional still counts as holding a value, so without the reset the batch
        // would look as if it were still under way.
        writer_->batch.reset();
        writer_->error.reset();
        writer_->finished = false;
    }
    NoteOutcome(error ? &*error : nullptr);
    if (!error) return false;
    Restore(std::move(*batch));
    return true;
}

// Logs only when the state flips: two failures followed by a success give one error and one info
// line.
void PrefStore::NoteOutcome(const std::string* error) {
    if (error && !failing_) Log::Error("preference store: save failed, keeping the changes in memory and retrying: " + *error);
    if (!error && failing_) Log::Info("preference store: saving works again; every change is saved");
    failing_ = error != nullptr;
}

bool PrefStore::TrySave() noexcept {
    try {
        Save();
        return true;
    } catch (const std::exception&) {
        return false;  // logged by the outcome
    }
}

// An entry that is still clean holds the very value that failed to be written, so marking it dirty
// is enough. If 1 was handed over and 2 was set during the write, the entry is already dirty and
// the 1 is dropped.
void PrefStore::Restore(std::vector<PrefBackend::Change> changes) {
    for (PrefBackend::Change& change : changes) {
        auto it = entries_.find(std::string_view(change.key));
        if (it == entries_.end()) {
            // Only a deletion leaves the table when it is handed over; a key written since is back.
            it = entries_.emplace(std::move(change.key), Entry{int32_t{0}, false}).first;
            LayoutChanged();
        } else if (it->second.dirty) {
            continue;  // changed again since: the newer change is pending
        }
        MarkDirty(*it);
    }
}

std::unique_ptr<PrefStore> PrefStore::OpenFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder that already exists is no error here, and missing parents are created as well.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw PrefStoreError("cannot create the save folder " + folder.string() + ": " + ec.message());
    if (!std::filesystem::is_directory(folder, ec))
        throw PrefStoreError("the save folder " + folder.string() + " is not a folder");
    return std::make_unique<PrefStore>(std::make_unique<SqlitePrefBackend>(folder / "prefs.db"));
}

std::unique_ptr<PrefStore> PrefStore::OpenReadOnly(const std::filesystem::path& file) {
    return std::make_unique<PrefStore>(
        std::make_unique<SqlitePrefBackend>(file, SqlitePrefBackend::Mode::ReadOnly));
}

void PrefStore::SetMain(PrefStore* store) { main_ = store; }

// Absent, deleted and of another kind all give null. Nothing is converted: a key written by SetInt
// is not found as a float.
template <class T>
const T* PrefStore::Find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() || !it->second.present ? nullptr : std::get_if<T>(&it->second.value);
}

template <class T, class Arg>
void PrefStore::Write(std::string_view key, Arg&& value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry entry{Value(std::in_place_type<T>, std::forward<Arg>(value))};
        it = entries_.emplace(std::string(key), std::move(entry)).first;
        // Memos that recorded this key as absent must look it up again. Overwriting, even with
        // another kind, keeps the node and needs no new stamp.
        LayoutChanged();
    } else {
        Entry& entry = it->second;
        if (T* held = std::get_if<T>(&entry.value)) {
            // The test on present matters because a deleted entry holds the integer 0: setting 0
            // after a delete compares equal, yet must bring the key back.
            if (entry.present && Same(*held, value)) return;
            *held = std::forward<Arg>(value);  // a text keeps its buffer
        } else {
            entry.value.template emplace<T>(std::forward<Arg>(value));
        }
        entry.present = true;
    }
    MarkDirty(*it);
}

void PrefStore::MarkDirty(Map::value_type& entry) {
    // An entry is listed once however often it changes; its value is read only when the changes
    // are taken.
    if (entry.second.dirty) return;
    // The first pending change dates the whole batch. With ticks at 10.0 and 10.1 and a change
    // between them, the date is 10.0, so an interval of 1.0 has it saved by the first tick from
    // 11.0 on.
    if (dirty_.empty()) dirtySince_ = lastTick_;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

bool PrefStore::HasKey(std::string_view key) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.present;
}

// The node stays so that dirty_ and the memos keep valid pointers and the deletion can reach the
// backend. Readers check present, so the key is gone for them at once.
void PrefStore::DeleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.present) return;
    it->second.present = false;
    it->second.value = int32_t{0};  // frees a text now rather than at the save
    MarkDirty(*it);
}

std::optional<PrefStore::Kind> PrefStore::KindOf(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.present) return std::nullopt;
    // Relies on Kind listing its values in the order of the variant's alternatives: 0 integer, 1
    // float, 2 text.
    return static_cast<Kind>(it->second.value.index());
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const int32_t* v = Find<int32_t>(key);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

const std::string* PrefStore::FindString(std::string_view key) const { return Find<std::string>(key); }

void PrefStore::SetInt(std::string_view key, int32_t value) { Write<int32_t>(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Write<float>(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) { Write<std::string>(key, value); }

std::vector<PrefBackend::Change> PrefStore::TakeChanges() {
    // Key order keeps the file's B-tree writes local.
    std::sort(dirty_.begin(), dirty_.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<PrefBackend::Change> changes;
    changes.reserve(dirty_.size());
    // Values are copied, not moved, because the entries must stay readable while the batch is
    // written.
    for (const auto* entry : dirty_)
        changes.push_back({entry->first, entry->second.present ? std::optional<Value>(entry->second.value) : std::nullopt});
    for (auto* entry : dirty_) {
        entry->second.dirty = false;
        if (!entry->second.present) {
            // The erase frees the node this pointer refers to, so it comes after the key was
            // copied into the changes and is the last use of the entry.
            entries_.erase(entries_.find(std::string_view(entry->first)));
            LayoutChanged();
        }
    }
    dirty_.clear();
    dirtySince_.reset();
    return changes;
}

void PrefStore::Save() {
    // Comes first so that an older batch reaches the backend before newer changes, the backend has
    // one user at a time, and a batch that failed joins this save.
    CollectWrite(true);
    if (dirty_.empty()) return;
    std::vector<PrefBackend::Change> changes = TakeChanges();
    // Without a backend the changes are simply forgotten as pending; deleted entries have left the
    // table by now.
    if (!backend_) return;
    try {
        backend_->Commit(changes);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        NoteOutcome(&what);
        Restore(std::move(changes));  // pending for the next save
        throw;
    } catch (...) {
        const std::string unknown = "unknown error";
        NoteOutcome(&unknown);
        Restore(std::move(changes));
        throw;
    }
    NoteOutcome(nullptr);
}

void PrefStore::Tick(double nowSeconds, double interval) {
    if (CollectWrite(false)) dirtySince_ = nowSeconds;  // retried one interval later
    if (!dirty_.empty()) {
        // Changes made before the first Tick (or a clock that stepped back) are dated now.
        if (!dirtySince_ || nowSeconds < *dirtySince_) dirtySince_ = nowSeconds;
        if (nowSeconds - *dirtySince_ >= interval) {
            if (writer_) {
                std::unique_lock lock(writer_->mutex);
                if (!writer_->batch) {  // else one is under way: a later tick hands these over
                    // dirtySince_ is cleared only here, so while the writer is busy the date stays
                    // and each later tick tries again.
                    writer_->batch = TakeChanges();
                    lock.unlock();
                    writer_->wake.notify_one();
                }
            } else {
                // Restore dated the changes by the previous tick; dating them now spaces the
                // retries, so a failure at 5.0 with an interval of 1.0 is tried again from 6.0.
                if (!TrySave()) dirtySince_ = nowSeconds;
            }
        }
    }
    // Set last, so changes made after this tick are dated by it.
    lastTick_ = nowSeconds;
}

std::vector<std::pair<std::string, PrefStore::Value>> PrefStore::List() const {
    std::vector<std::pair<std::string, Value>> all;
    all.reserve(entries_.size());
    // Entries deleted but not yet saved are still in the table and are left out.
    for (const auto& [key, entry] : entries_)
        if (entry.present) all.emplace_back(key, entry.value);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}
