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

#include "SceneKit.h"
#include "plat.h"

class CCSkeletonSprite;
class HintAnimation;
class ParticleSetup;
class SettingPanel;
class TummyPaintPopup;
class WellDonePopup;

// True while the painting popup is open; the navigation bar then ignores the
// back key. Never true outside this scene.
extern bool TummyPopup;

class Phase2_TummyPainting : public KitScreen {
public:
    // What the finger holds.
    enum class Held { Nothing, Medicine, Bowl, Headphones };
    static constexpr int kDesignCount = 9;
    static constexpr int kDesignPages = 3;
    static constexpr int kBowlCount = 6;
    // Opacity markers of progress (see the marker sprites below).
    static constexpr uint8_t kMarkStart = 255, kMarkOpen = 254, kMarkDone = 253;

    static plat::Scene* createScene();
    static Phase2_TummyPainting* create();
    ~Phase2_TummyPainting() override;

    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchesMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchesEnded(plat::Touch* touch, plat::Event* event) override;
    std::string getDescription() const override { return "Phase2_TummyPainting"; }

    void EnableTouch();
    void DisableTouch();
    // DisableTouch, then EnableTouch once after `t` seconds.
    void TouchMethod(float t);
    void EnableKeyBack();
    void DisableKeyBack();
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

    // Progress markers: pills 255 medicine open / 254 given; table back 255
    // bowls locked / 254 open / 253 eaten; headphones 255 locked / 254 open /
    // 253 given; book 255 locked / 254 open; floor 255 playing / 254 finished.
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
    plat::Sprite* PanelBackdrop = nullptr;     // "Tummy_view_side_panel.png"
    plat::Sprite* PanelUpperArrow = nullptr;   // "Dv_NextBtn.png"
    // "Dv_PrevBtn.png"; its tag is the design page, 1 to 3.
    plat::Sprite* PanelLowerArrow = nullptr;
    plat::Sprite* DesignButtons[kDesignCount + 1] = {};  // entries 1 to 9

    plat::Layer* BackgroundLayer = nullptr;
    plat::Layer* ItemLayer = nullptr;
    plat::Layer* MomLayer = nullptr;
    plat::Layer* SidePanel = nullptr;
    TummyPaintPopup* Popup = nullptr;
    plat::SkeletonAnimation* Mom = nullptr;
    plat::ParticleSystemQuad* Music[2] = {};
    HintAnimation* Hint = nullptr;
    ParticleSetup* Particles = nullptr;
    SettingPanel* Panel = nullptr;
    WellDonePopup* DonePopup = nullptr;  // null until the level is finished
    CCSkeletonSprite* BoneSprite = nullptr;  // carries the last picture on the tummy
    plat::Sprite* CaptureSprite = nullptr;

    Held held = Held::Nothing;
    int heldBowl = 0;  // 1 to 6 while a bowl is held
    unsigned openingLineId = 0;
    std::string lastVoicedAnimation;
    // Whether the last capture reached the writable folder.
    bool captureSaved = false;

    // The design page shown in the book's panel.
    int designPage() const;
    bool panelOpen() const;

protected:
    Phase2_TummyPainting() = default;

    void buildScene();
    void buildSidePanel();
    // Touch-down on the care items, then the bowls.
    void touchItems();
    bool pickMedicine();
    bool openBook();
    bool pickHeadphones();
    bool pickBowl();
    // Touch-down while the book's panel is open.
    void touchPanel(const plat::Vec2& point);
    void TurnDesignPage(int step, plat::Sprite* arrow);
    void ChooseDesign(int design);
    // Drag steps and their targets.
    void dragTo(const plat::Vec2& point);
    void feed(bool medicine);
    void giveMusic();
    void MusicDone();
    // An item released off its target goes back.
    void returnHeld();
    // The mother eats what reached her mouth, then is happy.
    void Eat();
    // The item burst and the closing line the attachment brings, with or
    // without a picture.
    void leaveToLevelScreen();
    void parkDrag();
    float eatDuration();
};
