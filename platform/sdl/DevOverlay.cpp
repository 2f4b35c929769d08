// Developer overlay.
#include "platform/sdl/DevOverlay.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/DevTools.h"
#include "platform/Model.h"
#include "platform/PanelStack.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/sdl/SceneGeometry.h"

#ifdef FURLONG_HAVE_IMGUI
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#endif

// Records frame timings and, when ImGui is compiled in, draws them in a window with live controls
// over the game. Init must succeed before F1 can show that window; from then on Event feeds input
// to ImGui while the window is visible, and Draw builds and renders it in one call. SetFrameTimes
// stores its numbers even while the window is hidden, so the graph has history when it opens.
// Without ImGui, `ready` stays false and Draw does nothing.
struct DevOverlay::Impl {
    bool ready = false;
    std::array<float, 120> frames{};  // total milliseconds, oldest first
    double scene = 0, hud = 0, present = 0;
};

DevOverlay::DevOverlay() : impl_(std::make_unique<Impl>()) {}

DevOverlay::~DevOverlay() {
#ifdef FURLONG_HAVE_IMGUI
    if (impl_->ready) {
        // The backends must shut down while the context still exists.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
#endif
}

bool DevOverlay::Init(SDL_Window* window, void* glContext) {
#ifdef FURLONG_HAVE_IMGUI
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    impl_->ready = ImGui_ImplSDL2_InitForOpenGL(window, glContext) && ImGui_ImplOpenGL3_Init("#version 330");
    return impl_->ready;
#else
    (void)window;
    (void)glContext;
    return false;
#endif
}

bool DevOverlay::Event(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // F1 counts as used even when `ready` is false and the overlay therefore stays hidden.
        visible_ = !visible_ && impl_->ready;
        return true;
    }
#ifdef FURLONG_HAVE_IMGUI
    if (!impl_->ready || !visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    // Motion, wheel and key-up events reach ImGui too, but return false, so the caller still sees
    // them as unused.
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && io.WantCaptureMouse) return true;
    if (e.type == SDL_KEYDOWN && io.WantCaptureKeyboard) return true;
#endif
    return false;
}

void DevOverlay::SetFrameTimes(double sceneMs, double hudMs, double presentMs) {
    impl_->scene = sceneMs, impl_->hud = hudMs, impl_->present = presentMs;
    // Moves the oldest total to the back, where the next statement overwrites it, keeping the rest
    // in order.
    std::rotate(impl_->frames.begin(), impl_->frames.begin() + 1, impl_->frames.end());
    impl_->frames.back() = static_cast<float>(sceneMs + hudMs + presentMs);
}

void DevOverlay::Draw(Scene& scene, int width, int height) {
#ifdef FURLONG_HAVE_IMGUI
    if (!impl_->ready || !visible_) return;
    // Both backends go first because ImGui::NewFrame reads the display size and input they set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    if (ImGui::Begin("Developer (F1)")) {
        ImGui::Text("frame: scene %.2f ms, hud %.2f ms, present %.2f ms", impl_->scene, impl_->hud, impl_->present);
        ImGui::PlotLines("##frames", impl_->frames.data(), static_cast<int>(impl_->frames.size()), 0, "last 2 s (ms)", 0.0f,
                         33.0f, {0, 40});
        int horses = 0;
        for (const Model* m : scene.FindAllComponents<Model>(false))
            if (m->shape == "horse" && m->IsActiveAndEnabled()) ++horses;
        ImGui::Text("horses: %d   window: %dx%d", horses, width, height);
        ImGui::Text("store: %zu changes pending", PrefStore::Main().PendingCount());
        // The slider and the checkbox edit the shared variables in place, so a change outlasts the
        // window being hidden.
        ImGui::SliderFloat("time scale", &DevTools::timeScale, 0.0f, 20.0f, "%.1fx");
        ImGui::Checkbox("debug view (spawn points)", &SceneGeometry::debugView);
        ImGui::Separator();
        for (const DevTools::Action& a : DevTools::Actions())
            if (ImGui::Button(a.label.c_str())) a.run();
        if (ImGui::CollapsingHeader("Open a panel")) {
            for (Panel* p : scene.FindAllComponents<Panel>(true)) {
                SceneObject* o = p->Object();
                // Lists only panels that are off themselves under an active parent, so switching
                // the panel on is enough to show it.
                if (!o->Parent() || !o->Parent()->ActiveInHierarchy() || o->ActiveSelf()) continue;
                if (ImGui::SmallButton(o->name.c_str())) PanelStack::Open(*o);
            }
        }
    }
    // ImGui requires End even when Begin returns false for a collapsed window, so it stays outside
    // the `if`.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#else
    (void)scene;
    (void)width;
    (void)height;
#endif
}
