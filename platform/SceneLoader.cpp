// Content-driven scene construction with typed field reads and deferred references.
#include "platform/SceneLoader.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/Effects.h"
#include "platform/Physics.h"
#include "platform/Audio.h"
#include "platform/Ui.h"

using nlohmann::json;

namespace {
// A function-local static is constructed on first use, so the override can be set or read during
// static initialisation. An empty path means no override.
std::filesystem::path& ContentOverride() {
    static std::filesystem::path p;
    return p;
}
// Built on first use for the same reason: a factory may be registered from another source's static
// initialiser, whatever the order in which they run.
std::unordered_map<std::string, SceneLoader::Factory>& Types() {
    static std::unordered_map<std::string, SceneLoader::Factory> t;
    return t;
}
}  // namespace

// An override or a non-empty environment variable is returned without looking at the disk, so a
// wrong folder shows up only when a file is read from it. Only the folders near the executable are
// probed, by the presence of scenes.json.
std::filesystem::path ContentFolder() {
    if (!ContentOverride().empty()) return ContentOverride();
    if (const char* env = std::getenv("FURLONG_CONTENT_DIR"); env && *env) return env;
    char buf[4096];
    // readlink writes no terminating zero, so one byte is held back for the one added below. It
    // returns -1 on failure, which falls through to the source tree.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        const auto exeDir = std::filesystem::path(buf).parent_path();
        // For an executable in /a/build/bin this tries /a/build/bin/content, /a/build/content and
        // /a/content, nearest first.
        for (auto candidate : {exeDir / "content", exeDir / ".." / "content", exeDir / ".." / ".." / "content"})
            if (std::filesystem::exists(candidate / "scenes.json")) return candidate;
    }
    return std::filesystem::path(FURLONG_SOURCE_DIR) / "content";
}

void SetContentFolder(const std::filesystem::path& folder) { ContentOverride() = folder; }

json ReadContentJson(const std::string& relativePath) {
    const auto path = ContentFolder() / relativePath;
    std::ifstream in(path);
    // The message gives both the content-relative name and the full path, since the folder depends
    // on the override, the environment and the executable's place.
    if (!in) throw ContentError("content/" + relativePath + ": cannot be read (" + path.string() + ")");
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw ContentError("content/" + relativePath + ": not valid JSON: " + e.what());
    }
}

// Fields --------------------------------------------------------------------------------------

void Fields::Fail(const std::string& key, const std::string& expected) const {
    std::string got = "nothing";
    if (Has(key)) got = j_[key].dump();
    // Keeps the message short when the value is a large object or list: 57 characters and the
    // three dots make 60.
    if (got.size() > 60) got = got.substr(0, 57) + "...";
    throw ContentError(where_ + "." + key + ": expected " + expected + ", got " + got);
}

// The presence check must come first, because operator[] on a const json does not insert and
// requires the key to exist. Fail never returns, so the reference is always to a real element of
// the document.
const json& Fields::At(const std::string& key, const char* expected) const {
    if (!Has(key)) Fail(key, expected);
    return j_[key];
}

int32_t Fields::Int(const std::string& key) const {
    const json& v = At(key, "a whole number");
    // The type is tested before the value is converted, and the range is compared in 64 bits so
    // that nothing is narrowed first: 2147483648 fails here instead of turning negative. A number
    // written 3.0 counts as floating point and fails too.
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        Fail(key, "a 32-bit whole number");
    return v.get<int32_t>();
}
// The fallback stands in only for a missing key. A key that is present with the wrong type, null
// included, still throws; the other reads with a fallback follow the same rule.
int32_t Fields::Int(const std::string& key, int32_t fallback) const { return Has(key) ? Int(key) : fallback; }

int64_t Fields::Int64(const std::string& key) const {
    const json& v = At(key, "a whole number");
    if (!v.is_number_integer()) Fail(key, "a whole number");
    return v.get<int64_t>();
}
int64_t Fields::Int64(const std::string& key, int64_t fallback) const { return Has(key) ? Int64(key) : fallback; }

float Fields::Float(const std::string& key) const {
    const json& v = At(key, "a number");
    if (!v.is_number()) Fail(key, "a number");
    return v.get<float>();
}
float Fields::Float(const std::string& key, float fallback) const { return Has(key) ? Float(key) : fallback; }

double Fields::Double(const std::string& key) const {
    const json& v = At(key, "a number");
    if (!v.is_number()) Fail(key, "a number");
    return v.get<double>();
}

bool Fields::Bool(const std::string& key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!j_[key].is_boolean()) Fail(key, "true or false");
    return j_[key].get<bool>();
}

std::string Fields::String(const std::string& key) const {
    const json& v = At(key, "a text");
    if (!v.is_string()) Fail(key, "a text");
    return v.get<std::string>();
}
std::string Fields::String(const std::string& key, const std::string& fallback) const {
    return Has(key) ? String(key) : fallback;
}

Vector3 Fields::Vec3(const std::string& key, Vector3 fallback) const {
    if (!Has(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        Fail(key, "a list of three numbers [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Vector2 Fields::Vec2(const std::string& key, Vector2 fallback) const {
    if (!Has(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(key, "a list of two numbers [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Color Fields::ColorOf(const std::string& key, Color fallback) const {
    if (!Has(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(key, "a colour [r, g, b] or [r, g, b, a] (0..1)");
    for (auto& c : v)
        if (!c.is_number()) Fail(key, "a colour [r, g, b] or [r, g, b, a] (0..1)");
    // Three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

std::vector<int32_t> Fields::IntList(const std::string& key) const {
    const json& v = At(key, "a list of whole numbers");
    if (!v.is_array()) Fail(key, "a list of whole numbers");
    std::vector<int32_t> out;
    for (auto& e : v) {
        if (!e.is_number_integer()) Fail(key, "a list of whole numbers");
        out.push_back(e.get<int32_t>());
    }
    return out;
}

std::vector<double> Fields::DoubleList(const std::string& key) const {
    const json& v = At(key, "a list of numbers");
    if (!v.is_array()) Fail(key, "a list of numbers");
    std::vector<double> out;
    for (auto& e : v) {
        if (!e.is_number()) Fail(key, "a list of numbers");
        out.push_back(e.get<double>());
    }
    return out;
}

// A missing key gives an empty list here, while the two number lists above throw for it.
std::vector<std::string> Fields::StringList(const std::string& key) const {
    if (!Has(key)) return {};
    const json& v = j_[key];
    if (!v.is_array()) Fail(key, "a list of texts");
    std::vector<std::string> out;
    for (auto& e : v) {
        if (!e.is_string()) Fail(key, "a list of texts");
        out.push_back(e.get<std::string>());
    }
    return out;
}

// The result refers to the element inside the parsed document and copies only the place text, so
// the document must outlive it.
Fields Fields::Sub(const std::string& key) const {
    const json& v = At(key, "an object");
    if (!v.is_object()) Fail(key, "an object");
    return Fields(v, where_ + "." + key);
}

std::vector<Fields> Fields::List(const std::string& key) const {
    std::vector<Fields> out;
    if (!Has(key)) return out;
    const json& v = j_[key];
    if (!v.is_array()) Fail(key, "a list");
    // Each element carries its index in its place, so an error deep in the tree reads like
    // "content/x.json: objects[0].children[2].name".
    for (size_t i = 0; i < v.size(); ++i) out.emplace_back(v[i], where_ + "." + key + "[" + std::to_string(i) + "]");
    return out;
}

// SceneLoader ---------------------------------------------------------------------------------

void SceneLoader::RegisterType(const std::string& type, Factory factory) { Types()[type] = std::move(factory); }
bool SceneLoader::HasType(const std::string& type) { return Types().count(type) > 0; }

// May be called for several documents before one Finish, since deferred steps pile up in the
// loader and can then refer to objects of any of them.
void SceneLoader::Build(const json& document, const std::string& fileName, SceneObject* parent) {
    const std::string where = "content/" + fileName;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        throw ContentError(where + ": expected an object with a list \"objects\"");
    const json& objs = document["objects"];
    for (size_t i = 0; i < objs.size(); ++i) BuildObject(objs[i], where + ": objects[" + std::to_string(i) + "]", parent);
}

// Builds depth first: the object, its components, then its children. A component's factory
// therefore runs before the object's children exist, and references to them have to go through
// Defer.
void SceneLoader::BuildObject(const json& j, const std::string& where, SceneObject* parent) {
    Fields f(j, where);
    if (!j.is_object()) throw ContentError(where + ": expected an object");
    SceneObject* o = scene_.CreateObject(f.String("name"), parent);
    built_.emplace_back(o, where);
    o->tag = f.String("tag", "Untagged");
    o->Local().position = f.Vec3("position", {});
    o->Local().rotation = Quaternion::Euler(f.Vec3("rotation", {}));
    o->Local().scale = f.Vec3("scale", {1, 1, 1});
    // Set before components and children are added, so they join an object whose own flag is
    // already settled.
    if (!f.Bool("active", true)) o->SetActive(false);
    for (Fields& c : f.List("components")) {
        const std::string type = c.String("type");
        auto it = Types().find(type);
        if (it == Types().end()) c.Fail("type", "a known component type");
        // The Fields passed here last only for this loop. A step the factory defers must copy the
        // texts it needs, as Ref does with the path and place.
        it->second(*o, c, *this);
    }
    for (Fields& ch : f.List("children")) BuildObject(ch.Raw(), ch.Where(), o);
}

// Inactive objects are found as well, so content can refer to a panel that starts hidden.
SceneObject* SceneLoader::Resolve(const std::string& pathOrName, const std::string& where) const {
    SceneObject* o = scene_.FindAny(pathOrName);
    if (!o) throw ContentError(where + ": expected the name or path of an object, \"" + pathOrName + "\" names none");
    return o;
}

// Call after the last Build. Steps made by Ref and RefList write through references to the
// components' fields, so those components must still exist. A step must not call Defer itself, as
// growing the list would invalidate this loop. If one throws, the rest do not run and the list
// stays uncleared.
void SceneLoader::Finish() {
    for (auto& step : deferred_) step();
    deferred_.clear();
}
