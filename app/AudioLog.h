// The record of what a run would have played, written for scripted checks.
#pragma once
#include <string>

// Writes every event of the recording audio output as JSON lines to FILE ("-": stdout):
// {"time": SECONDS, "clip": NAME, "event": "play"|"stop", "loop": BOOL}. Time is the scene time
// since the program started. False when the run records no audio or the file cannot be written.
bool WriteAudioLog(const std::string& path);
