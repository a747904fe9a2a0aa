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

#include "Cooldown.h"
#include "GameState.h"
#include "LevelBase.h"
#include "plat.h"

class Phase5_RoomPreparation : public LevelBase {
public:
    static constexpr int kKinds = 4;
    static constexpr int kVariants = 4;
    // The background's tag once the room is complete.
    static constexpr int kCompleteTag = 50;
    // What the busy marker's opacity shows: free, or busy for a short time.
    static constexpr int kFree = 255;
    static constexpr int kBusy = 254;

    static plat::Scene* createScene();
    static Phase5_RoomPreparation* create();
    ~Phase5_RoomPreparation() override;

    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    std::string getDescription() const override { return "Phase5_RoomPreparation"; }

    // Marks the panel busy for `d` seconds.
    void PanelTouch(float d);
    // Touches off, back on after 1.0 s (the argument is not used).
    void TouchMethod(float t);
    // "Lets decorate the room for baby.mp3" as a plain effect.
    void Start_Vocal();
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
    plat::Layer* RoomLayer = nullptr;
    plat::Layer* FrontLayer = nullptr;
    // Never visible: it runs a delay while the panel is busy.
    plat::Sprite* BusyMarker = nullptr;
    plat::Sprite* Background = nullptr;
    std::array<plat::Sprite*, kKinds + 1> RoomObjects{};
    plat::Sprite* SidePanel = nullptr;
    plat::Sprite* TabBacking = nullptr;
    plat::Sprite* Tab = nullptr;
    plat::Sprite* TabFlipped = nullptr;
    std::array<plat::Sprite*, kVariants + 1> Buttons{};

protected:
    Phase5_RoomPreparation();

    bool buildScene() override;
    void startScene() override;
    void placeNavigationBar(SettingPanel* bar) override;
    bool touchBegan(const plat::Vec2& point) override;
    bool backKeyAllowed() override { return !isShare; }
    void popupAdded(WellDonePopup* popup) override;

    void TabTapped();
    void ButtonTapped(int i);
    // The panel slides out, the buttons change at its outermost point, and
    // it slides back.
    void SlideAndSwitch(bool toKinds);
    void ShowKindPictures();
    void ShowVariantPictures();
    void PlayCompletionParticle();

    Cooldown Busy;
};
