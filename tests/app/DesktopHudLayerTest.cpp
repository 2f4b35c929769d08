// The HUD kept as a picture of its own from frame to frame, redrawn only where its quads changed and laid
// over the window, looks as the same quads drawn straight onto the window, frame after frame: a quad that
// moves leaves nothing behind, translucent quads stacked across a tile's edge blend once, a turned quad
// over a changed tile is drawn whole with every tile it touches, and a new size or new atlas texels
// redraw it all. Draws with OpenGL in an offscreen window.
#if defined(FURLONG_HAVE_SDL) && defined(FURLONG_TEST_GL)
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudFont.h"
#include "platform/sdl/HudRenderer.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/TextureAtlas.h"

// The layer's tiles are 64 pixels: tile (c, r) holds x 64c..64c+63, y 64r..64r+63 from the bottom left.
namespace {
constexpr int kWindow = 320;  // square, so both shapes of the resize fit

// What the quads draw from, made alike for each renderer (same places in the same-sized atlas).
struct Art {
    TextureAtlas atlas{256};
    HudFont font;
    AtlasRect picture, glyph;
    bool hasGlyph = false;
    Art() {
        // A picture whose alpha and colour change from texel to texel, so filtering shows.
        std::vector<uint8_t> px(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &px[(y * 16 + x) * 4];
                p[0] = static_cast<uint8_t>(x * 16), p[1] = static_cast<uint8_t>(y * 16), p[2] = 200;
                p[3] = static_cast<uint8_t>(80 + (x + y) * 5);
            }
        atlas.Allocate(16, 16, picture);
        atlas.Write(picture, px.data());
        std::string error;
        if (font.Load(HudFont::DefaultFile("/nonexistent"), &atlas, error)) {
            glyph = font.Glyph('W').rect;
            hasGlyph = font.Glyph('W').hasBitmap;
        }
    }
    // More texels in the atlas (as a new label's glyphs would bring).
    void Grow() {
        AtlasRect r;
        std::vector<uint8_t> px(8 * 8 * 4, 255);
        atlas.Allocate(8, 8, r);
        atlas.Write(r, px.data());
    }
};

struct Frame {
    const char* what;
    int width, height;
    std::function<void(HudBatch&, const Art&)> paint;
    // How many tiles the layer must redraw (-1: all of them).
    int redrawn;
    bool growAtlas = false;
};

// A translucent panel over the whole window, with a picture and text that cross tiles' edges: what every
// frame below draws first.
void Panel(HudBatch& b, const Art& art, int width, int height) {
    b.Rounded(6.5f, 4.25f, width - 5.5f, height - 7.75f, 18, 3, {0.2f, 0.3f, 0.6f, 0.8f}, {0.1f, 0.15f, 0.3f, 0.55f});
    b.Shadow(30, 150, 120, 200, 10, 6, {0, 0, 0, 0.4f});
    b.Textured(40.3f, 20.6f, 100.7f, 81.2f, art.picture, {1, 1, 1, 1}, {1, 1, 1, 0.7f});
    if (art.hasGlyph) b.Glyph(50.2f, 100.4f, 90.6f, 150.1f, art.glyph, {1, 1, 1, 1}, 0.1f, 0.1f, 0.8f);
}

struct DesktopHudLayerTest : testing::Test {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Art> directArt, layeredArt;
    std::unique_ptr<HudRenderer> direct, layered;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        SdlPresenter::AskForGameContext();
        window = SDL_CreateWindow("hud", 0, 0, kWindow, kWindow, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        if (!context) GTEST_SKIP() << "no OpenGL 3.3 context: " << SDL_GetError();
        std::string error;
        directArt = std::make_unique<Art>(), layeredArt = std::make_unique<Art>();
        direct = std::make_unique<HudRenderer>(), layered = std::make_unique<HudRenderer>();
        ASSERT_TRUE(direct->Init(error)) << error;
        ASSERT_TRUE(layered->Init(error)) << error;
        direct->SetLayering(HudLayering::Never);
        layered->SetLayering(HudLayering::Always);
    }
    void TearDown() override {
        direct.reset(), layered.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
    // The window's pixels (RGBA) after `renderer` draws `batch` over a background of grass at half alpha.
    std::vector<uint8_t> Drawn(HudRenderer& renderer, Art& art, const HudBatch& batch, int width, int height) {
        glViewport(0, 0, kWindow, kWindow);
        glClearColor(0.3f, 0.6f, 0.2f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        renderer.Draw(batch, art.atlas, width, height);
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // Draws the frames one after the other both ways; each must look the same (up to 8-bit rounding,
    // alpha included) and redraw as many tiles as it says.
    void Play(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) {
            if (f.growAtlas) directArt->Grow(), layeredArt->Grow();
            HudBatch a, b;
            f.paint(a, *directArt);
            f.paint(b, *layeredArt);
            const std::vector<uint8_t> want = Drawn(*direct, *directArt, a, f.width, f.height);
            const std::vector<uint8_t> got = Drawn(*layered, *layeredArt, b, f.width, f.height);
            ASSERT_TRUE(layered->DrewLayered()) << f.what;
            int worst = 0;
            size_t at = 0;
            for (size_t i = 0; i < want.size(); ++i)
                if (std::abs(want[i] - got[i]) > worst) worst = std::abs(want[i] - got[i]), at = i / 4;
            EXPECT_LE(worst, 2) << f.what << ": pixel " << at % f.width << ", " << at / f.width << " (from the bottom)";
            const HudLayer& layer = layered->Layer();
            const size_t expect = f.redrawn < 0 ? layer.Tiles() : static_cast<size_t>(f.redrawn);
            EXPECT_EQ(layer.Redrawn(), expect) << f.what;
        }
    }
};

TEST_F(DesktopHudLayerTest, AQuadThatMovesLeavesNothingWhereItWas) {
    auto with = [](float x, float y) {
        return [x, y](HudBatch& b, const Art& art) {
            Panel(b, art, 320, 256);
            b.Solid(x, y, x + 30, y + 20, art.atlas.White(), {1, 0.9f, 0.2f, 1});
        };
    };
    Play({{"first frame", 320, 256, with(200, 10), -1},
          {"the same again", 320, 256, with(200, 10), 0},
          {"moved to another tile", 320, 256, with(270, 200), 2},
          {"moved within its tile", 320, 256, with(275.5f, 205.25f), 1}});
}

TEST_F(DesktopHudLayerTest, StackedTranslucentQuadsAcrossATilesEdgeBlendOnce) {
    auto with = [](Color top) {
        return [top](HudBatch& b, const Art& art) {
            Panel(b, art, 320, 256);
            // Two translucent fills over each other across the edges of tiles (1, 1), (2, 1), (1, 2), (2, 2),
            // a rounded shape over its shadow across them, and on top a fill inside tile (1, 1) only.
            b.Solid(100.5f, 90.25f, 170.5f, 150.75f, art.atlas.White(), {0.9f, 0.1f, 0.1f, 0.5f});
            b.Solid(110.25f, 100.5f, 180.75f, 160.5f, art.atlas.White(), {0.1f, 0.1f, 0.9f, 0.5f});
            b.RoundedOverShadow(96, 70, 200, 140, 14, 2, {0.9f, 0.9f, 0.9f, 0.7f}, {0.6f, 0.6f, 0.6f, 0.7f}, 6, 8,
                                {0, 0, 0, 0.5f});
            b.Solid(70, 70, 90, 90, art.atlas.White(), top);
        };
    };
    Play({{"first frame", 320, 256, with({1, 1, 1, 0.5f}), -1},
          {"the top fill changes colour", 320, 256, with({0.2f, 1, 0.2f, 0.6f}), 1},
          {"and again", 320, 256, with({0.2f, 0.2f, 0.2f, 0.3f}), 1}});
}

TEST_F(DesktopHudLayerTest, ATurnedQuadOverAChangedTileIsRedrawnWholeWithEveryTileItTouches) {
    // A translucent square turned 30 degrees about (160, 128): its box spans x 105..215 and y 73..183,
    // tiles 1..3 across and 1..2 up, six tiles.
    auto with = [](Color under, Color far) {
        return [under, far](HudBatch& b, const Art& art) {
            Panel(b, art, 320, 256);
            b.Solid(140, 80, 150, 90, art.atlas.White(), under);
            b.Solid(10, 200, 20, 210, art.atlas.White(), far);
            const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
            b.SetTurn(c, s, -s, c, 160 - (c * 160 - s * 128), 128 - (s * 160 + c * 128));
            b.Solid(120, 88, 200, 168, art.atlas.White(), {0.8f, 0.4f, 0.9f, 0.6f});
            b.SetTurn(1, 0, 0, 1, 0, 0);
        };
    };
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    Play({{"first frame", 320, 256, with(red, red), -1},
          {"a fill under the turned square changes", 320, 256, with(blue, red), 6},
          {"a fill away from it changes", 320, 256, with(blue, blue), 1}});
}

TEST_F(DesktopHudLayerTest, ANewSizeOrNewAtlasTexelsRedrawItAll) {
    auto panel = [](int w, int h) { return [w, h](HudBatch& b, const Art& art) { Panel(b, art, w, h); }; };
    Play({{"first frame", 320, 256, panel(320, 256), -1},
          {"taller than wide", 256, 320, panel(256, 320), -1},
          {"the same", 256, 320, panel(256, 320), 0},
          {"the atlas gained texels", 256, 320, panel(256, 320), -1, true}});
}
}  // namespace
#endif
