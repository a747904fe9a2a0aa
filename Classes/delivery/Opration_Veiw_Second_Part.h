// Level 10, second scene: the mother in her hospital bed with the newborn.
// The child wipes four spots off her face and three off the baby with a
// towel, clamps and cuts the cord in a popup, and carries the baby onto the
// weighing scale; the scene then hands over to the changing table
// (`OperationView4`) through a 0.5 s iris.
//
// The scene plays its own voice lines (ids in `Voice_Id` and
// `Idle_Voice_Id`, not through TagVocal), runs its own idle reminder and hides
// the navigation bar while something is dragged. Its hint and particle layers
// sit in `Play_Layer`, under the cut popup. One finger at a time (others are
// not taken while it is down); a cancelled touch ends like a release. The
// idle reminder follows every finger, also one that goes down or up while
// input is locked.
#pragma once

#include <string>
#include <vector>

#include "AnimationVoice.h"
#include "KitConstants.h"
#include "LevelBase.h"
#include "plat.h"

class Opration_Veiw_Second_Part : public LevelBase {
public:
    // What is being dragged (`move_Item`).
    static constexpr int kNothing = -1;
    static constexpr int kMomTowel = 0;
    static constexpr int kBabyTowel = 1;
    static constexpr int kCarriedBaby = 5;

    // What is dragged in the cut popup (`Cut_Item`).
    static constexpr int kNoCutTool = 0;
    static constexpr int kScissors = 1;
    static constexpr int kClamp = 2;

    // Tool tags, as the tree shows them: 500 not usable, 786 the current
    // step's tool, 900 on the glass (tool 3) while the weighing is open.
    static constexpr int kToolLocked = kit::kTagUsed;
    static constexpr int kToolReady = kit::kTagPickableAlt;
    static constexpr int kWeighingOpen = 900;

    // The steps of the scene, in order. The tool tags are written from it.
    enum class Step {
        Opening,      // until the towel's voice line, 6 s after creation
        MomFace,      // tool 0 wipes the mother's four spots
        BabyBody,     // tool 1 (the towel's invisible twin) wipes the baby's three
        WaitingCut,   // 1.5 s until the cut popup opens
        CutPopup,     // clamp, then scissors
        Weighing,     // the baby can be carried to the scale
        Finished,     // the baby is on the scale; the hand-over is under way
    };

    static constexpr int kMomSpots = 4;
    static constexpr int kBabySpots = 3;

    static plat::Scene* createScene();
    static Opration_Veiw_Second_Part* create();
    ~Opration_Veiw_Second_Part() override;

    void update(float dt) override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchesMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchesEnded(plat::Touch* touch, plat::Event* event) override;
    std::string getDescription() const override { return "Opration_Veiw_Second_Part"; }

    void UI_Hide();
    void UI_Show();
    void _Idle_Vaocl();
    void Touch_End();
    void progress_Bar_USed();
    void SFX(const std::string& file);
    void popup_Cuting();
    void Touch_Method(float t);
    void Start_Vocal();
    void EnableKeyBack();
    void DisableKeyBack();

    Step step() const { return Current_Step; }
    // Dirt level of a spot (its slot's alpha): 1 dirty, 0 clean.
    float momSpot(int k) const;   // k = 1..4
    float babySpot(int k) const;  // k = 1..3

    plat::Layer* Main_Layer = nullptr;
    plat::Layer* Bg_Layer = nullptr;
    plat::Layer* Play_Layer = nullptr;
    plat::Sprite* Bg = nullptr;
    plat::SkeletonAnimation* Mom = nullptr;
    plat::SkeletonAnimation* Baby = nullptr;
    std::vector<plat::Sprite*> Tools;
    std::vector<plat::Vec2> Tool_Pos;
    std::vector<plat::Sprite*> Used_Tools;
    plat::Sprite* Tablet_Img = nullptr;
    plat::Sprite* Glass_Shadow = nullptr;
    plat::Sprite* ToolCollider = nullptr;
    std::vector<plat::Vec2> Drop_Mom_Pos;
    std::vector<plat::Vec2> Drop_Baby_Pos;
    plat::Sprite* Progress_Back = nullptr;
    plat::ProgressTimer* Progress_Bar = nullptr;
    plat::Sprite* Weight_Img = nullptr;
    plat::Sprite* Scale_Shadow = nullptr;
    std::vector<std::string> Idle_Anims;
    // The mother's line for each newly started animation ("mom_%s.mp3").
    AnimationVoice Mom_Voice{"mom_%s.mp3"};
    unsigned Voice_Id = 0;
    unsigned Idle_Voice_Id = 0;
    bool Sfx_Busy = false;
    unsigned Sfx_Id = 0;
    int move_Item = kNothing;
    int temp_var = 0;
    // Fingers on the screen, locked or not: the reminder waits for the last
    // one to lift. The id of the finger the scene follows, -1 when none is down.
    int Fingers_Down = 0;
    int Followed_Finger = -1;

    // The cut popup.
    plat::Layer* Cut_Layer = nullptr;
    bool Is_Cut_Popup = false;
    int Cut_Item = kNoCutTool;
    plat::Sprite* Cut_Drag = nullptr;
    plat::Sprite* Scissor_Btn = nullptr;
    plat::Sprite* Clamp_Btn = nullptr;
    plat::Sprite* Blade_1 = nullptr;
    plat::Sprite* Blade_2 = nullptr;
    plat::Sprite* Cord_Img = nullptr;
    plat::Sprite* Clamp_1 = nullptr;
    plat::Sprite* Clamp_2 = nullptr;
    plat::SkeletonAnimation* Cut_Mom = nullptr;

protected:
    Opration_Veiw_Second_Part();

    bool buildScene() override;
    void startScene() override;
    bool touchBegan(const plat::Vec2& point) override;
    void touchMoved(const plat::Vec2& point) override;
    void touchEnded(const plat::Vec2& point) override;

private:
    void buildCutPopup();
    void setStep(Step s);
    void EnableFirstTowel();
    void playStepVoice(const std::string& file);
    void scheduleIdleVoice(float delay);
    void addReminderListener();

    // Touch handling by part of the scene.
    void pickTool(const plat::Vec2& point);
    void pickBaby(const plat::Vec2& point);
    void wipeMom();
    void wipeBaby();
    void MomIsClean();
    void BabyIsClean();
    void carryBaby(const plat::Vec2& point);
    void ReturnToolToTray();
    void ReturnBabyToMother();
    void FinishWeighing();
    void GoToChangingTable();
    void HideProgressBar();

    plat::Vec2 inCutLayer(const plat::Vec2& point) const;
    void cutPick(const plat::Vec2& cutPoint);
    void cutDrag(const plat::Vec2& cutPoint);
    void cutRelease();
    void ClampPlaced();
    void FinishCut();
    void CloseCutPopup();
    void ReturnCutTool(int tool);

    void showTowelHint();
    void showWeighingHint();

    Step Current_Step = Step::Opening;
};
