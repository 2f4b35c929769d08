// What a window backend does for the loop: events in, the scene and HUD drawn out.
#pragma once
#include <functional>
#include <memory>
#include <string>

class Scene;

struct PresenterEvents {
    std::function<void(bool paused)> pause;    // minimised / restored
    std::function<void(bool focused)> focus;   // focus lost / gained
    std::function<void()> quit;                // window closed
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Opens the window; false with a message in `error` when there is no display.
    virtual bool Open(int width, int height, std::string& error) = 0;
    // Delivers input to the scene (clicks to the top-most interactable element, else a ray cast
    // into the scene) and window events through `events`.
    virtual void PollEvents(Scene& scene, const PresenterEvents& events) = 0;
    // Draws the scene and the UI model, and shows the frame.
    virtual void Draw(Scene& scene) = 0;
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // Seconds on a monotonic clock, for pacing real-time frames.
    virtual double Now() const = 0;
    // Per-frame timings of the drawing, for --stats (empty when the backend measures none).
    virtual std::string Stats() const { return {}; }
};

// Made by the desktop backend when it is built in; null otherwise.
using PresenterFactory = std::function<std::unique_ptr<Presenter>()>;
void SetPresenterFactory(PresenterFactory factory);
PresenterFactory GetPresenterFactory();
