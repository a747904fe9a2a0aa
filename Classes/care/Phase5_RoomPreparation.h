// Level 3, the baby room: four kinds of furniture (1 bed, 2 cupboard,
// 3 dressing table, 4 toy box), each in four variants. A side panel on the
// right shows either the four kinds or the four variants of the kind chosen
// last; tapping a variant puts it into the room, tapping it again takes it
// out (the kind still counts as done). A tab on the panel's left edge tucks
// the panel away and brings it back, or returns from the variants to the
// kinds. Once every kind has had a variant chosen, the phase burst plays and
// the well-done popup ends the level.
//
// Each accepted tap marks the panel busy for a short time (0.5 s, 0.8 s after
// a return to the kinds); taps while it is busy do nothing. Touches are taken
// from 2 s after the start; the scene's back key is ignored while the shared
// latch `isShare` is up (its first 2 s, and once a back press is accepted).
#pragma once

#include <array>
#include <string>

#include "SceneKit.h"
#include "plat.h"

class HintAnimation;
class ParticleSetup;
class SettingPanel;
class WellDonePopup;

class Phase5_RoomPreparation : public KitScreen {
public:
    static constexpr int kKinds = 4;
    static constexpr int kVariants = 4;
    // The background's tag once the room is complete.
    static constexpr int kCompleteTag = 50;
    // Busy marker opacities.
    static constexpr int kFree = 255;
    static constexpr int kBusy = 254;

    static plat::Scene* createScene();
    static Phase5_RoomPreparation* create();
    ~Phase5_RoomPreparation() override;

    bool init() override;
    void update(float dt) override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchesMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchesEnded(plat::Touch* touch, plat::Event* event) override;
    std::string getDescription() const override { return "Phase5_RoomPreparation"; }

    // Marks the panel busy for `d` seconds.
    void PanelTouch(float d);
    // Touches off, back on after 1.0 s (the argument is not used).
    void TouchMethod(float t);
    // "Lets decorate the room for baby.mp3" as a plain effect.
    void Start_Vocal();
    // One of the two reminders, as the voice line now playing.
    void PlayIdleVocal();
    void EnableKeyBack() { EnabledKeyBack(); }
    // Once every kind is done: the burst, a short touch lock, the popup.
    void CheckAllStepsDone();

    bool isPanelBusy() const;

    // State. Kinds and variants are numbered from 1, as in the file names;
    // index 0 of the arrays is unused.
    bool KindPanelShown = true;
    int SelectedKind = 1;
    int MainFlag = 1;
    std::array<int, kKinds + 1> ChosenVariant{};
    std::array<bool, kKinds + 1> KindDone{};

    // Nodes (plain pointers to children owned by the node tree).
    HintAnimation* Hint = nullptr;
    ParticleSetup* Particles = nullptr;
    ParticleSetup* CompletionParticles = nullptr;
    plat::Layer* RoomLayer = nullptr;
    plat::Layer* FrontLayer = nullptr;
    SettingPanel* Panel = nullptr;
    plat::Sprite* BusyMarker = nullptr;
    plat::Sprite* Background = nullptr;
    std::array<plat::Sprite*, kKinds + 1> RoomObjects{};
    plat::Sprite* SidePanel = nullptr;
    plat::Sprite* TabBacking = nullptr;
    plat::Sprite* Tab = nullptr;
    plat::Sprite* TabFlipped = nullptr;
    std::array<plat::Sprite*, kVariants + 1> Buttons{};
    WellDonePopup* Popup = nullptr;

protected:
    Phase5_RoomPreparation() = default;

    void TabTapped();
    void ButtonTapped(int i);
    // The panel slides out, the buttons change at its outermost point, and
    // it slides back.
    void SlideAndSwitch(bool toKinds);
    void ShowKindPictures();
    void ShowVariantPictures();
    void PlayCompletionParticle();
    void ShowWellDonePopup();
};
