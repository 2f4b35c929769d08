// Content readers for the track and horse components.
#include "tracks/TrackComponents.h"

#include "platform/SceneLoader.h"
#include "tracks/AnimationEvent.h"
#include "tracks/Bonus_Coin.h"
#include "tracks/CameraManagment.h"
#include "tracks/CameraMoving.h"
#include "tracks/Coins_Potli_Managment.h"
#include "tracks/FinishPoint.h"
#include "tracks/Foot.h"
#include "tracks/HoresController.h"
#include "tracks/MapManagment.h"
#include "tracks/PrefabsManager.h"
#include "tracks/Rotate.h"
#include "tracks/Rotation.h"
#include "tracks/ScrollBackGround.h"
#include "tracks/Track.h"

namespace {
// A horse template must carry the horse and, for the registry's kinds, the kind's tag.
void CheckHorseTemplate(const SceneObject* tmpl, const std::string& where, const char* tag) {
    // An unset template passes, which lets a PrefabsManager slot stay empty. A caller that needs
    // the template must test for null itself, as the MapManagment reader does.
    if (!tmpl) return;
    if (!tmpl->GetComponent<HoresController>())
        throw ContentError(where + ": expected a horse template with a HoresController, got \"" + tmpl->Path() + "\"");
    // A null tag skips this test, so any tag is accepted; the mega horses are checked that way.
    if (tag && tmpl->tag != tag)
        throw ContentError(where + ": expected a template tagged \"" + tag + "\", got \"" + tmpl->tag + "\"");
}
}  // namespace

// Pairs each content type name with a reader that adds the component and fills its fields. Plain
// values are checked at once with Fail. Checks that look through a reference wait in Defer and
// read it from the component there, so a new check of a referenced object belongs in Defer too.
void RegisterTrackComponents() {
    SceneLoader::RegisterType("PrefabsManager", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* p = o.AddComponent<PrefabsManager>();
        loader.Ref(f, "Hores", p->Hores);
        loader.Ref(f, "Big_Hores", p->Big_Hores);
        loader.Ref(f, "Black_Hores", p->Black_Hores);
        loader.Ref(f, "Fast_Hores", p->Fast_Hores);
        loader.Ref(f, "Bonus_Coin", p->Bonus_Coin);
        loader.Ref(f, "CoinsBlast", p->CoinsBlast);
        // The location is copied as text because the deferred check runs after this reader has
        // returned and must not hold on to f.
        const std::string where = f.Where();
        loader.Defer([p, where] {
            // The expected tags are not the slot names: Big_Hores must hold a template tagged
            // "Big_horse", while Hores expects "Hores" itself.
            CheckHorseTemplate(p->Hores, where + ".Hores", "Hores");
            CheckHorseTemplate(p->Big_Hores, where + ".Big_Hores", "Big_horse");
            CheckHorseTemplate(p->Black_Hores, where + ".Black_Hores", "Black_horse");
            CheckHorseTemplate(p->Fast_Hores, where + ".Fast_Hores", "Fast_horse");
        });
    });
    SceneLoader::RegisterType("HoresController", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* h = o.AddComponent<HoresController>();
        h->TargetRadios = f.Float("TargetRadios");
        h->RandomTargetRadios = f.Float("RandomTargetRadios");
        h->IsFastHores = f.Bool("IsFastHores", false);
        // The component's own value is the fallback, so content that leaves out a turn speed keeps
        // the class default.
        h->m_MovingTurnSpeed = f.Float("m_MovingTurnSpeed", h->m_MovingTurnSpeed);
        h->m_StationaryTurnSpeed = f.Float("m_StationaryTurnSpeed", h->m_StationaryTurnSpeed);
        // An arrival radius of 0 is refused, while a scatter of 0 is valid just below.
        if (h->TargetRadios <= 0) f.Fail("TargetRadios", "an arrival radius above 0");
        if (h->RandomTargetRadios < 0) f.Fail("RandomTargetRadios", "a scatter of 0 or more");
    });
    SceneLoader::RegisterType("FinishPoint", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* p = o.AddComponent<FinishPoint>();
        loader.Ref(f, "mapManagment", p->mapManagment);
        loader.Ref(f, "Ps_right", p->Ps_right);
        loader.Ref(f, "Ps_Left", p->Ps_Left);
        // This asks whether the content has the field, not whether the pointer is set, so it can
        // run before the reference is looked at.
        if (!f.Has("mapManagment")) f.Fail("mapManagment", "the track whose earning the line pays");
    });
    SceneLoader::RegisterType("Coins_Potli_Managment", [](SceneObject& o, const Fields& f, SceneLoader&) {
        o.AddComponent<Coins_Potli_Managment>()->IsWhiteEgaleCoinsBag = f.Bool("IsWhiteEgaleCoinsBag", false);
    });
    SceneLoader::RegisterType("Bonus_Coin", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<Bonus_Coin>(); });
    SceneLoader::RegisterType("Foot", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<Foot>(); });
    SceneLoader::RegisterType("Track", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* t = o.AddComponent<Track>();
        loader.Ref(f, "mapManagment", t->mapManagment);
        // Track::OnTap returns before waking any horse when mapManagment is null, so a track
        // without the field is refused at load.
        if (!f.Has("mapManagment")) f.Fail("mapManagment", "the track whose horses a tap wakes");
    });
    SceneLoader::RegisterType("CameraManagment", [](SceneObject& o, const Fields&, SceneLoader& loader) {
        o.AddComponent<CameraManagment>();
        SceneObject* rig = &o;
        // Counting is deferred so that it does not depend on the children being attached while the
        // rig itself is read. Extra children pass; only fewer than kViews fail.
        loader.Defer([rig] {
            if (rig->ChildCount() < CameraManagment::kViews)
                throw ContentError(rig->Path() + ": a camera rig needs five views as its first children");
        });
    });
    SceneLoader::RegisterType("CameraMoving", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* c = o.AddComponent<CameraMoving>();
        // Each field here has a fallback, so a CameraMoving with no fields at all is valid
        // content, with both switches off.
        c->Offset = f.Vec3("Offset", {});
        c->temp = f.Float("temp", 0.0f);
        c->MoveWithObject = f.Bool("MoveWithObject", false);
        c->OnliyRotation = f.Bool("OnliyRotation", false);
    });
    SceneLoader::RegisterType("Rotate", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<Rotate>(); });
    SceneLoader::RegisterType("Rotation", [](SceneObject& o, const Fields& f, SceneLoader&) {
        // Without Diraction the fallback is {}, so the object gets a turn of zero degrees.
        o.AddComponent<Rotation>()->Diraction = f.Vec3("Diraction", {});
    });
    SceneLoader::RegisterType("ScrollBackGround", [](SceneObject& o, const Fields& f, SceneLoader&) {
        auto* s = o.AddComponent<ScrollBackGround>();
        s->Speed = f.Float("Speed", 0.0f);
        // Offset alone drives the scrolling in FixedUpdate; Speed is stored but does not scale it.
        s->Offset = f.Vec2("Offset", {});
    });
    SceneLoader::RegisterType("AnimationEvent", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<AnimationEvent>(); });
    SceneLoader::RegisterType("MapManagment", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* m = o.AddComponent<MapManagment>();
        loader.Ref(f, "SpawnPos", m->SpawnPos);
        loader.RefList(f, "Targets", m->Targets);
        loader.Ref(f, "Camera", m->Camera);
        const Fields d = f.Sub("mapData");
        // A reference, not a copy: the values below must land in the component's own mapData.
        MapData& md = m->mapData;
        md.MapName = d.String("MapName");
        // SaveDataOnPause::Key puts the map name first, so tracks without a name would share the
        // same horse keys. Two tracks with equal names would share them too, and that is not
        // tested here.
        if (md.MapName.empty()) d.Fail("MapName", "a track name (the prefix of its saved keys)");
        md.UnlockAfterLevel = d.Int("UnlockAfterLevel");
        md.UnlockPrice_ = d.Int64("UnlockPrice_");
        md.StartingHoresEarning = d.Int("StartingHoresEarning");
        md.HoresEarningUpdateValue = d.Int("HoresEarningUpdateValue");
        md.StartingLevelUpdateValue = d.Int("StartingLevelUpdateValue");
        md.LevelUpdateIncreseValue_updateValue = d.Int("LevelUpdateIncreseValue_updateValue");
        md.Starting_After_Level_Increse_LevelUpdateIncreseValue = d.Int("Starting_After_Level_Increse_LevelUpdateIncreseValue");
        md.Starting_LevelValueIncreseValue = d.Int("Starting_LevelValueIncreseValue");
        // Bind comes after the name and the starting values have been read; keep it below them.
        md.Bind();
        const std::vector<Fields> megas = d.List("MagaHoresList");
        // The list gets its full size before the loop because Ref is handed fields inside its
        // elements. Growing it later could move the elements and leave those references dangling.
        md.MagaHoresList.resize(megas.size());
        for (size_t i = 0; i < megas.size(); ++i) {
            MagaHores& h = md.MagaHoresList[i];
            h.Name = megas[i].String("Name");
            h.MegaHores_ic = megas[i].String("MegaHores_ic", "");
            h.UnloackValue = megas[i].Int("UnloackValue");
            h.GiftCoins = megas[i].Int("GiftCoins");
            h.mapManagment = m;
            // Bind is given the scene object's name here, not MapName, so renaming the object is
            // not the same as renaming the track.
            h.Bind(o.name);
            loader.Ref(megas[i], "Horse_pb", h.Horse_pb);
        }
        const std::string where = f.Where();
        // These checks read Targets, SpawnPos and the templates through m, so they see what the
        // references hold when the deferred step runs.
        loader.Defer([m, where] {
            if (m->Targets.empty()) throw ContentError(where + ".Targets: expected at least one waypoint");
            if (!m->SpawnPos) throw ContentError(where + ".SpawnPos: expected the spawn point");
            const auto& megaList = m->mapData.MagaHoresList;
            for (size_t i = 0; i < megaList.size(); ++i) {
                // The index goes into the message so the faulty entry can be found: the second
                // mega horse is reported at ".mapData.MagaHoresList[1].Horse_pb".
                const std::string at = where + ".mapData.MagaHoresList[" + std::to_string(i) + "].Horse_pb";
                // Null must be tested before the next call, because CheckHorseTemplate accepts a
                // null template silently.
                if (!megaList[i].Horse_pb) throw ContentError(at + ": expected the mega horse's template");
                // No tag is demanded of a mega horse; its template only has to carry a
                // HoresController.
                CheckHorseTemplate(megaList[i].Horse_pb, at, nullptr);
            }
        });
    });
}
