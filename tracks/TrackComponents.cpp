// Content readers for the track and horse components.
#include "tracks/TrackComponents.h"

#include "platform/SceneLoader.h"
#include "tracks/Bonus_Coin.h"
#include "tracks/MapManagment.h"
#include "tracks/PrefabsManager.h"

void RegisterTrackComponents() {
    SceneLoader::RegisterType("PrefabsManager", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* p = o.AddComponent<PrefabsManager>();
        loader.Ref(f, "Hores", p->Hores);
        loader.Ref(f, "Big_Hores", p->Big_Hores);
        loader.Ref(f, "Black_Hores", p->Black_Hores);
        loader.Ref(f, "Fast_Hores", p->Fast_Hores);
        loader.Ref(f, "Bonus_Coin", p->Bonus_Coin);
        loader.Ref(f, "CoinsBlast", p->CoinsBlast);
    });
    SceneLoader::RegisterType("Bonus_Coin", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<Bonus_Coin>(); });
    SceneLoader::RegisterType("MapManagment", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* m = o.AddComponent<MapManagment>();
        loader.Ref(f, "SpawnPos", m->SpawnPos);
        loader.RefList(f, "Targets", m->Targets);
        loader.Ref(f, "Camera", m->Camera);
        const Fields d = f.Sub("mapData");
        MapData& md = m->mapData;
        md.MapName = d.String("MapName");
        md.UnlockAfterLevel = d.Int("UnlockAfterLevel");
        md.UnlockPrice_ = d.Int64("UnlockPrice_");
        md.StartingHoresEarning = d.Int("StartingHoresEarning");
        md.HoresEarningUpdateValue = d.Int("HoresEarningUpdateValue");
        md.StartingLevelUpdateValue = d.Int("StartingLevelUpdateValue");
        md.LevelUpdateIncreseValue_updateValue = d.Int("LevelUpdateIncreseValue_updateValue");
        md.Starting_After_Level_Increse_LevelUpdateIncreseValue = d.Int("Starting_After_Level_Increse_LevelUpdateIncreseValue");
        md.Starting_LevelValueIncreseValue = d.Int("Starting_LevelValueIncreseValue");
        md.Bind();
        for (const Fields& mh : d.List("MagaHoresList")) {
            MagaHores h;
            h.Name = mh.String("Name");
            h.MegaHores_ic = mh.String("MegaHores_ic", "");
            h.UnloackValue = mh.Int("UnloackValue");
            h.GiftCoins = mh.Int("GiftCoins");
            h.mapManagment = m;
            h.Bind(o.name);
            md.MagaHoresList.push_back(std::move(h));
        }
        for (size_t i = 0; i < md.MagaHoresList.size(); ++i) {
            const auto list = d.List("MagaHoresList");
            loader.Ref(list[i], "Horse_pb", md.MagaHoresList[i].Horse_pb);
        }
        const std::string where = f.Where();
        loader.Defer([m, where] {
            if (m->Targets.empty()) throw ContentError(where + ".Targets: expected at least one waypoint");
            if (!m->SpawnPos) throw ContentError(where + ".SpawnPos: expected the spawn point");
        });
    });
}
