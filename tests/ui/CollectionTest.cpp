// The collection: the gift-box page's two faces, which mega horse a box's part goes to, the part
// redeemed for coins when every one is full, the cards' rows, the claim paid once, and bad stored
// parts and boxes.
#include <gtest/gtest.h>

#include "ErrorLine.h"
#include "CollectionTestScene.h"
#include "platform/Log.h"

namespace {
// Drives the collection through the same calls its buttons make and checks the mega-horse data,
// the panels' widgets and the coin and box counters together. A test sets parts or counters first,
// then opens the page or runs a frame, then reads the result. Opening a box leads to the part
// panel, the coin reward or the video request, and claiming a full horse leads to the hand-out
// panel, whose get button pays. The counters are static members of GameManager, so each test
// assigns those it depends on.
class CollectionTest : public testing::Test {
protected:
    // Opens one box from the page, as its button does.
    void OpenBox() {
        // The page is activated first because handing out a part closes it, and the loop below
        // opens many boxes in a row.
        c.giftBox->Object()->SetActive(true);
        c.giftBox->Opan_btn_press();
    }
    bool CaptionShown() const { return c.giftBox->Opan_btn->Object()->Child(0)->ActiveSelf(); }

    // Declared before s, which refers into it, because members are initialised in declaration
    // order.
    CollectionTestScene c;
    UiTestScene& s = c.s;
};

TEST_F(CollectionTest, TheOpenButtonShowsItsCaptionWithBoxesAndTheVideoHintWithout) {
    GameManager::GiftBoxCounter = 1;
    c.OpenCollection();
    EXPECT_TRUE(c.giftBox->Object()->ActiveSelf());  // shown with a box left
    EXPECT_TRUE(CaptionShown());
    EXPECT_EQ(c.giftBox->openButtonImg->sprite, "button_green");
    EXPECT_FALSE(c.giftBox->Price_txt->Object()->ActiveSelf());
    EXPECT_EQ(c.giftBox->Parts_txt->text, "Parts: +1");
    EXPECT_EQ(c.giftBox->msg_txt->text, GiftBox_pnl::kMessage);

    GameManager::GiftBoxCounter = 0;
    c.giftBox->OnRefresh();
    EXPECT_FALSE(CaptionShown());
    EXPECT_EQ(c.giftBox->openButtonImg->sprite, "button_video");
    EXPECT_TRUE(c.giftBox->Price_txt->Object()->ActiveSelf());

    // Closed first so that the next call is a real opening, which decides afresh whether the page
    // is shown.
    c.collection->Object()->SetActive(false);
    c.OpenCollection();
    EXPECT_FALSE(c.giftBox->Object()->ActiveSelf());  // no box: the page stays closed
}

TEST_F(CollectionTest, PartsFillTheLowestSlotsOfTheOwnedTracksEarlierTracksFirst) {
    c.Complete(0, 0);
    // Expected recipients of successive boxes: (track, slot). Track 2 is not owned and never gets one.
    const std::pair<size_t, int> order[] = {{1, 0}, {1, 0}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 1},
                                            {0, 2}, {0, 2}, {0, 2}, {0, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}};
    GameManager::GiftBoxCounter = static_cast<int32_t>(std::size(order));
    for (size_t n = 0; n < std::size(order); ++n) {
        const auto [track, slot] = order[n];
        SCOPED_TRACE("box " + std::to_string(n + 1));
        // Taken before the box is opened, so each step proves a gain of exactly one part for the
        // expected horse.
        const int32_t before = c.Mega(track, slot).CurrantValue;
        OpenBox();
        EXPECT_EQ(c.Mega(track, slot).CurrantValue.Get(), before + 1);
        EXPECT_TRUE(c.partPanel->Object()->ActiveSelf());
        EXPECT_FALSE(c.giftBox->Object()->ActiveSelf());
        EXPECT_EQ(c.partPanel->Hores_ic->sprite, c.Mega(track, slot).MegaHores_ic);
        EXPECT_EQ(c.partPanel->Value_txt->text,
                  std::to_string(before + 1) + "/" + std::to_string(c.Mega(track, slot).UnloackValue));
        EXPECT_EQ(c.partPanel->Value_slider->maxValue, static_cast<float>(c.Mega(track, slot).UnloackValue));
        EXPECT_EQ(c.partPanel->Value_slider->Value(), static_cast<float>(before + 1));
        // Hidden again so that the next round's visibility check proves the panel was shown anew.
        c.partPanel->Object()->SetActive(false);
    }
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 0);
    for (int k = 0; k < CollectionTestScene::kSlots; ++k) EXPECT_EQ(c.Mega(2, k).CurrantValue.Get(), 0);
}

TEST_F(CollectionTest, ABoxOpenedWhenEveryReachableHorseIsCompleteIsRedeemedForTheLevelBonus) {
    for (size_t t = 0; t < 2; ++t)
        for (int k = 0; k < CollectionTestScene::kSlots; ++k) c.Complete(t, k);
    GameManager::LevelNo = 5;  // a bonus of 5 x 1000
    GameManager::TotalCoins = 100;
    GameManager::GiftBoxCounter = 2;
    // Effects are compared with this earlier count, so plays from before the box do not matter.
    const int effects = s.CoinEffectPlays();
    OpenBox();
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 1);
    EXPECT_EQ(GameManager::TotalCoins.Get(), 100 + 5000);
    EXPECT_EQ(s.CoinEffectPlays(), effects + 1);
    EXPECT_TRUE(s.Shown("GetReward_pnl"));
    EXPECT_EQ(s.TextOf("RewardValue_txt"), "5000 Coins");
    EXPECT_FALSE(c.partPanel->Object()->ActiveSelf());
    // Track 2's horses are still empty, yet the box was redeemed: a track that is not owned does
    // not count as reachable.
    for (int k = 0; k < CollectionTestScene::kSlots; ++k) EXPECT_EQ(c.Mega(2, k).CurrantValue.Get(), 0);
}

TEST_F(CollectionTest, WithNoBoxLeftTheOpenButtonAsksForAVideoAndHandsOutNothing) {
    GameManager::GiftBoxCounter = 0;
    Log::Capture log;
    OpenBox();
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 0);
    EXPECT_EQ(c.Mega(0, 0).CurrantValue.Get(), 0);
    EXPECT_FALSE(c.partPanel->Object()->ActiveSelf());
    EXPECT_TRUE(log.Contains("\"GiftBox\"", Log::Level::Error));  // no advert service in this scene
    // The video's reward adds a box before its callback refreshes the page.
    GameManager::GiftBoxCounter = 1;
    c.giftBox->OnRefresh();
    EXPECT_TRUE(CaptionShown());
}

TEST_F(CollectionTest, CardRowsShowPartsThenAnEnabledClaimThenADisabledOne) {
    // One part of the three that slot 1 needs, which gives the "1/3" below; slot 0 is filled to
    // its need of 2.
    c.Mega(0, 1).CurrantValue = 1;
    c.Complete(0, 0);
    c.OpenCollection();
    c.Frame();
    const MegaHorseBox& card = *c.megaCards[0];
    // The scene builder never assigns a card's track, so this shows that the card at index i takes
    // track i by itself.
    EXPECT_EQ(card.mapManagment, s.tracks[0]);
    EXPECT_EQ(c.megaCards[2]->mapManagment, s.tracks[2]);
    // These are references to the card's own rows, so the same names show the claimed state after
    // the second frame.
    const MegaHorseBox::HoresRow& done = card.Hores[0];
    const MegaHorseBox::HoresRow& collecting = card.Hores[1];
    EXPECT_EQ(done.MapName_txt->text, "Horse00");
    EXPECT_EQ(done.Hores_ic->sprite, "mega_Horse00");
    EXPECT_TRUE(done.Claim_btn->Object()->ActiveSelf());
    EXPECT_TRUE(done.Claim_btn->interactable);
    EXPECT_EQ(done.Claim_btn->Object()->GetComponent<Image>()->sprite, "button_green");
    EXPECT_FALSE(done.Value_txt->Object()->ActiveSelf());
    EXPECT_FALSE(collecting.Claim_btn->Object()->ActiveSelf());
    EXPECT_TRUE(collecting.Value_txt->Object()->ActiveSelf());
    EXPECT_EQ(collecting.Value_txt->text, "1/3");

    c.Mega(0, 0).IsClailed = true;
    c.Frame();
    EXPECT_TRUE(done.Claim_btn->Object()->ActiveSelf());
    EXPECT_FALSE(done.Claim_btn->interactable);
    EXPECT_EQ(done.Claim_btn->Object()->GetComponent<Image>()->sprite, "button_grey");
}

TEST_F(CollectionTest, AClaimPaysItsGiftOnceAndPutsTheHorseOnItsTrackAsItsKind) {
    c.Complete(1, 2);
    GameManager::TotalCoins = 50;
    c.OpenCollection();
    c.Frame();
    ASSERT_TRUE(c.megaCards[1]->Hores[2].Claim_btn->Press());
    EXPECT_TRUE(c.unlock->Object()->ActiveSelf());
    EXPECT_EQ(c.unlock->No, 2);
    // Slot 2 on track 1 gives 100 x 3 x 2 = 600 coins, which takes the balance from 50 to 650
    // below.
    EXPECT_EQ(c.unlock->Pricevalue, 600);
    EXPECT_EQ(c.unlock->mapManagment, s.tracks[1]);
    EXPECT_EQ(c.unlock->Pricevalue_txt->text, "600");
    EXPECT_EQ(c.unlock->Horse_ic->sprite, "mega_Horse12");

    c.unlock->Get_btn_press();
    EXPECT_EQ(GameManager::TotalCoins.Get(), 650);
    EXPECT_EQ(s.Map(1).TotalHores.Get(), 2);
    EXPECT_TRUE(c.Mega(1, 2).IsClailed);
    // The total and the list are checked apart: the total reads 2 while the list holds just the
    // horse this claim added.
    ASSERT_EQ(s.Map(1).AllHoresList.size(), 1u);
    // The tag comes from the template at index 2 of kKinds, so it proves the claimed slot chose
    // the kind.
    EXPECT_EQ(s.Map(1).AllHoresList[0]->Object()->tag, "Black_horse");
    EXPECT_FALSE(c.unlock->Object()->ActiveSelf());
    EXPECT_FALSE(c.collection->Object()->ActiveSelf());

    // A second get (a stale panel) spawns and pays nothing.
    Log::Capture log;
    // The panel is shown without a new claim press, so it still refers to slot 2 of track 1, whose
    // claimed flag is now set.
    c.unlock->Object()->SetActive(true);
    c.unlock->Get_btn_press();
    EXPECT_EQ(GameManager::TotalCoins.Get(), 650);
    EXPECT_EQ(s.Map(1).TotalHores.Get(), 2);
    EXPECT_EQ(s.Map(1).AllHoresList.size(), 1u);
    EXPECT_TRUE(log.Contains("already claimed", Log::Level::Error));
}

TEST_F(CollectionTest, StoredPartsAndBoxesOutOfRangeAreClampedAndReported) {
    // The key joins the track object's name, the mega horse's name and the field's name. Writing
    // to the store directly puts in a number that play would not reach.
    s.store.SetInt("Track_0Horse00CurrantValue", 900);  // above its need of 2
    s.store.SetInt("Track_0Horse01CurrantValue", -4);
    GameManager::GiftBoxCounter = -3;
    Log::Capture log;
    c.OpenCollection();
    c.Frame();
    EXPECT_FALSE(c.giftBox->Object()->ActiveSelf());  // -3 boxes: none
    // 900 is shown as the need of 2, so the row counts as full and offers its claim; -4 is shown
    // as 0 of 3.
    EXPECT_EQ(c.megaCards[0]->Hores[0].Value_txt->text, "2/2");
    EXPECT_TRUE(c.megaCards[0]->Hores[0].Claim_btn->Object()->ActiveSelf());
    EXPECT_EQ(c.megaCards[0]->Hores[1].Value_txt->text, "0/3");
    EXPECT_TRUE(ErrorNames(log, "Track_0Horse00CurrantValue", "900"));
    EXPECT_TRUE(ErrorNames(log, "Track_0Horse01CurrantValue", "-4"));
    EXPECT_TRUE(ErrorNames(log, "GiftBoxCounter", "-3"));
    // Opening with -3 boxes asks for a video rather than handing out a part.
    OpenBox();
    // Read from the store itself, so the check sees the raw number rather than a clamped one.
    EXPECT_EQ(s.store.GetInt("GiftBoxCounter"), -3);  // no box was taken
    // The next part goes to the horse whose stored parts were below zero, counted from 0.
    GameManager::GiftBoxCounter = 1;
    OpenBox();
    // Slot 0 is served before slot 1. Track 0's slot 0 counts as full at 900, so track 1's slot 0
    // takes this part, ahead of the horse stored at -4.
    EXPECT_EQ(c.Mega(1, 0).CurrantValue.Get(), 1);
}
}  // namespace
