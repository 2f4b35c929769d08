// The interface content as shipped (ui.json with the welcome-back, perk and collection panels under
// the main screen), built over a game state of six tracks as the game content has, with an in-memory
// store.
#pragma once
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/MapManagment.h"

// Gives a test the shipped main screen over a small game state made in code. The constructor makes
// its own store and scene the global ones, creates the manager and tracks, and then builds the
// JSON files. The destructor undoes this in reverse. Because the globals point into the object, it
// can't be copied and two must not live at once.
class ShippedUiScene {
public:
    static std::filesystem::path Content() { return std::filesystem::path(FURLONG_SOURCE_DIR) / "content"; }

    ShippedUiScene() {
        RegisterGameTypes();
        SetContentFolder(Content());
        PrefStore::SetMain(&store);
        Scene::SetMain(&scene);
        scene.BeginBuild();
        auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->MapTargetLevelList = {10, 25};
        for (int i = 0; i < 6; ++i) {
            SceneObject* t = scene.CreateObject("Track_" + std::to_string(i));
            t->SetActive(i == 0);
            auto* m = t->AddComponent<MapManagment>();
            m->mapData.MapName = "Track " + std::to_string(i);
            // Track 2, for example, opens after level 5 and costs 2000.
            m->mapData.UnlockAfterLevel = 1 + 2 * i;
            m->mapData.UnlockPrice_ = 1000 * i;
            m->mapData.Bind();
            gm->AllMapList.push_back(m);
        }
        gm->CurrantMap = gm->AllMapList[0];
        SceneLoader loader(scene);
        // Goes first, since the other three files are built under the Canvas/UiManager object it
        // creates.
        loader.Build(ReadContentJson("ui.json"), "ui.json");
        for (const char* file : {"welcome.json", "perks.json", "collection.json"})
            loader.Build(ReadContentJson(file), file, loader.Resolve("Canvas/UiManager", file));
        loader.Finish();
        scene.EndBuild();
    }
    ~ShippedUiScene() {
        // Cleared while the main scene and store are still set, so objects being removed can still
        // reach them.
        scene.Clear();
        Scene::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
        SetContentFolder({});
    }
    ShippedUiScene(const ShippedUiScene&) = delete;
    ShippedUiScene& operator=(const ShippedUiScene&) = delete;

    PrefStore store;
    Scene scene;
};
