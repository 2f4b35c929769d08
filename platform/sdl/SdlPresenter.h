// The desktop window: SDL2 for the window, input and sound, OpenGL 3.3 for the 3D scene and the
// HUD. Draws only what the scene and its UI model hold; the game never sees the window.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/Presenter.h"

struct SDL_Window;
class Scene;

class SdlPresenter : public Presenter {
public:
    // The OpenGL context the game draws with (3.3 core, double-buffered, depth and stencil), asked of
    // SDL before a window is made; tests that draw as the game does ask for the same.
    static void AskForGameContext();
    SdlPresenter();
    ~SdlPresenter() override;

    // Without a display this fails unless SDL_VIDEODRIVER=offscreen asks for a window that is
    // drawn but never shown (screenshots on machines without a display).
    bool Open(int width, int height, std::string& error) override;
    void PollEvents(Scene& scene, const PresenterEvents& events) override;
    void Draw(Scene& scene) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    double Now() const override;
    std::string Stats() const override;
    // Waits until everything drawn so far has reached the window (for timing whole frames).
    void WaitForDrawing();

private:
    struct Impl;
    void Render(Scene& scene, float deltaTime, bool timed);
    void UpdateSize();
    std::unique_ptr<Impl> impl_;
};

// Makes the window backend the one the game opens when it runs with a window.
void RegisterSdlPresenter();
// Synthetic input for scripted runs, delivered like a player's at the next event poll: a left
// click at window coordinates (from the top left), or a key by its name ("Escape"). False when no
// window is open.
bool SdlInjectClick(int x, int y);
bool SdlInjectKey(const std::string& keyName);
// A window event by name: "minimised", "restored", "focus-lost", "focus-gained" or "close".
bool SdlInjectWindowEvent(const std::string& event);
