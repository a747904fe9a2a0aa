// Level 10, first scene: the mother sits in her chair at home in labour.
// While her pains play the phone becomes usable; the child drags it onto
// her, a dial pad opens, the child dials 9, 1, 1 and presses the call key.
// That starts the race: the juice, bell and oxygen bars drain every frame
// while the ambulance bar creeps up at random, and the child keeps the three
// up by dragging the juice glass, the bell and the oxygen mask onto the
// mother. A care bar at 2 fails the level (a popup offers the level screen
// or a replay); the ambulance bar at 99 brings the ambulance, whose button
// opens a hospital clock that turns once in 10 s and hands over to the
// second delivery scene.
//
// Node tags carry the state the scene shares with its Part's readers: 768
// (kit::kTagPickable) on a tool that may be picked and on the ambulance bar
// while the race runs, 500 (kit::kTagUsed) on the used phone and on the
// arriving ambulance, 700 (kit::kTagRaceOver) on the bar of a finished race.
//
// Every position is a design point of the scene layer (squeezed to 0.8 about
// the window centre); Game_Layer, the dial pad and the popups share that
// space while they sit at their origin.
#pragma once

#include <string>
#include <vector>

#include "AnimationVoice.h"
#include "LevelBase.h"
#include "plat.h"

class HintAnimation;

class Opration_view : public LevelBase {
public:
    // Tool indices, in the order the scene lists them.
    enum Tool { kBell = 0, kJuice = 1, kMask = 2, kPhone = 3 };
    static constexpr int kToolCount = 4;

    static plat::Scene* createScene();
    static Opration_view* create();
    ~Opration_view() override;

    void update(float dt) override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchesMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchesEnded(plat::Touch* touch, plat::Event* event) override;

    std::string getDescription() const override { return "Opration_view"; }

    void UI_Hide();
    void UI_show();
    // Points the three care hints at their tools.
    void Fist_Hint();
    // One reminder line, then the next one 25 s later.
    void _Idle_Vaocl();
    void Create_PlayArea();
    // Sends the carried tool home.
    void touch_End_Proess();
    // Input off now and back on after `t` seconds; the last call decides.
    void Touch_Method(float t) { LockTouchFor(t); }
    void EnableKeyBack();
    void Tap_Sound();
    void Start_Vocal();
    // Builds and opens the dial pad.
    void Phone_Proess();
    // Ends the race as failed; the popup shows 1 s later.
    void lavel_Faile_Popup();
    // Builds and runs the hospital clock.
    void hospitel_Open();

    // ---- labour at home
    plat::Layer* Root_Layer = nullptr;
    plat::Layer* Background_Layer = nullptr;
    plat::Layer* Game_Layer = nullptr;
    HintAnimation* Phone_Hint = nullptr;
    HintAnimation* Care_Hint_1 = nullptr;
    HintAnimation* Care_Hint_2 = nullptr;
    HintAnimation* Care_Hint_3 = nullptr;
    plat::Sprite* Background = nullptr;
    plat::SkeletonAnimation* Mom_Skeleton = nullptr;
    std::vector<std::string> Mom_Anim_List;
    // Voices "mom_<animation>.mp3" when her animation changes; its last()
    // is the animation whose voice was last considered.
    AnimationVoice Mom_Voice{"mom_%s.mp3", 1};
    bool Pain_Loop = false;
    unsigned Voice_Id = 0;
    unsigned Idle_Voice_Id = 0;
    std::vector<std::string> Tool_Files;
    std::vector<std::string> Shadow_Files;
    std::vector<plat::Vec2> Tool_Home;
    std::vector<plat::Sprite*> Tools;
    std::vector<plat::Sprite*> Tool_Shadows;
    plat::Sprite* Carried_Sprite = nullptr;
    int Held_Tool = -1;
    // A care tool dropped on the mother stays held until its care step ends:
    // no drag, no second drop, no early flight home, no other pick.
    bool Care_Busy = false;
    plat::Vec2 Touch_Point;
    // Fingers on the screen, locked or not: the reminder waits for the last
    // one to lift.
    int Fingers_Down = 0;
    // The id of the finger the scene follows, -1 when none is down.
    int Followed_Finger = -1;

    // ---- dial pad
    plat::Layer* Dial_Layer = nullptr;
    plat::Sprite* Dial_Backdrop = nullptr;
    std::vector<plat::Sprite*> Dial_Keys;
    std::vector<plat::Sprite*> Key_Digits;
    plat::Sprite* Call_Key = nullptr;
    std::vector<plat::Sprite*> Typed_Digits;
    int Ones_Typed = 0;
    bool Dial_Open = false;

    // ---- race, arrival, failure and the hospital clock
    plat::Layer* Progress_Panel = nullptr;
    plat::Sprite* Win_Backdrop = nullptr;
    plat::ProgressTimer* Juice_Bar = nullptr;
    plat::ProgressTimer* Bell_Bar = nullptr;
    plat::ProgressTimer* Oxygen_Bar = nullptr;
    plat::ProgressTimer* Ambulance_Bar = nullptr;
    std::vector<plat::Sprite*> Low_Lights;
    bool Race_Over = false;
    plat::Layer* Arrival_Layer = nullptr;
    plat::Sprite* Arrival_Panel = nullptr;
    std::vector<plat::Sprite*> Tyres;
    plat::Sprite* Hospital_Btn = nullptr;
    plat::Sprite* Arrival_Level_Btn = nullptr;
    plat::Layer* Fail_Layer = nullptr;
    plat::Sprite* Fail_Level_Btn = nullptr;
    plat::Sprite* Fail_Replay_Btn = nullptr;
    plat::Layer* Hospital_Layer = nullptr;
    plat::Sprite* Minute_Hand = nullptr;
    unsigned Clock_Sound_Id = 0;
    unsigned Cry_Sound_Id = 0;

protected:
    Opration_view();
    bool buildScene() override;
    void startScene() override;

private:
    static LevelDef Definition();
    void AddReminderListener();
    void BuildRoom();
    void BuildRacePanel();
    void BuildArrival();
    void BuildFailPopup();

    void PickTool(int tool);
    void BeginCareStep();
    void DropPhone();
    void DropBell();
    void DropJuice();
    void DropMask();
    // The refill at the end of a care step: the bar to 100, a burst and a pulse.
    void Refill(plat::ProgressTimer* bar);

    void Dial(plat::Touch* touch);
    void KeyFlash(plat::Sprite* key);
    void StartRace();

    void RaceStep();
    void MomStep();
    void Win();
    void Arrive();
    // The arrival's and the popup's Level button: the level screen after the
    // button's bounce.
    void LeaveByLevelButton(plat::Sprite* button);
    void HideAllHints(bool scaleToZero);
};
