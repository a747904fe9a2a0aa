// Level 10, last scene of the delivery chain: feeding in bed. The mother lies
// in the hospital bed, the newborn sleeps in the cot beside her. The child
// gives her two tablets from the bottle and the glass of water; then the
// baby cries, and the child carries it from the cot to the mother, who
// feeds it. A burst follows and the well-done popup ends the level.
//
// The scene plays its voice lines itself (no delayed voice requests, no
// reminder) and locks no input during the mother's animations; only the end
// of the feeding turns touches off for good.
#pragma once

#include <string>
#include <vector>

#include "LevelBase.h"
#include "plat.h"

class OperationView5 : public LevelBase {
public:
    // `Work_Step` values.
    enum Step { kTablets = 0, kGlass = 1, kBaby = 2, kDone = 3 };
    // `move_Item` values: what is in the finger (the baby counts as 2 too).
    enum Item { kNothing = -1, kTablet = 2, kGlassItem = 3 };
    static constexpr int kTabletsNeeded = 2;

    static plat::Scene* createScene();
    static OperationView5* create();
    ~OperationView5() override;

    std::string getDescription() const override { return "OperationView5"; }

    void UI_Hide();
    void UI_Show();
    void Start_Vocal();

    int tabletsGiven() const { return TabletsGiven; }

    // Targets in the scene layer's space: the mouth, where the baby is lifted
    // from the cot, and where the mother takes it.
    static plat::Rect mouthArea() { return plat::Rect(667, 493, 25, 25); }
    static plat::Rect cotArea() { return plat::Rect(849, 190, 150, 180); }
    static plat::Rect feedArea() { return plat::Rect(658, 421, 50, 50); }
    static plat::Vec2 cotPlace() { return plat::Vec2(809, 212); }

    plat::Layer* Bg_Layer = nullptr;
    plat::Layer* Play_Layer = nullptr;
    plat::Sprite* Bg = nullptr;
    plat::SkeletonAnimation* Mom = nullptr;
    plat::SkeletonAnimation* Baby = nullptr;
    std::vector<plat::Sprite*> Tools;
    std::vector<plat::Vec2> Tool_Pos;
    plat::Sprite* Tablet_Img = nullptr;
    plat::Sprite* Glass_Shadow = nullptr;
    plat::Sprite* Drag_Sprite = nullptr;
    bool Is_Dragging = false;
    int move_Item = kNothing;
    int Work_Step = kTablets;
    unsigned Cry_Id = 0;

protected:
    OperationView5();

    bool buildScene() override;
    void startScene() override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchMoved(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;
    void popupAdded(WellDonePopup* popup) override;

    void pickTablet();
    void pickGlass();
    void liftBaby();
    void giveTablet();
    void drink();
    void StartBabyCry();
    void feed();
    void FinishFeeding();
    void ReturnToolToTray();
    void ReturnBabyToCot();
    void showTabletHint();
    void showGlassHint();
    // An item still flying back to the panel, or the baby being put back,
    // cannot be taken again until it is home.
    bool returning() const;

    int TabletsGiven = 0;
};
