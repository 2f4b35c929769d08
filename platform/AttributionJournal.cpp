// Appends attribution records as JSON lines.
#include "platform/AttributionJournal.h"

#include <fstream>

#include "platform/Clock.h"
#include "platform/Log.h"

void AttributionJournal::Write(const std::string& service, nlohmann::json record) {
    record["service"] = service;
    record["time"] = WallClock::Main().Now().ToIso();
    // Built before the lock is taken, so other writers wait for the file only.
    const std::string line = record.dump() + "\n";
    std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out << line && out.flush()) return;
    if (!reported_) Log::Error("Attribution: cannot write " + file_.string());
    // Still under the lock, and never cleared, so later failures of this journal stay silent even
    // after a successful write.
    reported_ = true;
}
