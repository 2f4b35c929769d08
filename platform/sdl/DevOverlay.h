// The developer overlay (F1): the frame time split, the horse count, the store's pending writes,
// the game's play-testing actions, any panel to open, the time scale and the debug view. Drawn with
// Dear ImGui over the game; built only when the library is installed.
#pragma once
#include <memory>

union SDL_Event;
struct SDL_Window;
class Scene;

class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();
    // After the GL context exists; false when the overlay is not built in.
    bool Init(SDL_Window* window, void* glContext);
    // Takes an event; true when the overlay used it (F1, or a press over its window).
    bool Event(const SDL_Event& e);
    bool Visible() const { return visible_; }
    // Frame times of the last frame, in milliseconds.
    void SetFrameTimes(double sceneMs, double hudMs, double presentMs);
    void Draw(Scene& scene, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool visible_ = false;
};
