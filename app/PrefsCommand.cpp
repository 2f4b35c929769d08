// The "prefs" subcommand over the preference store in the save folder.
#include "app/PrefsCommand.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <system_error>

#include "core/PlayerPrefsSerializer.h"
#include "platform/PrefStore.h"
#include "platform/SaveFolder.h"
#include "platform/SaveFolderLock.h"

namespace {
std::string HexEscape(const char* format, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when it is not valid.
size_t DecodeUtf8(std::string_view s, uint32_t& codePoint) {
    // The text must not be empty, since the first byte is read without a check. When the result is
    // 0, codePoint may hold a partial value and must not be used.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, and bytes above F4 would pass U+10FFFF, so none
    // of them is accepted. Plain ASCII also yields 0 here; Escape handles it before calling.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this test keeps the loop from
    // reading past the end.
    if (s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(i);
        // Only the second byte has a range that depends on the lead; later ones may be anything
        // from 80 to BF.
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
        // Each further byte adds six bits. For E2 82 AC the lead leaves 2, the next byte makes it
        // 0x82, and the last makes it 0x20AC, the euro sign.
        codePoint = codePoint << 6 | (c & 0x3F);
    }
    return length;
}

// Keys and texts may hold any bytes. Control characters, stray bytes and U+FFFD (which a terminal would
// show for a stray byte too) are spelled out, and the backslash doubled, so every line reads back exactly.
std::string Escape(std::string_view s) {
    // Walks the text one character or one bad byte at a time. Tabs and line breaks become \x09 and
    // \x0A, so a listed entry stays on one line and its columns stay separate.
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c == '\\')
                out += "\\\\";
            else if (c < 0x20 || c == 0x7F)
                out += HexEscape("\\x%02X", c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        uint32_t codePoint = 0;
        const size_t length = DecodeUtf8(s.substr(i), codePoint);
        if (length == 0) {
            // Only the one bad byte is consumed, so reading picks up again at the next one: E2
            // followed by 41 prints \xE2 and then A.
            out += HexEscape("\\x%02X", c);
            ++i;
        } else {
            if ((codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0xFFFD)
                out += HexEscape("\\u{%X}", codePoint);
            else
                out += s.substr(i, length);
            i += length;
        }
    }
    return out;
}

std::string FormatFloat(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the length comes from the returned pointer. The
    // float nearest 0.1 prints as 0.1, whatever the locale.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);  // shortest text that reads back exactly
    return std::string(buf, result.ptr);
}

// Text is returned unchanged; a caller that needs one printable line must pass the result through
// Escape.
std::string Format(const PrefStore::Value& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return FormatFloat(*f);
    return std::get<std::string>(value);
}

const char* KindName(const PrefStore::Value& value) {
    // The names are looked up by the variant's index, so their order must match the alternatives
    // of PrefStore::Value.
    static const char* names[] = {"int", "float", "text"};
    return names[value.index()];
}

template <class T>
std::optional<T> ParseWhole(const std::string& text, std::errc& error) {
    // Accepts a number only if it takes up the whole text. "12abc" stops at the a and is refused
    // with no error code set, and from_chars takes neither a leading space nor a plus sign. The
    // error code is passed out so that the caller can tell a number out of range from something
    // that is no number.
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    error = ec;
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The value `set` is to write, or an error message.
std::optional<PrefStore::Value> ParseValue(const PrefsOptions& options, std::string& error) {
    const std::string quoted = "\"" + Escape(options.value) + "\"";
    std::errc ec{};
    if (options.type == "int") {
        // For example, 3000000000 is reported as out of the int range, while 1.5 is reported as
        // not an int.
        if (auto v = ParseWhole<int32_t>(options.value, ec)) return *v;
        error = quoted + (ec == std::errc::result_out_of_range ? " is out of the int range (32-bit)"
                                                               : " is not an int (a whole decimal number)");
    } else if (options.type == "float") {
        if (auto v = ParseWhole<float>(options.value, ec)) return *v;
        error = quoted + (ec == std::errc::result_out_of_range ? " is out of the float range (32-bit)"
                                                               : " is not a float (a decimal number)");
    } else if (options.type == "text") {
        // Any text is accepted unchanged, the empty one included.
        return options.value;
    } else {
        error = "unknown type \"" + Escape(options.type) + "\"; use int, float or text";
    }
    return std::nullopt;
}

// The setter is chosen by the kind the value holds, so an int 5 and a text "5" stay different
// entries for Read and list.
void Write(PrefStore& store, const std::string& key, const PrefStore::Value& value) {
    if (const auto* i = std::get_if<int32_t>(&value))
        store.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
    else
        store.SetString(key, std::get<std::string>(value));
}

std::optional<PrefStore::Value> Read(const PrefStore& store, const std::string& key) {
    // The kind is asked first, so a missing key gives no value instead of a getter's default, and
    // the matching getter can be picked.
    const auto kind = store.KindOf(key);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case PrefStore::Kind::Int: return store.GetInt(key);
        case PrefStore::Kind::Float: return store.GetFloat(key);
        case PrefStore::Kind::Text: return store.GetString(key);
    }
    return std::nullopt;
}
// get, set and delete through the encrypted layer; stored data that does not decrypt or parse is a
// clear error, never a crash.
int RunEncrypted(const PrefsOptions& options, PrefStore& store, const std::optional<PrefStore::Value>& newValue) {
    using Action = PrefsOptions::Action;
    // The serializer calls take no store, so the given one is made the main store for their
    // duration. The caller owns it, so the pointer is cleared again before returning.
    PrefStore::SetMain(&store);
    int code = 0;
    try {
        switch (options.action) {
            case Action::Get:
                // A null result means there is no such entry, which is different from an entry
                // holding empty text.
                if (const auto v = PlayerPrefsSerializer::GetString(options.key, "", true)) {
                    std::cout << *v << '\n';
                } else {
                    std::cerr << "furlong prefs get: no encrypted entry \"" << Escape(options.key) << "\"\n";
                    code = 1;
                }
                break;
            case Action::Set:
                // The value is present here because RunPrefsCommand returns before opening the
                // store when it cannot be parsed.
                if (const auto* i = std::get_if<int32_t>(&*newValue))
                    PlayerPrefsSerializer::SetInt(options.key, *i, true);
                else if (const auto* f = std::get_if<float>(&*newValue))
                    PlayerPrefsSerializer::SetFloat(options.key, *f, true);
                else
                    PlayerPrefsSerializer::SetString(options.key, std::get<std::string>(*newValue), true);
                break;
            case Action::Delete:
                if (PlayerPrefsSerializer::HasKey(options.key, true)) {
                    PlayerPrefsSerializer::DeleteKey(options.key, true);
                } else {
                    std::cerr << "furlong prefs delete: no encrypted entry \"" << Escape(options.key) << "\"\n";
                    code = 1;
                }
                break;
            case Action::List:
                std::cerr << "furlong prefs list: --encrypted is for get, set and delete\n";
                code = 2;
                break;
            case Action::None: break;
        }
    } catch (const PrefStoreError&) {
        // Store failures are passed on to RunPrefsCommand, which gives them their own exit code.
        // This handler stands before the general one, which would report them as an unreadable
        // entry.
        PrefStore::SetMain(nullptr);
        throw;
    } catch (const std::exception& e) {
        std::cerr << "furlong prefs: the encrypted entry \"" << Escape(options.key) << "\" cannot be read: " << e.what()
                  << '\n';
        code = 4;
    }
    store.Save();
    PrefStore::SetMain(nullptr);
    std::cout.flush();
    return code;
}
}  // namespace

// Only declares the command line. Parsing fills in the options and the action, and RunPrefsCommand
// does the work afterwards. The callbacks and bindings hold references to options, so it must
// outlive the parsing.
CLI::App* AddPrefsCommand(CLI::App& app, PrefsOptions& options) {
    using Action = PrefsOptions::Action;
    CLI::App* prefs = app.add_subcommand("prefs", "List, read, write or delete entries of the preference store");
    prefs->add_option("--save-dir", options.saveDir,
                      "Folder that holds prefs.db (default: $XDG_DATA_HOME/furlong or ~/.local/share/furlong)");
    // Exactly one action has to be given; a bare "prefs" is a usage error.
    prefs->require_subcommand(1);

    const auto action = [&options, prefs](const char* name, const char* help, Action what) {
        CLI::App* sub = prefs->add_subcommand(name, help);
        sub->fallthrough();  // --save-dir may also follow the action
        // Only records the choice, so nothing touches the store while the command line is still
        // being parsed.
        sub->callback([&options, what] { options.action = what; });
        return sub;
    };
    // This action has no --encrypted flag; RunEncrypted still answers that combination with code 2
    // in case the options were filled in some other way.
    action("list", "Print every entry as key, kind and value, tab separated (odd characters escaped)",
           Action::List);
    const char* encryptedHelp = "Through the encrypted layer: hidden key, Triple DES value";
    CLI::App* get = action("get", "Print the value of KEY", Action::Get);
    // The actions bind their KEY to the same field, which works because only one of them can be
    // chosen.
    get->add_option("KEY", options.key)->required();
    get->add_flag("--encrypted", options.encrypted, encryptedHelp);
    CLI::App* set = action("set",
                           "Write VALUE of TYPE (int, float or text) under KEY (put -- before a KEY or VALUE "
                           "that starts with -)",
                           Action::Set);
    // Positional arguments are filled in the order they are added here, as in: prefs set coins int
    // 250.
    set->add_option("KEY", options.key)->required();
    // Any word is accepted at this point; ParseValue checks it and names the three valid types.
    set->add_option("TYPE", options.type, "int, float or text")->required();
    set->add_option("VALUE", options.value)->required();
    set->add_flag("--encrypted", options.encrypted, encryptedHelp);
    CLI::App* del = action("delete", "Delete the entry KEY", Action::Delete);
    del->add_option("KEY", options.key)->required();
    del->add_flag("--encrypted", options.encrypted, encryptedHelp);
    return prefs;
}

// Returns 0 when done, 1 when the entry does not exist, 2 for a bad value or combination, 3 for a
// store failure, 4 for an encrypted entry that cannot be read and 5 when the folder is in use.
// Here 3 means the store, unlike the game's own code 3 for content.
int RunPrefsCommand(const PrefsOptions& options) {
    using Action = PrefsOptions::Action;
    std::optional<PrefStore::Value> newValue;
    if (options.action == Action::Set) {
        // Checked before the store is opened: a bad value touches nothing.
        std::string error;
        newValue = ParseValue(options, error);
        if (!newValue) {
            std::cerr << "furlong prefs set: " << error << '\n';
            return 2;
        }
    }
    const std::filesystem::path folder =
        options.saveDir.empty() ? DefaultSaveFolder() : std::filesystem::path(options.saveDir);
    try {
        // A change while a game runs on the folder would be overwritten by it: writers take the lock.
        std::unique_ptr<SaveFolderLock> lock;
        // Reading actions take no lock and do not create the folder, so list and get can run
        // beside a game.
        if (options.action == Action::Set || options.action == Action::Delete) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            // Thrown as a store error so that it reaches the handler below and returns 3.
            if (ec) throw PrefStoreError("cannot create the save folder " + folder.string() + ": " + ec.message());
            // The pointer is declared outside this block so that the lock lasts through the final
            // Save. The store is declared after it and so is destroyed first.
            lock = std::make_unique<SaveFolderLock>(folder);
        }
        const auto store = PrefStore::OpenFolder(folder);
        if (options.encrypted) return RunEncrypted(options, *store, newValue);
        int code = 0;
        switch (options.action) {
            case Action::List:
                // An int entry prints as, for example, coins, a tab, int, a tab and 250. Both key
                // and value are escaped.
                for (const auto& [key, value] : store->List())
                    std::cout << Escape(key) << '\t' << KindName(value) << '\t' << Escape(Format(value)) << '\n';
                break;
            case Action::Get:
                if (const auto value = Read(*store, options.key)) {
                    // Printed as stored, without the escaping that list applies, so the output can
                    // contain control characters or line breaks.
                    std::cout << Format(*value) << '\n';
                } else {
                    std::cerr << "furlong prefs get: no entry \"" << Escape(options.key) << "\"\n";
                    code = 1;
                }
                break;
            case Action::Set: Write(*store, options.key, *newValue); break;
            case Action::Delete:
                // Checked first so that deleting a missing key is reported with code 1 instead of
                // passing as success.
                if (store->HasKey(options.key)) {
                    store->DeleteKey(options.key);
                } else {
                    std::cerr << "furlong prefs delete: no entry \"" << Escape(options.key) << "\"\n";
                    code = 1;
                }
                break;
            case Action::None: break;
        }
        // Saving inside the try block lets a PrefStoreError from the write reach the handlers
        // below, so the command does not report success for it.
        store->Save();
        std::cout.flush();
        return code;
    } catch (const SaveFolderBusy& e) {
        std::cerr << "furlong prefs: " << e.what() << '\n';
        return 5;
    } catch (const PrefStoreError& e) {
        std::cerr << "furlong prefs: " << e.what() << '\n';
        return 3;
    }
}
