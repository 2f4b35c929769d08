// Content readers for the engine's component types (UI model, physics, effects, audio).
#include "platform/BuiltinComponents.h"

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Model.h"
#include "platform/UiMotion.h"
#include "platform/Physics.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"

namespace {
// A control's bindings: [{"handler": "UiManager.LevelUp_btn_press", "arg": "2"}]. The handler
// is looked up when the control fires, so it may be registered after the scene is built; Finish
// checks that every bound name exists.
std::function<void(const std::string&)> Bind(const Fields& b, SceneLoader& loader) {
    // Everything the two closures need is copied into strings here, since both run later, when the
    // Fields they came from may no longer exist.
    const std::string handler = b.String("handler");
    const std::string arg = b.String("arg", "");
    const std::string where = b.Where();
    // Checked late so that handlers may be registered after this control is read. The error
    // carries the place in the content, because by then the reader has moved on.
    loader.Defer([handler, where] {
        if (!UiBindings::Find(handler))
            throw ContentError(where + ".handler: expected a known handler name, got \"" + handler + "\"");
    });
    return [handler, arg](const std::string& value) {
        // A fixed arg from the content wins over the control's own value: with arg "2" the handler
        // gets "2" whatever the control sends. Without one it gets the value, such as "true" from
        // a toggle. A name that is not registered when the control fires does nothing.
        if (auto* h = UiBindings::Find(handler)) (*h)(arg.empty() ? value : arg);
    };
}
}  // namespace

// Each reader below adds one component to the object and fills it from the content, with a default
// for every field it reads through a typed getter. A content key that no reader asks for has no
// effect here.
void RegisterBuiltinComponents() {
    SceneLoader::RegisterType("RectTransform", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* r = o.AddComponent<RectTransform>();
        r->anchorMin = f.Vec2("anchorMin", {0.5f, 0.5f});
        // Falls back to the anchorMin just read, so the order of these two lines matters. Content
        // that gives only anchorMin [0, 1] gets both anchors at [0, 1], a single point and not a
        // stretched area; stretching needs both keys.
        r->anchorMax = f.Vec2("anchorMax", r->anchorMin);
        r->pivot = f.Vec2("pivot", {0.5f, 0.5f});
        r->anchoredPosition = f.Vec2("pos", {0, 0});
        r->sizeDelta = f.Vec2("size", {100, 100});
    });
    SceneLoader::RegisterType("Canvas", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* c = o.AddComponent<Canvas>();
        c->referenceSize = f.Vec2("referenceSize", {540, 960});
    });
    SceneLoader::RegisterType("Text", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* t = o.AddComponent<Text>();
        t->text = f.String("text", "");
        t->color = f.ColorOf("color", {1, 1, 1, 1});
        t->fontSize = f.Float("fontSize", 28);
        const std::string align = f.String("align", "center");
        // 0 is left, 1 is centre and 2 is right. Any other word, a misspelt one included, ends up
        // centred without an error.
        t->alignment = align == "left" ? 0 : align == "right" ? 2 : 1;
        t->SetEnabled(f.Bool("enabled", true));
    });
    SceneLoader::RegisterType("Image", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* i = o.AddComponent<Image>();
        i->sprite = f.String("sprite", "");
        i->color = f.ColorOf("color", {1, 1, 1, 1});
        i->raycastTarget = f.Bool("raycastTarget", true);
    });
    SceneLoader::RegisterType("UiPointer", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<UiPointer>(); });
    SceneLoader::RegisterType("Button", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* b = o.AddComponent<Button>();
        b->interactable = f.Bool("interactable", true);
        // Every entry adds its own listener, in the order of the list, so one press can run
        // several handlers.
        for (const Fields& binding : f.List("onClick")) {
            auto call = Bind(binding, loader);
            // The closure holds its own copy of the call, which outlives this loop. A button has
            // no value to send, so the handler receives the binding's arg, or empty text when
            // there is none.
            b->AddListener([call] { call(""); });
        }
    });
    SceneLoader::RegisterType("Slider", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* s = o.AddComponent<Slider>();
        // Whole-number mode and range come first and the value last, so SetValue runs on a slider
        // that is already fully configured. Keep this order when adding fields.
        s->wholeNumbers = f.Bool("wholeNumbers", false);
        s->SetRange(f.Float("min", 0), f.Float("max", 1));
        s->SetValue(f.Float("value", 0));
    });
    SceneLoader::RegisterType("Toggle", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* t = o.AddComponent<Toggle>();
        // Set before any listener is attached and through the call that does not notify, so
        // building the scene does not run the bound handlers. They run on later changes only.
        t->SetIsOnWithoutNotify(f.Bool("isOn", true));
        for (const Fields& binding : f.List("onValueChanged")) {
            auto call = Bind(binding, loader);
            // The new state travels as the text "true" or "false". A binding with a fixed arg
            // hides it: the handler then gets the same text for on and for off.
            t->onValueChanged.push_back([call](bool on) { call(on ? "true" : "false"); });
        }
    });
    SceneLoader::RegisterType("Scrollbar", [](SceneObject& o, const Fields& f, SceneLoader&) {
        o.AddComponent<Scrollbar>()->value = f.Float("value", 0);
    });
    SceneLoader::RegisterType("BoxCollider", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* c = o.AddComponent<BoxCollider>();
        c->isTrigger = f.Bool("isTrigger", false);
        c->center = f.Vec3("center", {});
        c->size = f.Vec3("size", {1, 1, 1});
    });
    SceneLoader::RegisterType("SphereCollider", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* c = o.AddComponent<SphereCollider>();
        c->isTrigger = f.Bool("isTrigger", false);
        c->center = f.Vec3("center", {});
        // A radius of one half makes the default sphere 1 unit across, the same as the default
        // box.
        c->radius = f.Float("radius", 0.5f);
    });
    SceneLoader::RegisterType("Rigidbody", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* r = o.AddComponent<Rigidbody>();
        // Without any fields a body is dynamic and falls; content for a body moved by code has to
        // set isKinematic itself.
        r->isKinematic = f.Bool("isKinematic", false);
        r->useGravity = f.Bool("useGravity", true);
    });
    SceneLoader::RegisterType("Camera", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* c = o.AddComponent<Camera>();
        c->fieldOfView = f.Float("fieldOfView", 60.0f);
        // The component's own initial colour is the default, so leaving the key out keeps it and
        // the value is not repeated here. The accent of Model works the same way.
        c->background = f.ColorOf("background", c->background);
    });
    SceneLoader::RegisterType("Model", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* m = o.AddComponent<Model>();
        m->shape = f.String("shape", "box");
        m->color = f.ColorOf("color", {1, 1, 1, 1});
        m->size = f.Vec3("size", {1, 1, 1});
        m->width = f.Float("width", 1.0f);
        m->accent = f.ColorOf("accent", m->accent);
        m->style = f.Int("style", 0);
        // Points are optional, and without the key the list stays empty. They are read from the
        // raw JSON as nested arrays, so their shape is checked by hand.
        if (f.Has("points")) {
            const auto& pts = f.Raw()["points"];
            if (!pts.is_array()) f.Fail("points", "a list of [x, y, z] points");
            for (size_t i = 0; i < pts.size(); ++i) {
                const auto& p = pts[i];
                // Each point needs exactly three numbers: [1, 0, 2] is taken, while [1, 2] is
                // reported with the expected form. The index reads below rely on this test.
                if (!p.is_array() || p.size() != 3) f.Fail("points", "a list of [x, y, z] points");
                m->points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
            }
        }
    });
    SceneLoader::RegisterType("Panel", [](SceneObject& o, const Fields& f, SceneLoader&) {
        o.AddComponent<Panel>()->holdsTime = f.Bool("holdsTime", false);
    });
    SceneLoader::RegisterType("FloatAndFade", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* m = o.AddComponent<FloatAndFade>();
        m->speed = f.Float("speed", 80.0f);
        m->lifetime = f.Float("lifetime", 1.2f);
    });
    SceneLoader::RegisterType("PathDrift", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* m = o.AddComponent<PathDrift>();
        m->duration = f.Float("duration", 12.0f);
        m->parameter = f.String("parameter", "NoOfAnim");
        // A missing key gives an empty array, so the loop adds no path. The value is returned as a
        // temporary, which the const reference keeps alive to the end of the reader.
        const auto& ps = f.Raw().value("paths", nlohmann::json::array());
        for (auto& path : ps) {
            std::vector<Vector2> pts;
            for (auto& p : path) {
                // Two numbers a point, as fractions of the canvas and not pixels: [0.5, 0.5] is
                // its middle.
                if (!p.is_array() || p.size() != 2) f.Fail("paths", "a list of paths of [x, y] canvas fractions");
                pts.push_back({p[0].get<float>(), p[1].get<float>()});
            }
            // Paths keep the order of the content, so an index into them matches the position in
            // the list. An empty path is kept too and holds its place.
            m->paths.push_back(std::move(pts));
        }
    });
    SceneLoader::RegisterType("Animator", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<Animator>(); });
    SceneLoader::RegisterType("ParticleEffect", [](SceneObject& o, const Fields& f, SceneLoader&) {
        o.AddComponent<ParticleEffect>()->duration = f.Float("duration", 1.0f);
    });
    SceneLoader::RegisterType("AudioSource", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* a = o.AddComponent<AudioSource>();
        a->clip = f.String("clip", "");
        // Reading starts no sound. Clip and loop are handed to the output when Play is called, so
        // changing them later affects the next Play and not a clip already running.
        a->loop = f.Bool("loop", false);
    });
}
