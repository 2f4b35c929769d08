// The loading screen: the version label, the bar over the background load, and the switch to the
// game scene when the load is done.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "platform/Device.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "ui/LoadingScene.h"

namespace {
// Checks the loading screen in two ways: by handing progress values straight to ShowProgress, and
// by running whole frames over a real background load. Both tests build the same small screen
// through MakeLoadingScreen and read it back through the pointers in LoadingParts. Those objects
// belong to the scene, so the pointers are good only until the scene switch removes the screen.
// The second test holds the worker on a promise to see the halfway state, then lets it finish and
// checks the switch.
struct LoadingParts {
    LoadingScene* screen;
    Slider* bar;
    Text* text;
    Text* version;
};

LoadingParts MakeLoadingScreen(Scene& scene) {
    scene.BeginBuild();
    SceneObject* root = scene.CreateObject("Loading");
    auto* l = root->AddComponent<LoadingScene>();
    l->ProgressBar = scene.CreateObject("ProgressBar", root)->AddComponent<Slider>();
    l->ProgressBar->SetRange(0, 100);
    // 30 is none of the values expected later, so a bar that was never updated fails at once.
    l->ProgressBar->SetValue(30);
    l->ProgressText = scene.CreateObject("ProgressText", root)->AddComponent<Text>();
    l->Ver_txt = scene.CreateObject("Ver_txt", root)->AddComponent<Text>();
    scene.EndBuild();
    return {l, l->ProgressBar, l->ProgressText, l->Ver_txt};
}

TEST(LoadingSceneTest, BarAndTextFollowTheLoadProgressScaledToItsNinetyPercentStop) {
    Scene scene;
    LoadingParts p = MakeLoadingScreen(scene);
    // The bar shows progress / 0.9 * 100, held at 100: 0.45 gives 50, 0.1 gives 11.11111, and both
    // 0.9 and 1.0 give 100.
    const struct {
        float progress;
        float bar;
        const char* text;
    } cases[] = {{0.0f, 0, "0%"}, {0.45f, 50, "50%"}, {0.1f, 11.11111f, "11.11111%"}, {0.9f, 100, "100%"}, {1.0f, 100, "100%"}};
    for (const auto& c : cases) {
        p.screen->ShowProgress(c.progress);
        EXPECT_FLOAT_EQ(p.bar->Value(), c.bar) << c.progress;
        EXPECT_EQ(p.text->text, c.text) << c.progress;
    }
}

TEST(LoadingSceneTest, StartShowsTheVersionAndSwitchesToTheGameWhenItsContentIsReady) {
    auto device = std::make_shared<RecordingDevice>();
    Device::SetBackend(device);
    std::promise<void> reported, release;
    // Shared, because the lambda below captures it by value and a plain future would make that
    // lambda impossible to copy.
    std::shared_future<void> released = release.get_future().share();
    bool built = false;
    Scene scene;
    // The game scene's preparation runs on the worker; the test holds it halfway.
    scene.RegisterScene(1, {[&reported, released](const std::function<void(float)>& progress) -> std::shared_ptr<void> {
                                progress(0.5f);
                                // Signalled after the progress call, so the frame that follows the
                                // test's wait finds 0.5 already reported.
                                reported.set_value();
                                released.wait();
                                return std::make_shared<int>(1);
                            },
                            [&built](Scene& sc, std::shared_ptr<void> prepared) {
                                built = prepared && *std::static_pointer_cast<int>(prepared) == 1;
                                sc.CreateObject("GameRoot");
                            }});
    LoadingParts p = MakeLoadingScreen(scene);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(p.version->text, "Ver. " + Device::Version());
    EXPECT_TRUE(device->keepAwake);

    reported.get_future().wait();
    scene.Frame(1.0f / 60);
    EXPECT_EQ(p.bar->Value(), 50.0f);
    EXPECT_EQ(p.text->text, "50%");
    EXPECT_EQ(scene.ActiveSceneIndex(), -1);

    // Has to come before the waiting frame: the worker is blocked on this promise, and the frame
    // would wait for it forever.
    release.set_value();
    scene.SetDeterministicLoads(true);  // the next frame waits for the worker
    scene.Frame(1.0f / 60);
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
    EXPECT_TRUE(built);
    EXPECT_NE(scene.FindAny("GameRoot"), nullptr);
    EXPECT_EQ(scene.FindAny("Loading"), nullptr);
    Device::SetBackend(nullptr);
}
}  // namespace
