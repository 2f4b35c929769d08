// Template lookup by horse tag.
#include "tracks/PrefabsManager.h"

// Matches the tag exactly, case included; null means an unknown tag or a template left unset.
SceneObject* PrefabsManager::TemplateForTag(const std::string& tag) const {
    if (tag == "Hores") return Hores;
    if (tag == "Big_horse") return Big_Hores;
    if (tag == "Fast_horse") return Fast_Hores;
    if (tag == "Black_horse") return Black_Hores;
    return nullptr;
}
