// Level 1, exercise: four exercise buttons in a column at the left edge, each
// showing the mother doing one kind of exercise as one of four skeletons.
// Tapping a button shows its skeleton, which keeps playing a random sequence
// of that exercise's animations, and the mother praises the choice (at most
// once every 3 s). Once all four exercises have been tapped, the phase burst
// plays after 1 s and the well-done popup comes 3 s after the fourth one.
// A reminder plays once 20 s after the scene starts and once 20 s after
// each touch ends, unless a touch starts first; two times in five it is
// silent. The layer is not mirrored; touches are taken from the start.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "AnimationVoice.h"
#include "LevelBase.h"
#include "plat.h"

class Exerise_View : public LevelBase {
public:
    static constexpr int kExercises = 4;
    // Key of the pending one-shot reminder.
    static constexpr const char* kIdleVocalKey = "ExerciseIdleVocal";

    static plat::Scene* createScene();
    static Exerise_View* create();
    ~Exerise_View() override;

    void update(float dt) override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    std::string getDescription() const override { return "Exerise_View"; }

    void EnableKeyBack() { EnabledKeyBack(); }
    // "common pick.mp3" once.
    void Tap_Sound();
    // "Select your favourite exercise.mp3" once.
    void Start_Vocal();
    // A praise line, unless one started less than 3 s ago; it stops the
    // reminder and the praise still playing.
    void appreciation();
    // A reminder (or, two times in five, silence). It does not re-arm itself.
    void _Idle_Vaocl();

    // Exercise k (0 to 3 here; 1 to 4 in the file names).
    std::array<plat::SkeletonAnimation*, kExercises> Moms{};
    std::array<std::vector<std::string>, kExercises> Pools;
    // Each skeleton's animation voice ("<animation>.mp3" when it exists).
    std::array<AnimationVoice, kExercises> Voices{AnimationVoice("%s.mp3"), AnimationVoice("%s.mp3"),
                                                  AnimationVoice("%s.mp3"), AnimationVoice("%s.mp3")};
    std::array<bool, kExercises> Done{};
    bool Completed = false;
    std::array<plat::Sprite*, kExercises> Buttons{};
    std::array<plat::Sprite*, kExercises> Backings{};

    unsigned IdleVoiceId = 0;
    unsigned PraiseVoiceId = 0;
    bool PraiseBusy = false;

    plat::Sprite* Background = nullptr;
    plat::Layer* BackgroundLayer = nullptr;
    plat::Layer* PlayLayer = nullptr;

protected:
    Exerise_View();

    bool buildScene() override;
    void startScene() override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;
    void popupAdded(WellDonePopup* popup) override;

    // Shows exercise k's skeleton and makes its button the wobbling one.
    void ShowExercise(int k);
    // The exercise's queue of animations and the voice of each new one.
    void AnimateMom(int k);
};
