// Builds scene objects from content files: a tree of named objects with tag, active flag,
// transform and typed components whose fields come from JSON. References between objects are
// written as paths and resolved once every object of the scene exists.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Scene.h"

// A content file that does not say what the game expects: names the file, the field and what was
// expected.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder the content is read from: $FURLONG_CONTENT_DIR, then <exe>/../content, then the source tree.
std::filesystem::path ContentFolder();
void SetContentFolder(const std::filesystem::path& folder);
// Reads and parses a JSON content file (relative to the content folder); ContentError when malformed.
nlohmann::json ReadContentJson(const std::string& relativePath);

// The fields of one component as given in a content file, with typed reads that report the place.
class Fields {
public:
    Fields(const nlohmann::json& j, std::string where) : j_(j), where_(std::move(where)) {}
    bool Has(const std::string& key) const { return j_.is_object() && j_.contains(key); }
    const nlohmann::json& Raw() const { return j_; }
    const std::string& Where() const { return where_; }

    int32_t Int(const std::string& key) const;
    int32_t Int(const std::string& key, int32_t fallback) const;
    int64_t Int64(const std::string& key) const;
    int64_t Int64(const std::string& key, int64_t fallback) const;
    float Float(const std::string& key) const;
    float Float(const std::string& key, float fallback) const;
    double Double(const std::string& key) const;
    bool Bool(const std::string& key, bool fallback) const;
    std::string String(const std::string& key) const;
    std::string String(const std::string& key, const std::string& fallback) const;
    Vector3 Vec3(const std::string& key, Vector3 fallback) const;
    Vector2 Vec2(const std::string& key, Vector2 fallback) const;
    Color ColorOf(const std::string& key, Color fallback) const;
    std::vector<int32_t> IntList(const std::string& key) const;
    std::vector<double> DoubleList(const std::string& key) const;
    std::vector<std::string> StringList(const std::string& key) const;
    Fields Sub(const std::string& key) const;
    std::vector<Fields> List(const std::string& key) const;
    [[noreturn]] void Fail(const std::string& key, const std::string& expected) const;

private:
    const nlohmann::json& At(const std::string& key, const char* expected) const;
    const nlohmann::json& j_;
    std::string where_;
};

class SceneLoader {
public:
    using Factory = std::function<void(SceneObject& object, const Fields& fields, SceneLoader& loader)>;
    // Component types by the name the content uses.
    static void RegisterType(const std::string& type, Factory factory);
    static bool HasType(const std::string& type);

    explicit SceneLoader(Scene& scene) : scene_(scene) {}

    // Creates the objects of a content document ({"objects": [...]}) under `parent`.
    void Build(const nlohmann::json& document, const std::string& fileName, SceneObject* parent = nullptr);
    // Runs the deferred reference resolutions; ContentError for a path that names no object.
    void Finish();

    // Resolution after every object exists.
    void Defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }
    // An object by path ("Canvas/TopBar/Main_Coin_txt") or by unique name.
    SceneObject* Resolve(const std::string& pathOrName, const std::string& where) const;
    template <class T>
    void Ref(const Fields& f, const std::string& key, T*& out) {
        if (!f.Has(key) || f.Raw()[key].is_null()) return;
        std::string path = f.String(key);
        std::string where = f.Where() + "." + key;
        Defer([this, path, where, &out] {
            SceneObject* o = Resolve(path, where);
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = o;
            } else {
                out = o->GetComponent<T>();
                if (!out) throw ContentError(where + ": expected an object with a " + typeid(T).name() +
                                             " component, got \"" + path + "\"");
            }
        });
    }
    template <class T>
    void RefList(const Fields& f, const std::string& key, std::vector<T*>& out) {
        std::vector<std::string> paths = f.StringList(key);
        std::string where = f.Where() + "." + key;
        Defer([this, paths, where, &out] {
            out.clear();
            for (auto& p : paths) {
                SceneObject* o = Resolve(p, where);
                if constexpr (std::is_same_v<T, SceneObject>) {
                    out.push_back(o);
                } else {
                    T* c = o->GetComponent<T>();
                    if (!c) throw ContentError(where + ": \"" + p + "\" has no component of the expected type");
                    out.push_back(c);
                }
            }
        });
    }
    Scene& GetScene() { return scene_; }

private:
    void BuildObject(const nlohmann::json& j, const std::string& where, SceneObject* parent);
    Scene& scene_;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::pair<SceneObject*, std::string>> built_;
};
