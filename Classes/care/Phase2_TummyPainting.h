// Level 5, tummy care and belly painting. The mother stands by a table; the
// child gives her the medicine (dragged to her mouth), then one bowl of fruit,
// puts the headphones on her tummy so the baby hears music, then opens the
// book of designs. Choosing a design opens the painting popup
// (TummyPaintPopup); closing it photographs the painted canvas into
// "CaptureImg.png", pins the picture to the mother's "Tummy" bone and ends
// the level with the well-done popup.
//
// The scene layer is mirrored (horizontal scale -1, -0.8 with the squeeze).
// Every position here is in the layer's own, unmirrored space.
#pragma once

#include <string>

#include "AnimationVoice.h"
#include "LevelBase.h"
#include "plat.h"

class CCSkeletonSprite;
class TummyPaintPopup;

class Phase2_TummyPainting : public LevelBase {
public:
    // The care steps in their order; each is open until its item reaches
    // the mother.
    enum class Step { Medicine, Fruit, Music, Listening, Designs };
    // What the finger holds.
    enum class Held { Nothing, Medicine, Bowl, Headphones };
    static constexpr int kDesignCount = 9;
    static constexpr int kDesignPages = 3;
    static constexpr int kBowlCount = 6;
    static constexpr int kBowlsOnTable = 3;

    static plat::Scene* createScene();
    static Phase2_TummyPainting* create();
    ~Phase2_TummyPainting() override;

    void update(float dt) override;
    void onExit() override;
    std::string getDescription() const override { return "Phase2_TummyPainting"; }

    // Touches off now and on again after `t` seconds.
    void TouchMethod(float t) { LockTouchFor(t); }
    void EnableKeyBack() { EnabledKeyBack(); }
    void Start_Vocal();
    // The mother's happy reaction, then her idle animations.
    void HappyAnimation();
    void SetBucketColor();
    // Renders the canvas alone into a window-size picture and saves it as
    // "CaptureImg.png" in the writable folder; the earlier picture on the
    // tummy goes.
    void TakePhotoForParent();
    // After the popup has shrunk: the saved picture onto the "Tummy" bone,
    // the burst, the happy reaction and the closing line.
    void AttachPicture();
    // A second after the attachment: the end of the level, once.
    void PaintingComplete();

    // The step now open; the marker sprites show it by their opacity.
    Step step() const { return step_; }
    void setStep(Step step);
    bool finished() const { return finished_; }
    int designPage() const;
    bool panelOpen() const;

    // Marker sprites (opacities, written from the step): pills 255 medicine
    // open, 254 given; table back 255 bowls locked, 254 open, 253 one eaten;
    // headphones 255 locked, 254 open, 253 given; book 255 locked, 254 open;
    // floor 255 playing, 254 level finished.
    plat::Sprite* Pills = nullptr;       // "Phase2_Pills.png"
    plat::Sprite* TableBack = nullptr;   // "Phase2_backpart.png"
    plat::Sprite* Headphones = nullptr;  // "Phase2_headphone.png"
    plat::Sprite* Book = nullptr;        // "Phase2_book.png"
    plat::Sprite* Floor = nullptr;       // "Phase2_stone.png"

    plat::Sprite* Background = nullptr;  // "Phase2_bg.png"; carries the back-key guard
    plat::Sprite* Bottle = nullptr;      // "Phase2_bottel.png", a second touch area of the medicine
    plat::Sprite* HeadphoneShadow = nullptr;
    plat::Sprite* Bowls[kBowlCount + 1] = {};  // entries 1 to 6; 4 to 6 stay parked
    plat::Sprite* DragImage = nullptr;         // the picture that follows the finger
    plat::Sprite* PanelUpperArrow = nullptr;   // "Dv_NextBtn.png"
    // "Dv_PrevBtn.png"; its tag is the design page, 1 to 3.
    plat::Sprite* PanelLowerArrow = nullptr;
    plat::Sprite* DesignButtons[kDesignCount + 1] = {};  // entries 1 to 9

    plat::Layer* BackgroundLayer = nullptr;
    plat::Layer* ItemLayer = nullptr;
    plat::Layer* MomLayer = nullptr;
    plat::Layer* SidePanel = nullptr;
    TummyPaintPopup* PaintPopup = nullptr;
    plat::SkeletonAnimation* Mom = nullptr;
    plat::ParticleSystemQuad* Music[2] = {};
    CCSkeletonSprite* BoneSprite = nullptr;  // carries the last picture on the tummy
    plat::Sprite* CaptureSprite = nullptr;

    Held held = Held::Nothing;
    int heldBowl = 0;  // 1 to 6 while a bowl is held
    unsigned openingLineId = 0;
    // The mother's reaction sounds ("mom_<animation>.mp3" when the pack has one).
    AnimationVoice animationVoice{"mom_%s.mp3"};
    // Whether the last capture reached the writable folder.
    bool captureSaved = false;

protected:
    Phase2_TummyPainting();
    static LevelDef def();

    bool buildScene() override;
    void startScene() override;
    void placeNavigationBar(SettingPanel* bar) override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchMoved(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;
    bool backKeyAllowed() override;
    void popupAdded(WellDonePopup* popup) override;

    void buildItems();
    void buildMother();
    void buildSidePanel();
    // Touch-down on the care items: the medicine, else the book, else the
    // headphones; then the bowls in every case.
    void touchItems();
    bool pickMedicine();
    bool openBook();
    bool pickHeadphones();
    bool pickBowl();
    // Touch-down while the book's panel is open.
    void touchPanel(const plat::Vec2& point);
    void TurnDesignPage(int step, plat::Sprite* arrow);
    void ChooseDesign(int design);
    void OpenPopup();
    // The held item follows the finger and may reach its target.
    void dragTo(const plat::Vec2& point);
    void feedMedicine();
    void feedBowl();
    void giveMusic();
    void MusicDone();
    // An item released off its target goes back, with its hint.
    void returnHeld();
    // The mother eats what reached her mouth, then is happy.
    void Eat();
    // The fed item shrinks into the mouth.
    void swallow();
    void parkDrag();

private:
    Step step_ = Step::Medicine;
    bool finished_ = false;
};
