// Encoding, checking and writing of exported saves.
#include "platform/SaveArchive.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

namespace SaveArchive {
namespace {
using Json = nlohmann::json;

// The digest is 32 bytes, so the result has 64 characters. Encode and Decode both come through
// here and compare the text itself, which is why the hex must stay lower-case.
std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw PrefStoreError("cannot compute the checksum of the exported save");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        // High half first: a byte 0xAF gives 'a' and then 'f'.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Quotes and backslashes count as plain, since the JSON writer escapes them. Control characters,
// 0x7F and everything from 0x80 up do not. An empty string is plain.
bool Plain(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

// JSON text must be valid UTF-8, and dump() throws on other bytes, so arbitrary bytes travel as
// hex: the two bytes C3 A9 become {"hex":"c3a9"}.
Json Bytes(const std::string& s) {
    if (Plain(s)) return s;
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const char c : s) {
        // Without the cast, a byte from 0x80 up could be a negative char and index before the
        // start of the table.
        out += hex[static_cast<unsigned char>(c) >> 4];
        out += hex[static_cast<unsigned char>(c) & 15];
    }
    return Json{{"hex", out}};
}

// The inverse of Bytes. `where` names the entry in the error message. Upper-case digits are
// refused, as Bytes writes none.
std::string FromBytes(const Json& j, const std::string& where) {
    if (j.is_string()) return j.get<std::string>();
    if (!j.is_object() || j.size() != 1 || !j.contains("hex") || !j["hex"].is_string())
        throw PrefStoreError(where + ": expected a string or {\"hex\": ...}");
    const std::string h = j["hex"].get<std::string>();
    if (h.size() % 2) throw PrefStoreError(where + ": odd number of hex digits");
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw PrefStoreError(where + ": not a hex digit");
    };
    std::string out;
    // The shift binds tighter than the bitwise or: "c3" gives 12 << 4 = 192, then 192 | 3 = 195.
    // The even length checked above keeps i + 1 inside the string.
    for (size_t i = 0; i < h.size(); i += 2) out += static_cast<char>(digit(h[i]) << 4 | digit(h[i + 1]));
    return out;
}

PrefStoreError Bad(const std::string& what) { return PrefStoreError("not a valid exported save: " + what); }
}  // namespace

std::string Checksum(const std::string& bytes) { return Sha256(bytes); }

// Entries are written in the order given. A key listed twice is written twice, and Decode then
// refuses the file.
std::string Encode(const Entries& entries) {
    Json list = Json::array();
    for (const auto& [key, value] : entries) {
        if (const auto* i = std::get_if<int32_t>(&value))
            list.push_back({Bytes(key), "int", *i});
        else if (const auto* f = std::get_if<float>(&value))
            list.push_back({Bytes(key), "float", std::bit_cast<uint32_t>(*f)});
        else
            list.push_back({Bytes(key), "text", Bytes(std::get<std::string>(value))});
    }
    // This one string is both hashed and embedded, so the checksum matches the entries exactly as
    // they stand in the file.
    const std::string body = list.dump();
    // The header first, the entries last, so the file reads from the top.
    return "{\"format\":\"furlong-save\",\"version\":" + std::to_string(Version) +
           ",\"count\":" + std::to_string(entries.size()) + ",\"sha256\":\"" + Sha256(body) + "\",\n\"entries\":" + body +
           "}\n";
}

Entries Decode(const std::string& text) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        throw Bad(std::string("it is not JSON (") + e.what() + ")");
    }
    // A missing "format" yields a null value, which compares unequal. The object test must come
    // first, as value() throws on other types.
    if (!doc.is_object() || doc.value("format", Json()) != "furlong-save") throw Bad("no \"format\": \"furlong-save\"");
    if (!doc.contains("version") || !doc["version"].is_number_integer()) throw Bad("no format version");
    if (doc["version"].get<int64_t>() > Version)
        throw Bad("format version " + doc["version"].dump() + " is newer than this game knows (" +
                  std::to_string(Version) + ")");
    if (doc["version"].get<int64_t>() < 1) throw Bad("format version " + doc["version"].dump());
    if (!doc.contains("entries") || !doc["entries"].is_array()) throw Bad("no list of entries");
    if (!doc.contains("sha256") || !doc["sha256"].is_string()) throw Bad("no checksum");
    // The parsed entries are written out again in compact form before hashing, so added whitespace
    // does not break the match, but a changed value does.
    if (Sha256(doc["entries"].dump()) != doc["sha256"].get<std::string>())
        throw Bad("the checksum does not match: the file was changed or cut short");
    if (!doc.contains("count") || doc["count"] != doc["entries"].size()) throw Bad("the entry count does not match");
    Entries out;
    out.reserve(doc["entries"].size());
    std::set<std::string> seen;
    size_t n = 0;
    for (const Json& e : doc["entries"]) {
        const std::string where = "entry " + std::to_string(++n);
        if (!e.is_array() || e.size() != 3 || !e[1].is_string()) throw Bad(where + ": expected [KEY, KIND, VALUE]");
        std::string key = FromBytes(e[0], where);
        const std::string kind = e[1].get<std::string>();
        const Json& v = e[2];
        PrefStore::Value value;
        if (kind == "int" && v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
            value = static_cast<int32_t>(v.get<int64_t>());
        else if (kind == "float" && v.is_number_unsigned() && v.get<uint64_t>() <= UINT32_MAX)
            value = std::bit_cast<float>(static_cast<uint32_t>(v.get<uint64_t>()));
        else if (kind == "text")
            value = FromBytes(v, where);
        else
            throw Bad(where + ": a value that is not a valid " + kind);
        // Compares decoded keys, so "a" and {"hex":"61"} count as the same key.
        if (!seen.insert(key).second) throw Bad(where + ": a key given twice");
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // can replace the target in one step.
    const std::filesystem::path temp = file.string() + ".partial";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw PrefStoreError("cannot write " + file.string() + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the data, so the loop continues from `done`; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Kept now because close and unlink may overwrite errno.
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw PrefStoreError("cannot write " + file.string() + ": " + std::strerror(err));
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw PrefStoreError("cannot write " + file.string() + ": " + std::strerror(synced ? errno : err));
    }
}
}  // namespace SaveArchive
