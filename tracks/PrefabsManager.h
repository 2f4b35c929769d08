// The registry of templates from which horses and bonus coins are spawned.
#pragma once
#include <string>

#include "platform/Component.h"

class PrefabsManager : public ComponentOf<PrefabsManager> {
public:
    static inline PrefabsManager* inst = nullptr;
    SceneObject* Hores = nullptr;
    SceneObject* Big_Hores = nullptr;
    SceneObject* Black_Hores = nullptr;
    SceneObject* Fast_Hores = nullptr;
    SceneObject* Bonus_Coin = nullptr;
    SceneObject* CoinsBlast = nullptr;

    // The horse template of a tag ("Hores", "Big_horse", "Fast_horse", "Black_horse"); null for others.
    SceneObject* TemplateForTag(const std::string& tag) const;

    void Awake() override { inst = this; }
    void OnDestroy() override {
        if (inst == this) inst = nullptr;
    }
};
