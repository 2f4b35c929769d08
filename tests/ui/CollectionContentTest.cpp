// The collection's content as shipped: a speed-bonus and a mega-horse card per track in track order,
// a row per mega horse, enough mega horses for the part scan, and a picture for every mega horse
// and every track.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;
// Compares the parsed scene files with each other, without building a scene. The fixture follows
// the manager's AllMapList in game.json, finds each named object in tracks.json and keeps its
// mega-horse list, so an index into megas is also the card position and the number in a track
// picture's file name. Both tests then check the collection and the sprites folder against that
// list.
const fs::path kContent = fs::path(FURLONG_SOURCE_DIR) / "content";

json Read(const std::string& file) {
    std::ifstream in(kContent / file);
    return json::parse(in);
}

// Depth first: an object is tested before its children, so the first match in document order wins.
// The result points into the passed json, which must stay alive while it is used.
const json* Find(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const json* f = Find(o["children"], name)) return f;
    }
    return nullptr;
}

const json* Component(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

class CollectionContentTest : public testing::Test {
protected:
    CollectionContentTest() {
        const json game = Read("game.json"), tracks = Read("tracks.json");
        const json* gm = Component(*Find(game["objects"], "GameManager"), "GameManager");
        for (const json& name : (*gm)["AllMapList"]) {
            const json* track = Find(tracks["objects"], name.get<std::string>());
            // EXPECT is used because a fatal ASSERT cannot be used in a constructor; the null
            // check below keeps the walk going.
            EXPECT_NE(track, nullptr) << name;
            if (track) megas.push_back((*Component(*track, "MapManagment"))["mapData"]["MagaHoresList"]);
        }
    }
    std::vector<json> megas;  // each track's mega horses, in track order
    json collection = Read("collection.json");
};

TEST_F(CollectionContentTest, EveryTrackHasItsCardsInTrackOrderWithARowPerMegaHorse) {
    ASSERT_FALSE(megas.empty());
    const json* achievements = Find(collection["objects"], "AchivementParent");
    const json* horses = Find(collection["objects"], "MegaHoresParent");
    // Fatal checks from here on, since the loop dereferences both pointers and indexes their
    // children by track.
    ASSERT_TRUE(achievements && horses);
    ASSERT_EQ((*achievements)["children"].size(), megas.size());
    ASSERT_EQ((*horses)["children"].size(), megas.size());
    for (size_t i = 0; i < megas.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        EXPECT_NE(Component((*achievements)["children"][i], "AchivemantBox"), nullptr);
        const json* card = Component((*horses)["children"][i], "MegaHorseBox");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ((*card)["Hores"].size(), megas[i].size());
        // The part scan visits slots 0 to N - 1 of every owned track.
        EXPECT_GE(megas[i].size(), megas.size());
    }
}

TEST_F(CollectionContentTest, EveryMegaHorseAndEveryTrackHasAPictureAndEveryMegaHorseItsOwnName) {
    // Both sets live outside the track loop, so a name or picture repeated on another track also
    // fails: insert reports false for a duplicate.
    std::set<std::string> names, pictures;
    for (size_t i = 0; i < megas.size(); ++i) {
        EXPECT_TRUE(fs::is_regular_file(kContent / "sprites" / ("track_" + std::to_string(i) + ".png"))) << i;
        for (const json& m : megas[i]) {
            const std::string name = m["Name"], picture = m["MegaHores_ic"];
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_TRUE(pictures.insert(picture).second) << picture;
            EXPECT_TRUE(fs::is_regular_file(kContent / "sprites" / (picture + ".png"))) << picture;
            // At least one part must be needed, while a gift of 0 coins is allowed.
            EXPECT_GT(m["UnloackValue"].get<int>(), 0) << name;
            EXPECT_GE(m["GiftCoins"].get<int>(), 0) << name;
        }
    }
}
}  // namespace
