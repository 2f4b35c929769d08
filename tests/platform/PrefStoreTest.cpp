// The preference store in memory: kinds and defaults, the main store, and what reaches the backend when.
#include "platform/PrefStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/Log.h"

namespace {
using Kind = PrefStore::Kind;

void WriteAs(PrefStore& store, Kind kind) {
    switch (kind) {
        case Kind::Int: store.SetInt("k", 7); break;
        case Kind::Float: store.SetFloat("k", 2.5f); break;
        case Kind::Text: store.SetString("k", "seven"); break;
    }
}

TEST(PrefStoreTest, ReadsGiveTheValueOfTheKindLastWrittenAndDefaultsOtherwise) {
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::Text};
    for (Kind first : kinds) {
        for (Kind second : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << int(first) << " then " << int(second));
            PrefStore store;
            WriteAs(store, first);
            WriteAs(store, second);
            EXPECT_TRUE(store.HasKey("k"));
            EXPECT_EQ(store.KindOf("k"), second);
            EXPECT_EQ(store.GetInt("k", -1), second == Kind::Int ? 7 : -1);
            EXPECT_EQ(store.GetFloat("k", -1.5f), second == Kind::Float ? 2.5f : -1.5f);
            EXPECT_EQ(store.GetString("k", "dflt"), second == Kind::Text ? "seven" : "dflt");
            EXPECT_EQ(store.List().size(), 1u);

            store.DeleteKey("k");
            EXPECT_FALSE(store.HasKey("k"));
            EXPECT_EQ(store.KindOf("k"), std::nullopt);
            EXPECT_EQ(store.GetInt("k"), 0);
            EXPECT_EQ(store.GetFloat("k"), 0.0f);
            EXPECT_EQ(store.GetString("k"), "");
            EXPECT_TRUE(store.List().empty());
        }
    }
}

TEST(PrefStoreTest, MainIsAProcessWideMemoryStoreUntilOneIsSet) {
    PrefStore& fallback = PrefStore::Main();
    EXPECT_EQ(&PrefStore::Main(), &fallback);
    {
        PrefStore mine;
        PrefStore::SetMain(&mine);
        PrefStore::Main().SetInt("CameraView", 2);
        EXPECT_EQ(mine.GetInt("CameraView"), 2);
        EXPECT_FALSE(fallback.HasKey("CameraView"));
    }
    // A main store that goes away hands back the fallback instead of dangling.
    EXPECT_EQ(&PrefStore::Main(), &fallback);
    PrefStore other;
    PrefStore::SetMain(&other);
    PrefStore::SetMain(nullptr);
    EXPECT_EQ(&PrefStore::Main(), &fallback);
}

// Records every commit as text, e.g. "a=i:2 b=deleted".
struct Journal {
    std::vector<std::pair<std::string, PrefBackend::Value>> initial;
    std::vector<std::string> commits;
    bool failNext = false;
    bool failAll = false;  // a disk that stays full
};

// Holds a commit until the test lets it go: a disk that is slow while the game goes on.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false, waiting = false;
    void Close() {
        std::lock_guard lock(mutex);
        closed = true;
    }
    void Open() {
        {
            std::lock_guard lock(mutex);
            closed = false;
        }
        changed.notify_all();
    }
    // Until a commit is held at the gate.
    void AwaitHeld() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting; });
    }
    void Pass() {
        std::unique_lock lock(mutex);
        waiting = closed;
        changed.notify_all();
        changed.wait(lock, [&] { return !closed; });
        waiting = false;
    }
};

class RecordingBackend : public PrefBackend {
public:
    explicit RecordingBackend(Journal& journal, Gate* gate = nullptr) : journal_(journal), gate_(gate) {}
    std::vector<std::pair<std::string, Value>> LoadAll() override { return journal_.initial; }
    void Commit(const std::vector<Change>& changes) override {
        if (gate_) gate_->Pass();
        if (journal_.failNext || journal_.failAll) {
            journal_.failNext = false;
            throw PrefStoreError("disk full");
        }
        std::string text;
        for (const Change& c : changes) {
            text += (text.empty() ? "" : " ") + c.key + "=";
            if (!c.value) {
                text += "deleted";
            } else if (const auto* i = std::get_if<int32_t>(&*c.value)) {
                text += "i:" + std::to_string(*i);
            } else if (const auto* f = std::get_if<float>(&*c.value)) {
                char bits[16];
                std::snprintf(bits, sizeof bits, "f:%08X", std::bit_cast<uint32_t>(*f));
                text += bits;
            } else {
                text += "s:" + std::get<std::string>(*c.value);
            }
        }
        journal_.commits.push_back(text);
    }

private:
    Journal& journal_;
    Gate* gate_;
};

class PrefStoreWriteBehindTest : public testing::Test {
protected:
    void Open() { store_ = std::make_unique<PrefStore>(std::make_unique<RecordingBackend>(journal_, &gate_)); }
    Journal journal_;
    Gate gate_;
    std::unique_ptr<PrefStore> store_;
};

TEST_F(PrefStoreWriteBehindTest, SaveCommitsTheNetChangesOnceInKeyOrder) {
    journal_.initial = {{"d", int32_t{5}}, {"z", 0.0f}};
    Open();
    EXPECT_EQ(store_->GetInt("d"), 5);
    EXPECT_FALSE(store_->Dirty());
    store_->SetInt("a", 1);
    store_->SetInt("a", 2);
    store_->SetString("b", "x");
    store_->DeleteKey("b");
    store_->SetFloat("c", 1.5f);
    store_->SetString("e", "1");
    store_->DeleteKey("e");
    store_->SetInt("e", 3);
    store_->DeleteKey("absent");
    store_->SetInt("d", 5);       // unchanged: nothing to write
    store_->SetFloat("z", -0.0f);  // equal to 0.0 but not the same bits
    EXPECT_TRUE(store_->Dirty());
    store_->Save();
    store_->Save();
    ASSERT_EQ(journal_.commits.size(), 1u);
    EXPECT_EQ(journal_.commits[0], "a=i:2 b=deleted c=f:3FC00000 e=i:3 z=f:80000000");
    EXPECT_FALSE(store_->Dirty());

    store_->DeleteKey("d");
    store_.reset();  // closing saves what is pending
    ASSERT_EQ(journal_.commits.size(), 2u);
    EXPECT_EQ(journal_.commits[1], "d=deleted");
}

TEST_F(PrefStoreWriteBehindTest, TickSavesOnceTheOldestChangeIsAnIntervalOld) {
    Open();
    // A change is dated by the Tick before it (the first Tick for changes made before any).
    struct Step {
        const char* write;  // key written before the tick, if any
        double tick;
        size_t commits;  // commits after the tick
    };
    const Step steps[] = {
        {"a", 5.0, 0}, {nullptr, 5.9, 0}, {nullptr, 6.0, 1},  {"b", 6.5, 1},
        {"c", 6.9, 1}, {nullptr, 6.99, 1}, {nullptr, 7.0, 2}, {nullptr, 9.0, 2},
    };
    for (const Step& step : steps) {
        if (step.write) store_->SetInt(step.write, 1);
        store_->Tick(step.tick, 1.0);
        EXPECT_EQ(journal_.commits.size(), step.commits) << "after the tick at " << step.tick;
    }
    ASSERT_EQ(journal_.commits.size(), 2u);
    EXPECT_EQ(journal_.commits[1], "b=i:1 c=i:1");
}

TEST_F(PrefStoreWriteBehindTest, FailedSaveKeepsTheChangesAndIsRetried) {
    Open();
    store_->SetInt("a", 1);
    journal_.failNext = true;
    EXPECT_THROW(store_->Save(), PrefStoreError);
    EXPECT_TRUE(store_->Dirty());
    store_->SetInt("b", 2);
    store_->Save();
    ASSERT_EQ(journal_.commits.size(), 1u);
    EXPECT_EQ(journal_.commits[0], "a=i:1 b=i:2");

    // From the loop the failure is logged, not thrown, and retried an interval later.
    store_->SetInt("c", 3);
    journal_.failNext = true;
    Log::Capture log;
    store_->Tick(0.0);
    store_->Tick(1.0);
    EXPECT_TRUE(log.Contains("disk full", Log::Level::Error));
    store_->Tick(1.5);
    EXPECT_EQ(journal_.commits.size(), 1u);
    store_->Tick(2.0);
    ASSERT_EQ(journal_.commits.size(), 2u);
    EXPECT_EQ(journal_.commits[1], "c=i:3");
}

// Saves from the loop on the writer thread: the game goes on while a slow write runs, what changes
// meanwhile waits for a later tick, and a failed write never undoes a newer change.
TEST_F(PrefStoreWriteBehindTest, BackgroundWritesLetTheGameGoOnAndKeepTheNewestValues) {
    journal_.initial = {{"d", int32_t{5}}};
    Open();
    store_->SetBackgroundWrites(true);
    store_->SetInt("a", 1);
    store_->DeleteKey("d");
    gate_.Close();
    store_->Tick(0.0);
    store_->Tick(1.0);  // hands over a=1, d deleted; the write is held at the gate
    gate_.AwaitHeld();
    EXPECT_FALSE(store_->Dirty());
    EXPECT_EQ(store_->GetInt("a"), 1) << "reads go on while the write runs";
    EXPECT_FALSE(store_->HasKey("d"));
    store_->SetInt("a", 2);
    store_->Tick(2.5);  // due, but one write is under way
    EXPECT_TRUE(store_->Dirty());
    gate_.Open();
    store_->WaitForWrites();
    ASSERT_EQ(journal_.commits.size(), 1u);
    EXPECT_EQ(journal_.commits[0], "a=i:1 d=deleted");
    store_->Tick(3.0);
    store_->WaitForWrites();
    ASSERT_EQ(journal_.commits.size(), 2u);
    EXPECT_EQ(journal_.commits[1], "a=i:2");

    // A write that fails: its changes are pending again, unless newer ones are, and go an
    // interval after the failure is seen.
    store_->SetInt("a", 3);
    store_->SetInt("b", 4);
    store_->DeleteKey("a");
    store_->SetString("c", "x");
    journal_.failNext = true;
    gate_.Close();
    store_->Tick(4.0);
    store_->Tick(5.0);
    gate_.AwaitHeld();
    store_->SetString("c", "newer");
    Log::Capture log;
    gate_.Open();
    store_->WaitForWrites();
    EXPECT_TRUE(log.Contains("disk full", Log::Level::Error));
    EXPECT_TRUE(store_->Dirty());
    EXPECT_FALSE(store_->HasKey("a"));
    EXPECT_EQ(store_->GetString("c"), "newer");
    store_->Save();  // waits for nothing now, writes what is pending
    ASSERT_EQ(journal_.commits.size(), 3u);
    EXPECT_EQ(journal_.commits[2], "a=deleted b=i:4 c=s:newer");

    // Closing waits for a write under way.
    store_->SetInt("e", 6);
    store_->Tick(6.0);
    store_->Tick(7.0);
    store_.reset();
    ASSERT_EQ(journal_.commits.size(), 4u);
    EXPECT_EQ(journal_.commits[3], "e=i:6");
}
// A disk that stays full: nothing is lost or reported saved, the failing state lasts until a write
// succeeds, and the log says so once when it starts and once when it ends, not at every retry.
TEST_F(PrefStoreWriteBehindTest, AFailingDiskIsReportedOnceAndNothingIsReportedSaved) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "writer thread" : "in the loop");
        journal_ = Journal{};
        Open();
        store_->SetBackgroundWrites(background);
        journal_.failAll = true;
        Log::Capture log;
        for (int second = 0; second < 30; ++second) {
            store_->SetInt("coins", second);
            store_->Tick(second);
            store_->WaitForWrites();
        }
        EXPECT_TRUE(store_->SaveFailing());
        EXPECT_FALSE(store_->TrySave()) << "a failed save is never reported as done";
        EXPECT_TRUE(store_->Dirty());
        EXPECT_EQ(store_->GetInt("coins"), 29);
        size_t failures = 0;
        for (const auto& line : log.Lines()) failures += line.text.find("disk full") != std::string::npos;
        EXPECT_EQ(failures, 1u);

        journal_.failAll = false;
        store_->Tick(31.0);
        store_->WaitForWrites();
        store_->Tick(32.0);
        store_->WaitForWrites();
        EXPECT_FALSE(store_->SaveFailing());
        EXPECT_FALSE(store_->Dirty());
        ASSERT_FALSE(journal_.commits.empty());
        EXPECT_EQ(journal_.commits.back(), "coins=i:29");
        EXPECT_TRUE(log.Contains("saving works again", Log::Level::Info));
        store_.reset();
    }
}
}  // namespace
