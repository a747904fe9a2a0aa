// Level 10, third scene of the delivery chain: the changing table. The
// newborn lies on the table; the child powders it by holding the tipped
// powder bottle over it (five puffs), drags the diaper onto it, and swaddles
// it with three taps that fade in the wrap's three stages. The baby keeps
// cycling idle animations and laughs after each step. After the third tap
// the scene hands over to the feeding scene through a 1.0 s iris.
//
// The sprites keep their natural size (no design scale); positions are
// design points of the scene layer's own space.
#pragma once

#include <string>
#include <vector>

#include "Cooldown.h"
#include "LevelBase.h"
#include "plat.h"

class OperationView4 : public LevelBase {
public:
    enum class Stage { Powder, Diaper, Swaddle, HandingOver };
    enum class Tool { None, Powder, Diaper };

    static constexpr int kPuffsNeeded = 5;
    static constexpr int kSwaddleStages = 3;

    static plat::Scene* createScene();
    static OperationView4* create();
    ~OperationView4() override;

    std::string getDescription() const override { return "OperationView4"; }

    void RandomAnimation(float dt = 0);
    void Start_Vocal();

    // Where things stand; the tools' opacities (255 usable, 150 locked or
    // used) are written from these.
    Stage stage() const { return CurrentStage; }
    Tool heldTool() const { return Dragging ? HeldTool : Tool::None; }
    int puffsGiven() const { return PuffsGiven; }
    int swaddleTaps() const { return SwaddleTaps; }

    // Touch targets in the scene layer's space (unscaled numbers of that space).
    static plat::Rect powderArea() { return plat::Rect(603, 433, 130, 153); }
    static plat::Rect diaperArea() { return plat::Rect(432, 107, 100, 100); }
    static plat::Rect swaddleArea() { return plat::Rect(412, 173, 120, 200); }

    plat::Layer* BackLayer = nullptr;
    plat::Layer* FrontLayer = nullptr;
    plat::Sprite* Background = nullptr;
    plat::Sprite* Pillow = nullptr;
    plat::Sprite* Box = nullptr;
    plat::Sprite* PowderBottle = nullptr;
    plat::Sprite* ClothBack = nullptr;
    plat::SkeletonAnimation* Baby = nullptr;
    // Shows the tool in the finger (held at its bottom centre); also hosts the
    // puff cooldown and the wrap stages' fade-outs.
    plat::Sprite* DragSprite = nullptr;
    // The scene's own hint hand.
    plat::Sprite* Hand = nullptr;
    std::vector<std::string> IdleAnimations;

protected:
    OperationView4();

    bool buildScene() override;
    void startScene() override;
    void placeNavigationBar(SettingPanel* bar) override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchMoved(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;

    void pickPowder();
    void pickDiaper();
    void swaddleTap();
    void puff();
    void powderDone();
    void diaperOn();
    void handOver();
    // The small burst of a finished step with its sound.
    void toolBurst(const plat::Vec2& point, const std::string& sound);
    void phaseBurst();
    void parkHand();
    void jumpForever(plat::Node* node);
    // Fades a wrap stage's slot in on the baby, or out on the drag sprite.
    void fadeSlot(plat::Node* host, const std::string& slot, bool in);

    // A puff at most every 0.3 s, and none while the bottle tips over.
    Cooldown PuffPace;
    Stage CurrentStage = Stage::Powder;
    Tool HeldTool = Tool::None;
    bool Dragging = false;
    int PuffsGiven = 0;
    int SwaddleTaps = 0;
};
