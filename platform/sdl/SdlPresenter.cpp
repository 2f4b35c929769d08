// The SDL window, its event loop and its frames.
#include "platform/sdl/SdlPresenter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/CanvasFitter.h"
#include "platform/sdl/DevOverlay.h"
#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudFont.h"
#include "platform/sdl/HudPainter.h"
#include "platform/sdl/HudRenderer.h"
#include "platform/sdl/MixerAudioOutput.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/PointerRouter.h"
#include "platform/sdl/SceneGeometry.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/TextureAtlas.h"
#include "platform/sdl/UiLayout.h"

namespace {
// Taken when the program is loaded, so the start-up figure covers the loading screen too.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
// Set by Open once the context and both renderers work, and cleared by the destructor. While it is
// null the SdlInject functions refuse and return false.
SDL_Window* gWindow = nullptr;  // the open window, for synthetic input

double SinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

// Sums in seconds over the timed frames; Stats divides them by `frames`. Redraws for a screenshot
// are untimed and so stay out of the averages.
struct Timing {
    double scene = 0, hud = 0, present = 0;
    long frames = 0;
};
}  // namespace

// The painter is built on the atlas, the font and the sprite library, and the sprite library on
// the atlas, so the destructor lets the painter go before the sprites.
struct SdlPresenter::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0;  // drawable pixels
    TextureAtlas atlas{1024};
    HudFont font;
    std::unique_ptr<SpriteLibrary> sprites;
    std::unique_ptr<HudPainter> painter;
    SceneGeometry geometry;
    std::unique_ptr<SceneRenderer> sceneRenderer = std::make_unique<SceneRenderer>();
    std::unique_ptr<HudRenderer> hudRenderer = std::make_unique<HudRenderer>();
    HudBatch batch;
    CanvasFitter fitter;
    DevOverlay overlay;
    double sceneSeconds = 0, hudSeconds = 0;  // this frame's drawing times
    std::shared_ptr<MixerAudioOutput> audio;
    // Not owned: SaveScreenshot draws this scene again, so it must still be alive when a
    // screenshot is asked for.
    Scene* lastScene = nullptr;
    // Keeps pause and resume paired, however many window events of one kind arrive.
    bool minimised = false;
    // Only the presence of the variable counts, so FURLONG_STATS=0 turns timing on too.
    bool timed = std::getenv("FURLONG_STATS") != nullptr;
    Timing timing;
    double firstInteractive = -1;  // seconds from start to the first drawn frame of the game scene
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
};

SdlPresenter::SdlPresenter() : impl_(std::make_unique<Impl>()) {}

// Also cleans up after an Open that stopped halfway: each step tests what was really made. The
// output is unhooked from AudioOutput before this class lets go of it.
SdlPresenter::~SdlPresenter() {
    if (impl_->audio) {
        AudioOutput::SetMain(nullptr);
        impl_->audio.reset();
    }
    impl_->painter.reset();
    impl_->sprites.reset();
    if (impl_->context) {
        // GL objects go while their context is current.
        impl_->sceneRenderer.reset();
        impl_->hudRenderer.reset();
        SDL_GL_DeleteContext(impl_->context);
    }
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (gWindow == impl_->window) gWindow = nullptr;
    // The window is already destroyed here and its pointer serves only as a flag. Where Open fails
    // between starting SDL and having a window, it calls SDL_Quit itself and leaves the pointer
    // null, so SDL is not shut down twice.
    if (impl_->window) SDL_Quit();
}

// A missing display, window, context or GL version, or a renderer that fails to start, ends the
// opening with `error` filled. A missing font or sound device is only logged. After a failure past
// the window's creation, the destructor frees what was made.
bool SdlPresenter::Open(int width, int height, std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + "); SDL_VIDEODRIVER=offscreen draws without one";
        return false;
    }
    // With SDL_VIDEODRIVER unset and "offscreen" picked by SDL, opening fails; with
    // SDL_VIDEODRIVER=offscreen the same pick was asked for and goes on. The null test is needed
    // because a std::string cannot be built from a null pointer.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL falls back to a hidden window when there is no display; a player would see nothing.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        error = "no display; set DISPLAY (or SDL_VIDEODRIVER=offscreen to draw without showing a window)";
        return false;
    }
    // Must come before the window is created, because SDL picks the window's pixel format from
    // these attributes.
    AskForGameContext();
    impl_->window = SDL_CreateWindow("Furlong", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // The version comes as ten times the major number plus the minor: 33 is 3.3, and a driver
    // giving 31 is reported as 31 / 10 = 3 and 31 % 10 = 1, "3.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // Only the exact value "0" turns waiting for the screen refresh off; unset or anything else
    // leaves it on.
    const char* vsync = std::getenv("FURLONG_VSYNC");
    SDL_GL_SetSwapInterval(vsync && std::strcmp(vsync, "0") == 0 ? 0 : 1);
    // Both need a current context, which SDL_GL_CreateContext has just made; they build their
    // shaders and buffers in it.
    if (!impl_->sceneRenderer->Init(error) || !impl_->hudRenderer->Init(error)) return false;
    gWindow = impl_->window;
    impl_->overlay.Init(impl_->window, impl_->context);

    std::string fontError;
    if (!impl_->font.Load(HudFont::DefaultFile(ContentFolder()), &impl_->atlas, fontError))
        Log::Error(fontError + "; labels are not drawn");
    impl_->sprites = std::make_unique<SpriteLibrary>(impl_->atlas, ContentFolder() / "sprites");
    impl_->painter = std::make_unique<HudPainter>(impl_->atlas, impl_->font, *impl_->sprites);
    // The surface borrows the pixels of `icon` without copying them, so the vector has to outlive
    // it; the surface is freed while `icon` is still in scope.
    const std::vector<uint8_t> icon = SpriteLibrary::DrawIcon("horse");
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.data()), SpriteLibrary::kIconSize,
                                                            SpriteLibrary::kIconSize, 32, SpriteLibrary::kIconSize * 4,
                                                            SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(impl_->window, s);
        SDL_FreeSurface(s);
    }

    std::string audioError;
    impl_->audio = MixerAudioOutput::Open(ContentFolder() / "audio", audioError);
    if (impl_->audio) {
        AudioOutput::SetMain(impl_->audio);
    } else {
        // `impl_->audio` stays null in this case, which is why the minimise and restore code tests
        // it before pausing. The recording output takes its place as the main one.
        Log::Info("no sound device (" + audioError + "); the game plays silently");
        AudioOutput::SetMain(std::make_shared<RecordingAudioOutput>());
    }
    UpdateSize();
    Log::Info(std::string("window: ") + driver + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Falls back to the window size when the drawable size is not usable. Screen is held to at least 1
// by 1, while the presenter keeps the raw size, so SaveScreenshot can still refuse an empty one.
void SdlPresenter::UpdateSize() {
    SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
    if (impl_->width <= 0 || impl_->height <= 0) SDL_GetWindowSize(impl_->window, &impl_->width, &impl_->height);
    Screen::width = std::max(1, impl_->width);
    Screen::height = std::max(1, impl_->height);
}

// Empties the whole queue in one call. The overlay sees each event first, and what it takes never
// reaches the game. The callbacks are optional, and quitting is only reported: the events after it
// are still handled.
void SdlPresenter::PollEvents(Scene& scene, const PresenterEvents& events) {
    impl_->fitter.Fit(scene, impl_->width, impl_->height);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (impl_->overlay.Event(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                if (events.quit) events.quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!impl_->minimised) {
                            impl_->minimised = true;
                            if (impl_->audio) impl_->audio->PauseAll(true);
                            if (events.pause) events.pause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // A window leaving the maximised state also reports itself restored, so
                        // only one that was minimised resumes the game and its sound. It may come
                        // back maximised, hence the two cases.
                        if (impl_->minimised) {
                            impl_->minimised = false;
                            if (impl_->audio) impl_->audio->PauseAll(false);
                            if (events.pause) events.pause(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (events.focus) events.focus(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (events.focus) events.focus(true);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSize();
                        // Fitted again at once, because a click later in the same queue is tested
                        // against the new size.
                        impl_->fitter.Fit(scene, impl_->width, impl_->height);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                int ww = 1, wh = 1;
                SDL_GetWindowSize(impl_->window, &ww, &wh);
                // Mouse positions come in window units and the layout is in drawable pixels with y
                // upward. In a 1280x720 window with a 2560x1440 drawable, a click at (100, 50)
                // becomes (200, 100), and the router gets y = 1440 - 100 = 1340.
                const float px = static_cast<float>(e.button.x) * static_cast<float>(impl_->width) / static_cast<float>(std::max(ww, 1));
                const float py = static_cast<float>(e.button.y) * static_cast<float>(impl_->height) / static_cast<float>(std::max(wh, 1));
                // Built afresh for each click, since an event handled just before may have changed
                // the scene or the size.
                const std::vector<UiNode> nodes = UiLayout::Build(scene, impl_->width, impl_->height);
                const PointerResult r = PointerRouter::Click(scene, nodes, {px, static_cast<float>(impl_->height) - py});
                if (r.kind == PointerResult::Kind::Pressed && r.target) impl_->painter->SetPressed(r.target->Id(), FrameClock::time);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    PointerRouter::CloseTopPanel(scene);
                break;
            default:
                break;
        }
    }
}

// Draws scene, then HUD, then overlay into the back buffer and does not swap: Draw shows the
// result, SaveScreenshot reads it.
void SdlPresenter::Render(Scene& scene, float deltaTime, bool timed) {
    Impl& m = *impl_;
    // GL calls return before their work is done, so a timed frame waits for the driver at each
    // mark. That wait stalls the pipeline, so an untimed frame skips it and its times cover little
    // more than submitting the work.
    const auto mark = [&] {
        if (timed) glFinish();
        return Now();
    };
    const double t0 = mark();
    m.fitter.Fit(scene, m.width, m.height);
    const Camera* camera = Camera::Main();
    const float aspect = static_cast<float>(m.width) / static_cast<float>(std::max(1, m.height));
    // Collect fills the geometry that Draw uploads, so it has to come first. Both accept a null
    // camera, which leaves only the sky.
    m.geometry.Collect(scene, camera, aspect, deltaTime, static_cast<float>(FrameClock::time));
    m.sceneRenderer->Draw(m.geometry, camera, m.width, m.height);
    // Untimed, the scene is handed to the rasteriser now: a software driver's threads then fill
    // its pixels while this thread lays out and submits the HUD, instead of both waiting for the swap.
    if (!timed) glFlush();
    const double t1 = mark();
    m.batch.Clear();
    m.painter->PaintWorldEffects(scene, camera, m.batch, FrameClock::time, m.height);
    m.painter->Paint(UiLayout::Build(scene, m.width, m.height), m.batch, FrameClock::time, m.width, m.height);
    m.hudRenderer->Draw(m.batch, m.atlas, m.width, m.height);
    const double t2 = mark();
    if (timed) {
        m.timing.scene += t1 - t0;
        m.timing.hud += t2 - t1;
    }
    // Kept for untimed frames too, since Draw hands them to the overlay. The overlay itself is
    // drawn after the last mark and is not counted in the HUD time.
    m.sceneSeconds = t1 - t0, m.hudSeconds = t2 - t1;
    m.overlay.Draw(scene, m.width, m.height);
}

void SdlPresenter::Draw(Scene& scene) {
    Impl& m = *impl_;
    m.lastScene = &scene;
    Render(scene, FrameClock::deltaTime, m.timed);
    const double before = Now();
    SDL_GL_SwapWindow(m.window);
    // Set after the overlay was drawn, so these figures can show in the next frame at the
    // earliest. The last one is the time spent in the swap, including any wait for the screen
    // refresh.
    m.overlay.SetFrameTimes(m.sceneSeconds * 1000, m.hudSeconds * 1000, (Now() - before) * 1000);
    if (m.timed) {
        glFinish();
        m.timing.present += Now() - before;
        ++m.timing.frames;
    }
    // Scene index 1 counts as the game scene. The figure is taken after the swap and only once, as
    // it is no longer negative afterwards.
    if (m.firstInteractive < 0 && scene.ActiveSceneIndex() == 1) {
        m.firstInteractive = SinceStart();
        Log::Info("first frame of the game scene drawn " + std::to_string(m.firstInteractive) + " s after start");
    }
}

// Fails before the first Draw, when there is no scene to repeat, and while the drawable is empty.
bool SdlPresenter::SaveScreenshot(const std::string& pngPath) {
    Impl& m = *impl_;
    if (!m.lastScene || m.width <= 0 || m.height <= 0) return false;
    // Draw the last frame again into the back buffer (no time passes) and read it before any swap.
    Render(*m.lastScene, 0.0f, false);
    glFinish();
    PngImage img;
    img.width = m.width;
    img.height = m.height;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    std::vector<uint8_t> raw(static_cast<size_t>(m.width) * m.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(m.width) * 4;
    // GL returns the bottom row first and the image wants the top one first: at a height of 720,
    // row 0 is copied from raw row 719.
    for (int y = 0; y < m.height; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(m.height - 1 - y) * row], row);
    // Blending changes the alpha of the target too: a shadow of alpha 0.32 over an opaque pixel
    // leaves 0.32 * 0.32 + 0.68, about 0.78. The picture is made opaque so that such places do not
    // show through.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return PngFile::Write(pngPath, img);
}

// The shaders are written for GLSL 330 core, which needs a 3.3 context. SceneRenderer uses the
// stencil bits to darken each shadow pixel once.
void SdlPresenter::AskForGameContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void SdlPresenter::WaitForDrawing() { glFinish(); }

// Seconds from an arbitrary origin, so only differences between two calls mean anything.
double SdlPresenter::Now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / impl_->freq; }

std::string SdlPresenter::Stats() const {
    const Impl& m = *impl_;
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    // Without timed frames this part is left out, which also avoids dividing by zero. A scene sum
    // of 0.9 s over 300 frames prints as 3.00 ms. The triangle and model counts are those of the
    // last gathered frame, not averages, and leave the shadows out.
    if (m.timing.frames > 0) {
        const double n = static_cast<double>(m.timing.frames);
        out << "scene " << m.timing.scene / n * 1000 << " ms, hud " << m.timing.hud / n * 1000 << " ms, present "
            << m.timing.present / n * 1000 << " ms per frame (" << m.width << "x" << m.height << ", "
            << m.geometry.Opaque().TriangleCount() + m.geometry.Ground().TriangleCount() << " triangles, " << m.geometry.DrawnModels() << " models); ";
    }
    out.precision(3);
    // Reads -1.000 as long as the game scene has not been drawn.
    out << "first game frame " << m.firstInteractive << " s after start";
    return out.str();
}

// The factory only constructs the presenter; no window exists until Open is called.
void RegisterSdlPresenter() {
    SetPresenterFactory([] { return std::unique_ptr<Presenter>(std::make_unique<SdlPresenter>()); });
}

// `x` and `y` are in window units from the top left, like a real mouse position, because
// PollEvents does the scaling and flipping. The click is only queued and acts at the next
// PollEvents; true does not mean that it hit something.
bool SdlInjectClick(int x, int y) {
    if (!gWindow) return false;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(gWindow);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return true;
}

// Takes SDL's own key names, such as "Escape"; a name SDL does not know gives false and queues
// nothing.
bool SdlInjectKey(const std::string& keyName) {
    if (!gWindow) return false;
    const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(gWindow);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return true;
}

// Only queues the notice, and the window itself does not change. "restored" therefore has an
// effect only after a "minimised" that PollEvents has handled. An unknown name gives false.
bool SdlInjectWindowEvent(const std::string& event) {
    if (!gWindow) return false;
    SDL_Event e{};
    if (event == "close") {
        e.type = SDL_QUIT;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on failure.
        return SDL_PushEvent(&e) == 1;
    }
    static const struct {
        const char* name;
        Uint8 id;
    } events[] = {{"minimised", SDL_WINDOWEVENT_MINIMIZED},
                  {"restored", SDL_WINDOWEVENT_RESTORED},
                  {"focus-lost", SDL_WINDOWEVENT_FOCUS_LOST},
                  {"focus-gained", SDL_WINDOWEVENT_FOCUS_GAINED}};
    for (const auto& w : events)
        if (event == w.name) {
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = SDL_GetWindowID(gWindow);
            e.window.event = w.id;
            return SDL_PushEvent(&e) == 1;
        }
    return false;
}
