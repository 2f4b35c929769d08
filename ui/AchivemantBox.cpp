// Speed-bonus card: its view every frame and the claim that raises the bonus and fills a star.
#include "ui/AchivemantBox.h"

#include <limits>

#include "core/PrefCheck.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/TutorialStep.h"
#include "ui/UiManager.h"

namespace {
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// None is ever below 0, and the increase starts at 5 and only grows: a claim never lowers the bonus.
int32_t Bonus(const MapData& map) { return PrefCheck::Clamped(map.CurrantSpeedBonus, 0, kMaxInt); }
int32_t Increase(const MapData& map) { return PrefCheck::Clamped(map.CurrantSpeedBonus_Increse_Value, 5, kMaxInt); }
int32_t Progress(const MapData& map) { return PrefCheck::Clamped(map.CurrantSpeedBonus_sliderValue, 0, kMaxInt); }
int32_t Stars(const MapData& map) { return PrefCheck::Clamped(map.CurrantSpeedBonus_StarSliderValue, 0, AchivemantBox::kStars); }

int32_t AddClamped(int32_t a, int32_t b) {
    const int64_t s = int64_t(a) + b;
    return s > kMaxInt ? kMaxInt : static_cast<int32_t>(s);
}
}  // namespace

void AchivemantBox::Update() {
    if (!mapManagment) return;
    const MapData& map = mapManagment->mapData;
    if (CurrantBonusSpeed_txt) CurrantBonusSpeed_txt->text = "Current Speed Bonus: +" + std::to_string(Increase(map)) + "%";
    if (MapName_txt) MapName_txt->text = map.MapName;
    if (CurrantSpeed_txt) CurrantSpeed_txt->text = "Speed\n" + std::to_string(Bonus(map)) + "%";
    if (CurrantSpeed_Slider) CurrantSpeed_Slider->SetValue(static_cast<float>(Progress(map)));
    if (CurrantSpeed_Star_Slider) CurrantSpeed_Star_Slider->SetValue(static_cast<float>(Stars(map)));
    if (Get_btn) {
        const bool full = CurrantSpeed_Slider && CurrantSpeed_Slider->Value() >= CurrantSpeed_Slider->maxValue;
        Get_btn->interactable = full;
        Get_btn->SetSprite(full ? GetBtn_Active_Spr : GetBtn_Deactive_Spr);
    }
    // The picture of the track button at this card's place in the row.
    UiManager* ui = UiManager::inst;
    const int index = Object()->SiblingIndex();
    if (Map_ic && ui && index >= 0 && static_cast<size_t>(index) < ui->AllLevel_btn_List.size() && ui->AllLevel_btn_List[index])
        if (auto* picture = ui->AllLevel_btn_List[index]->Object()->GetComponent<Image>()) Map_ic->sprite = picture->sprite;
}

void AchivemantBox::Get_btn_press() {
    if (!mapManagment) return;
    MapData& map = mapManagment->mapData;
    const int32_t increase = Increase(map);
    map.CurrantSpeedBonus = AddClamped(Bonus(map), increase);
    map.CurrantSpeedBonus_sliderValue = 0;  // progress beyond the full bar is dropped
    const int32_t stars = Stars(map);
    if (stars >= kStars) {
        map.CurrantSpeedBonus_StarSliderValue = 0;
        map.CurrantSpeedBonus_Increse_Value = AddClamped(increase, kIncreaseStep);
    } else {
        map.CurrantSpeedBonus_StarSliderValue = stars + 1;
    }
    TutorialStep::HideAt({8});
}
