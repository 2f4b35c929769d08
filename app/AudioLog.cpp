// Audio events as JSON lines.
#include "app/AudioLog.h"

#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/Audio.h"
#include "platform/Log.h"

// Builds the whole log in memory, then writes it to stdout or a file. Without a recording output
// it returns before touching the file.
bool WriteAudioLog(const std::string& path) {
    const auto* recorder = dynamic_cast<const RecordingAudioOutput*>(&AudioOutput::Main());
    if (!recorder) {
        Log::Error("audio-log: this run plays through a device and records nothing");
        return false;
    }
    std::string text;
    for (const RecordingAudioOutput::Event& e : recorder->Events()) {
        // A braced list of string-keyed pairs becomes a JSON object, whose keys dump in
        // alphabetical order, "clip" first.
        const nlohmann::json line = {
            {"time", e.time}, {"clip", e.clip}, {"event", e.play ? "play" : "stop"}, {"loop", e.loop}};
        text += line.dump() + "\n";
    }
    if (path == "-") {
        std::cout << text << std::flush;
        return true;
    }
    std::ofstream f(path);
    // With no events the text is empty, which still creates the file and counts as success.
    if (!f || !(f << text)) {
        Log::Error("audio-log: cannot write " + path);
        return false;
    }
    return true;
}
