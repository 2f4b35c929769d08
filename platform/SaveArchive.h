// The exported save: one self-describing file with a format version, every entry and a checksum.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/PrefStore.h"

// The file is JSON:
//   {"format": "furlong-save", "version": 1, "count": N, "sha256": HEX, "entries": [[KEY, KIND, VALUE], ...]}
// KIND is "int", "float" or "text"; a float's VALUE is its IEEE-754 bits (exact for NaN and -0); a KEY
// or text VALUE is a plain string when it is printable ASCII, else {"hex": BYTES}. The checksum is the
// SHA-256 of the "entries" array as written (compact JSON).
namespace SaveArchive {
using Entries = std::vector<std::pair<std::string, PrefStore::Value>>;
constexpr int Version = 1;

std::string Encode(const Entries& entries);
// The checksum as written in the file: SHA-256 of `bytes` in lower-case hex.
std::string Checksum(const std::string& bytes);
// Checks everything (format, version, count, checksum, every entry, no key twice) before it returns.
// Throws PrefStoreError naming what is wrong.
Entries Decode(const std::string& text);

// Writes under a temporary name, synced, then renamed: a crash leaves the old file or the new one.
void WriteFile(const std::filesystem::path& file, const std::string& text);
}  // namespace SaveArchive
