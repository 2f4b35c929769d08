// The shipped interface laid out for windows of every shape the game meets (phone portrait at two
// densities, landscape desktop at two): nothing leaves the canvas, the heads-up elements do not
// cover one another, labels are not taller than their boxes, and every panel fits.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ShippedUiScene.h"
#include "platform/Model.h"
#include "platform/Ui.h"
#include "platform/sdl/CanvasFitter.h"

namespace {
struct WindowSize {
    int width, height;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

bool Overlap(const UiRect& a, const UiRect& b) {
    const float e = 0.5f;  // touching edges are fine
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}
bool Under(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}
bool InPanel(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->GetComponent<Panel>()) return true;
    return false;
}

class WindowShapeLayoutTest : public testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        CanvasFitter fitter;
        fitter.Fit(scene_, GetParam().width, GetParam().height);
        canvas_ = scene_.FindAny("Canvas");
        size_ = canvas_->GetComponent<Canvas>()->referenceSize;
    }
    void Show(const std::string& name) { scene_.FindAny(name)->SetActive(true); }
    bool InsideCanvas(const UiRect& r) const {
        return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= size_.x + 0.5f && r.y + r.h <= size_.y + 0.5f;
    }
    // Every element shown now, depth first.
    std::vector<SceneObject*> Shown() const {
        std::vector<SceneObject*> out, stack{canvas_};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->ActiveInHierarchy()) continue;
            out.push_back(o);
            for (auto& c : o->Children()) stack.push_back(c.get());
        }
        return out;
    }

    ShippedUiScene shipped_;
    Scene& scene_ = shipped_.scene;
    SceneObject* canvas_ = nullptr;
    Vector2 size_;
};
}  // namespace

TEST_P(WindowShapeLayoutTest, TheHeadsUpDisplayFitsWithoutOverlapOrClipping) {
    // What can be on screen together during play: the bars, the side buttons, the track row and
    // the three boost offers.
    for (const char* offer : {"BootTime", "Plus2Hores", "TwoXExperience"}) Show(offer);
    EXPECT_GE(size_.x, 540 - 0.5f);
    EXPECT_GE(size_.y, 960 - 0.5f);
    EXPECT_NEAR(size_.x / size_.y, static_cast<float>(GetParam().width) / GetParam().height, 0.01f);

    // The pieces that must not cover one another: the controls and the visible pieces of the bars.
    std::vector<std::pair<SceneObject*, UiRect>> pieces;
    for (SceneObject* o : Shown()) {
        if (InPanel(o) || o->name == "Hand" || Under(o, scene_.FindAny("Hand"))) continue;
        const UiRect r = Canvas::RectOf(*o);
        EXPECT_TRUE(InsideCanvas(r)) << o->Path() << " at " << r.x << "," << r.y << " size " << r.w << "x" << r.h;
        if (const Text* t = o->GetComponent<Text>()) {
            EXPECT_LE(t->fontSize, r.h + 2) << o->Path() << " is cut";
        }
        const SceneObject* p = o->Parent();
        const bool barPiece = p && (p->name == "TopBar" || p->name == "BottomBar" || p->name == "MapList");
        const bool control = p && p->name == "UiManager" && o->GetComponent<Button>();
        if (barPiece || control) pieces.emplace_back(o, r);
    }
    ASSERT_GT(pieces.size(), 20u);
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(pieces[i].second, pieces[j].second))
                << pieces[i].first->Path() << " overlaps " << pieces[j].first->Path();

    // The bars span the whole width of the window, their contents reach both ends (the gift box
    // and the level-up button sit at the right edge), and the track row stays centred.
    for (const char* bar : {"TopBar", "BottomBar", "MapList"}) {
        EXPECT_NEAR(Canvas::RectOf(*scene_.FindAny(bar)).w, size_.x, 0.5f) << bar;
        float lo = 1e9f, hi = -1e9f;
        for (auto& [o, r] : pieces)
            if (o->Parent()->name == bar) lo = std::min(lo, r.x), hi = std::max(hi, r.x + r.w);
        if (std::string(bar) == "MapList") {
            EXPECT_NEAR((lo + hi) / 2, size_.x / 2, 6.0f) << bar;
        } else {
            EXPECT_LT(lo, 30.0f) << bar;
            EXPECT_GT(hi, size_.x - 30.0f) << bar;
        }
    }
}

TEST_P(WindowShapeLayoutTest, EveryPanelIsCentredAndFitsTheWindow) {
    int panels = 0;
    std::vector<SceneObject*> all, stack{canvas_};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (auto& c : o->Children()) stack.push_back(c.get());
    }
    for (SceneObject* o : all) {
        if (!o->GetComponent<Panel>() || InPanel(o->Parent())) continue;
        ++panels;
        const UiRect r = Canvas::RectOf(*o);
        EXPECT_TRUE(InsideCanvas(r)) << o->Path();
        EXPECT_NEAR(r.x + r.w / 2, size_.x / 2, 1.0f) << o->Path();
        // What a panel holds stays inside it.
        o->SetActive(true);
        for (SceneObject* inner : Shown())
            if (Under(inner, o) && inner != o) {
                const UiRect ir = Canvas::RectOf(*inner);
                EXPECT_TRUE(InsideCanvas(ir)) << inner->Path();
            }
        o->SetActive(false);
    }
    EXPECT_GT(panels, 15);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapeLayoutTest,
                         testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1280, 720},
                                         WindowSize{1920, 1080}),
                         [](const testing::TestParamInfo<WindowSize>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });
#endif
