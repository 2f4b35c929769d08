// The UI dump: names, paths where names repeat, and the state of each kind of element.
#include <gtest/gtest.h>

#include "app/UiDump.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

// Builds small scenes in memory, passes each to DumpUi and compares entries of the returned JSON
// with values worked out by hand. The first test covers keys and element state, the second the
// rectangles.
TEST(UiDump, KeysByNameOrByPathWhereNamesRepeat) {
    Scene scene;
    auto* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Both buttons get a child of the same name, so Price_txt alone is ambiguous while the button
    // names stay unique.
    for (int i = 0; i < 2; ++i) {
        auto* btn = scene.CreateObject("Map_btn_" + std::to_string(i), canvas);
        btn->AddComponent<Button>()->interactable = i == 0;
        auto* price = scene.CreateObject("Price_txt", btn);
        price->AddComponent<Text>()->text = std::to_string(100 * (i + 1));
    }
    auto* slider = scene.CreateObject("Level_Up_slider", canvas)->AddComponent<Slider>();
    slider->SetRange(1, 10);
    slider->SetValue(4);
    auto* toggle = scene.CreateObject("Music_toggle", canvas)->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(false);
    // An inactive element must still be dumped, with its value.
    toggle->Object()->SetActive(false);
    scene.CreateObject("NotUi", canvas);

    const auto dump = DumpUi(scene);
    // The dump is const, so operator[] needs an existing key; absence has to be tested with
    // contains.
    EXPECT_FALSE(dump.contains("NotUi"));
    EXPECT_FALSE(dump.contains("Price_txt"));
    EXPECT_EQ(dump["Canvas/Map_btn_1/Price_txt"]["text"], "200");
    EXPECT_EQ(dump["Map_btn_0"]["interactable"], true);
    EXPECT_EQ(dump["Map_btn_1"]["interactable"], false);
    EXPECT_EQ(dump["Level_Up_slider"]["value"], 4);
    EXPECT_EQ(dump["Level_Up_slider"]["min"], 1);
    EXPECT_EQ(dump["Level_Up_slider"]["max"], 10);
    EXPECT_EQ(dump["Music_toggle"]["active"], false);
    EXPECT_EQ(dump["Music_toggle"]["value"], false);
}

// Rectangles follow the nested placement (anchors, pivot, offset, size) in canvas pixels from the
// bottom left; hidden elements have none.
TEST(UiDump, ShownElementsCarryTheirCanvasRectangle) {
    Scene scene;
    auto* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* bar = scene.CreateObject("BottomBar", canvas);
    auto* barRt = bar->AddComponent<RectTransform>();
    // The anchors span the canvas width, so the size is relative to it: 540 - 20 = 520 wide,
    // centred on 270, which puts the left edge at 10.
    barRt->anchorMin = {0, 0};
    barRt->anchorMax = {1, 0};
    barRt->pivot = {0.5f, 0};
    barRt->anchoredPosition = {0, 10};
    barRt->sizeDelta = {-20, 160};
    auto* button = scene.CreateObject("UpdateLevel_btn", bar);
    auto* btnRt = button->AddComponent<RectTransform>();
    // The anchor is the bar's right middle, (530, 90). The offset moves it to 522, and the pivot
    // makes that the button's right middle: left 522 - 180 = 342, bottom 90 - 60 = 30.
    btnRt->anchorMin = btnRt->anchorMax = {1, 0.5f};
    btnRt->pivot = {1, 0.5f};
    btnRt->anchoredPosition = {-8, 0};
    btnRt->sizeDelta = {180, 120};
    button->AddComponent<Button>();
    auto* hidden = scene.CreateObject("Hidden_txt", bar);
    hidden->AddComponent<Text>();
    hidden->SetActive(false);

    const auto dump = DumpUi(scene);
    EXPECT_EQ(dump["Canvas"]["rect"], nlohmann::json({0, 0, 540, 960}));
    EXPECT_EQ(dump["BottomBar"]["rect"], nlohmann::json({10, 10, 520, 160}));
    EXPECT_EQ(dump["UpdateLevel_btn"]["rect"], nlohmann::json({342, 30, 180, 120}));
    EXPECT_FALSE(dump["Hidden_txt"].contains("rect"));
}
