// Console log lines go to stderr, the optional rotating log file and the test sink. Both outputs are
// buffered and flushed at least once a second, at every error line, at exit and on a crash.
#include "platform/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace Log {
namespace {
// stderr with a buffer of its own: one write() for many lines instead of one per line.
class StderrSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::atomic<bool> echo{true};

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (!echo) return;
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        buffer_.append(formatted.data(), formatted.size());
        if (buffer_.size() >= 16384) flush_();
    }
    void flush_() override {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(2, buffer_.data() + done, buffer_.size() - done);
            if (n <= 0) break;  // nowhere to write: drop rather than block the game
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

private:
    std::string buffer_;
};

// The log file, which may be opened, switched or closed while the logger runs.
class FileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    void Open(const std::filesystem::path& path, size_t maxBytes, size_t keepFiles) {
        std::lock_guard lock(mutex_);
        if (inner_) inner_->flush();
        inner_.reset();
        if (path.empty()) return;
        try {
            inner_ = std::make_unique<spdlog::sinks::rotating_file_sink_st>(path.string(), maxBytes, keepFiles);
            inner_->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        } catch (const spdlog::spdlog_ex& e) {
            const std::string line = std::string("[error] cannot open the log file: ") + e.what() + "\n";
            (void)!::write(2, line.data(), line.size());
        }
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (inner_) inner_->log(msg);
    }
    void flush_() override {
        if (inner_) inner_->flush();
    }

private:
    std::unique_ptr<spdlog::sinks::rotating_file_sink_st> inner_;
};

void FlushOnCrash(int sig);

struct State {
    std::mutex mutex;  // the test sinks
    std::vector<Sink> sinks;
    std::shared_ptr<StderrSink> echo = std::make_shared<StderrSink>();
    std::shared_ptr<FileSink> file = std::make_shared<FileSink>();
    spdlog::logger logger{"furlong", {echo, file}};
    std::mutex flusherMutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread flusher;

    State() {
        echo->set_pattern("[%l] %v");
        logger.set_level(spdlog::level::info);
        logger.flush_on(spdlog::level::err);
        flusher = std::thread([this] {
            std::unique_lock lock(flusherMutex);
            while (!wake.wait_for(lock, std::chrono::seconds(1), [this] { return stop; })) logger.flush();
        });
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, FlushOnCrash);
    }
    ~State() {
        {
            std::lock_guard lock(flusherMutex);
            stop = true;
        }
        wake.notify_one();
        flusher.join();
        logger.flush();
    }
};
State& S() {
    static State s;
    return s;
}

void FlushOnCrash(int sig) {
    // Best effort: the lines of the last second are what tells how it ended.
    static std::atomic<bool> once{false};
    if (!once.exchange(true)) S().logger.flush();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void Write(Level level, std::string_view message) {
    auto& s = S();
    s.logger.log(level == Level::Error ? spdlog::level::err : spdlog::level::info, "{}", message);
    std::lock_guard lock(s.mutex);
    for (auto& sink : s.sinks)
        if (sink) sink(level, message);
}
}  // namespace

void Info(std::string_view message) { Write(Level::Info, message); }
void Error(std::string_view message) { Write(Level::Error, message); }

void OpenFile(const std::filesystem::path& path, size_t maxBytes, size_t keepFiles) {
    S().file->Open(path, maxBytes, keepFiles);
}

void Flush() { S().logger.flush(); }

void SetEcho(bool echo) {
    auto& s = S();
    s.echo->flush();
    s.echo->echo = echo;
}

void SetSink(Sink sink) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    if (sink) s.sinks.push_back(std::move(sink));
}

Capture::Capture() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back([this](Level l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}

Capture::~Capture() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.sinks.empty()) s.sinks.pop_back();
}

bool Capture::Contains(std::string_view part, Level level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(part) != std::string::npos;
    });
}

bool Capture::Contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}
}  // namespace Log
