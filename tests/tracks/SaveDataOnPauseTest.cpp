// The horse-list snapshot: vector text rounding, reading both forms, numbering that skips
// temporary horses.
#include <gtest/gtest.h>

#include "TrackTestScene.h"
#include "platform/Log.h"
#include "tracks/SaveDataOnPause.h"

namespace {
// Checks the text form of a saved horse and the numbering of the entries. VectorText rounds on
// writing and the two readers turn text back into vectors, so a position read back is the rounded
// one. The later tests save a live horse list into the store and read it back by count and map
// name. This first test covers the rounding: -0.04 loses its minus sign and becomes 0.0, and
// 359.99 becomes 360.0 without wrapping to 0.
TEST(SaveDataOnPauseText, OneDecimalRoundedHalfAwayFromZero) {
    const std::pair<Vector3, const char*> cases[] = {
        {{12.34f, 0, -4.56f}, "(12.3, 0.0, -4.6)"},
        {{2.25f, -2.25f, 0.75f}, "(2.3, -2.3, 0.8)"},    // exact halves
        {{0.05f, -0.05f, -0.04f}, "(0.1, -0.1, 0.0)"},   // 0.05f lies just above a half
        {{1234567.0f, -0.95f, 359.99f}, "(1234567.0, -0.9, 360.0)"},  // -0.95f lies just inside
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(SaveDataOnPause::VectorText(v), text);
}

TEST(SaveDataOnPauseText, ReadsWithOrWithoutParenthesesAndRefusesOtherText) {
    // Blanks, a leading plus and exponents are accepted. "nan" is refused although it is a
    // floating-point word, so no such value can reach a horse's position.
    const std::pair<const char*, std::optional<Vector3>> cases[] = {
        {"(1.0, 2.0, 3.0)", Vector3{1, 2, 3}},
        {"1.0, 2.0, 3.0", Vector3{1, 2, 3}},
        {"( -1.5 ,+2,3e1)", Vector3{-1.5f, 2, 30}},
        {"(1, 2, 3, 4)", Vector3{1, 2, 3}},  // the first three pieces
        {"(1,5, 2,0, 3,0)", Vector3{1, 5, 2}},  // a decimal comma splits the pieces, it is no separator
        {"", std::nullopt},
        {"(1.0, 2.0)", std::nullopt},
        {"(1.0, two, 3.0)", std::nullopt},
        {"(1.0, 2.0, nan)", std::nullopt},
        {"(1.0, --2.0, 3.0)", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SaveDataOnPause::TryStringToVector3(text), expected);
    }
    // This variant answers unreadable text with the zero vector, which looks the same as a saved
    // zero. Only the Try form lets a caller tell them apart.
    EXPECT_EQ(SaveDataOnPause::StringToVector3("nonsense"), Vector3{});
}

using SaveDataOnPauseTest = TrackTestScene;

// The list holds a permanent, a temporary and a permanent horse, so the horse at list index 2 is
// saved as entry 1 and no entry 2 exists. Reading back by the permanent count therefore finds no
// gaps.
TEST_F(SaveDataOnPauseTest, PermanentHorsesAreNumberedInListOrderTemporaryOnesSkipped) {
    Run(kFrame);
    track->GanaretTempHores();
    track->GanaretHores();
    Run(kFrame);
    ASSERT_EQ(Horses().size(), 3u);
    // Placed after the last frame, so the horse cannot run on before it is saved.
    Horses()[2]->Object()->SetPosition({12.34f, 0, -4.56f});
    Horses()[2]->poscounter = 2;
    Log::Capture log;
    SaveDataOnPause::SaveHoresList(Horses(), "Meadow");
    EXPECT_EQ(store.GetString("MeadowHorse_1position"), "(12.3, 0.0, -4.6)");
    EXPECT_EQ(store.GetInt("MeadowHorse_1TargetIndex"), 2);
    EXPECT_EQ(store.GetString("MeadowHorse_1Tag"), "Hores");
    EXPECT_FALSE(store.HasKey("MeadowHorse_2position"));
    EXPECT_TRUE(log.Contains("Save Hores List!"));

    const auto back = SaveDataOnPause::GetHoresList(2, "Meadow");
    ASSERT_EQ(back.size(), 2u);
    // 12.34 comes back as 12.3: a save and restore can shift a horse by up to about 0.05 on each
    // axis.
    EXPECT_EQ(back[1].pos, (Vector3{12.3f, 0, -4.6f}));
    EXPECT_TRUE(back[1].UnreadableKey.empty());
    EXPECT_TRUE(SaveDataOnPause::GetHoresList(0, "Meadow").empty());
}

TEST_F(SaveDataOnPauseTest, AnEmptyListLeavesThePreviousSnapshot) {
    store.SetString("MeadowHorse_0position", "(1.0, 0.0, 1.0)");
    SaveDataOnPause::SaveHoresList({}, "Meadow");
    EXPECT_EQ(store.GetString("MeadowHorse_0position"), "(1.0, 0.0, 1.0)");
}
}  // namespace
