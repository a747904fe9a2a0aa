/*
 * Runs a rescue level in stages: the player carries the phone to the mother, dials 911 on a pad,
 * then keeps three draining care bars up until the ambulance bar fills. Node tags act as the stage
 * switches: a tool can be picked only while tagged kTagPickable, and the same tag on Ambulance_Bar
 * makes update run the race. Touches pick a tool on finger down, drop it as soon as it reaches its
 * target while moving, and send it home on release. Held_Tool, Care_Busy, Dial_Open and Race_Over
 * are shared by the touch handlers, the timed callbacks and the frame update, and decide which of
 * them may act. The race ends in lavel_Faile_Popup or Win, and the winning path goes on through
 * Arrive to the hospital clock and the next scene.
 */
#include "Opration_view.h"

#include <new>

#include "GameState.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "Opration_Veiw_Second_Part.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "TransitionRoundFade.h"

using namespace plat;

namespace {

using kit::kParked;
using kit::kTagPickable;
using kit::kTagRaceOver;
using kit::kTagUsed;
// Shared by startScene, the finger listener and the reminder itself, so one unschedule with this
// key cancels whichever of them set the timer.
constexpr const char* kReminderKey = "OprationReminder";
constexpr const char* kFirstHintKey = "OprationFirstHint";

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }

// The four tools: images, shadow, target square (lower-left design corner,
// side in raw units) and the hint shown while the tool is carried.
struct ToolRow {
    const char* image;
    const char* shadow;
    Vec2 target;
    // Not multiplied by POSX or POSY, unlike the corner, so the drop area keeps this size when the
    // design points are scaled.
    float side;
    Vec2 carryHint;
    int carryDx, carryDy;
};
// Rows are read by tool index, the same index used for Tools, Tool_Files and Tool_Home, so their
// order has to follow the tool constants. Drop methods repeat some of these points as literals:
// DropBell jumps to (657, 468) and DropPhone to (750, 417), so a moved target needs changing there
// too.
const ToolRow kToolRows[Opration_view::kToolCount] = {
    {"Use_img_1.png", "Use_img_1_shadow.png", {657, 468}, 30, {700, 488}, 0, 20},
    {"Use_img_2.png", "Use_img_2_shadow.png", {662, 397}, 20, {750, 374}, 0, 20},
    {"Use_img_3.png", "OxygenShadow.png", {756, 546}, 50, {790, 554}, 0, 20},
    {"Tool_Phone_img.png", "OxygenShadow.png", {750, 417}, 20, {750, 417}, 50, 0},
};
constexpr float kCarryHintRotation = -50;
constexpr float kHintRotation = 210;

// The tools' places; the mask hangs on the left edge.
Vec2 toolHome(int tool) {
    // The default branch serves the phone. The mask's shift by I5_Width is repeated for
    // oxygen_tools.png in BuildRoom and for its hint in Fist_Hint, so the three have to move
    // together.
    switch (tool) {
        case Opration_view::kBell: return D(289, 387);
        case Opration_view::kJuice: return D(596, 263);
        case Opration_view::kMask: return Vec2(POSX * 92 - static_cast<float>(I5_Width), POSY * 387);
        default: return D(399, 371);
    }
}

// With POSX and POSY both 1, the bell's square runs from (657, 468) to (687, 498). onTouchesMoved
// tests it against the carried sprite's box, not against the finger.
Rect targetSquare(int tool) {
    const ToolRow& row = kToolRows[tool];
    return Rect(POSX * row.target.x, POSY * row.target.y, row.side, row.side);
}

// The mother's opening pains, the pair that repeats until the call, and her
// list once the call is made.
constexpr const char* kIdleToOh = "PV_Idle_To_Oh";
constexpr const char* kOhToSad = "PV_Oh_To_Sad";
constexpr const char* kSadEB = "PV_Sad_EB";
constexpr const char* kPainEB = "Pain_EB";
const std::vector<std::string> kAfterCallAnims = {"PV_Sad", "PV_Sad_EB"};

const char* const kReminderLines[] = {
    "Are you there_ I am waiting.mp3",
    "Come back, we are not done yet_.mp3",
    "hey, where are you_, baby needs your help.mp3",
    "Hey, where are you_.mp3",
    "I am alone, I need your help till the ambulance arrived.mp3",
};
// Has to equal the number of entries above, because _Idle_Vaocl uses a random number modulo this
// as the index: a larger value would read past the array, a smaller one would leave lines
// unplayed.
constexpr int kReminderCount = 5;

// Dial keys 0 to 11 (design points; 30 raw units are added to every y).
const Vec2 kKeyPoints[12] = {{517, 250}, {436, 379}, {514, 381}, {598, 381}, {436, 339}, {514, 339},
                             {598, 339}, {436, 298}, {514, 298}, {598, 298}, {436, 250}, {598, 250}};
// The call key, the typed digits and the pad's hints add the same lift, so changing it moves them
// together with the keys.
constexpr float kDialLift = 30;

// A child's position is measured from its parent's lower-left corner, so half the parent's content
// size centres the child whatever scale the parent has.
Vec2 centreOf(Node* node) {
    const Size s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

// A node is hit when it and every node above it is shown at a scale other
// than 0 and its box, in its parent's space, contains the touch.
bool hit(Node* node, Touch* touch) {
    // A null or detached node simply counts as not hit, so callers need no check of their own.
    if (!node || !node->getParent()) return false;
    // Walking up the parents is what keeps popup buttons dead until their popup is shown: the
    // buttons of Fail_Layer have their normal scale, and it is the layer's scale of 0 that rejects
    // the touch.
    for (Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    }
    // The bounding box is expressed in the parent's space, so the touch has to be converted to
    // that space and not to the node's own.
    return node->getBoundingBox().containsPoint(KitTouchInNode(touch, node->getParent()));
}

// The popups' dimming: one backdrop with a second one centred in it.
Sprite* doubleBackdrop(Node* parent, const Vec2& at, int z) {
    // The second sprite is a child of the first, so scaling the returned one shows or hides both.
    Sprite* back = createSprite(parent, "Complete_PopupBg.png", at, z);
    createSprite(back, "Complete_PopupBg.png", centreOf(back), z);
    return back;
}

// A popup layer on `parent`, parked off-screen at scale 0 until it is shown,
// dimmed behind by the double backdrop.
Layer* parkedPopup(Node* parent, int z) {
    // Showing the layer later takes both a scale and a position, as Arrive and lavel_Faile_Popup
    // set them; with one of the two missing it stays unseen.
    Layer* layer = Layer::create();
    layer->setPosition(kit::kParked);
    layer->setScale(0);
    parent->addChild(layer, z);
    doubleBackdrop(layer, D(512, 384), 0);
    return layer;
}

ProgressTimer* careBar(Node* parent, const std::string& file, const Vec2& at, float percent) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
    bar->setType(ProgressTimer::Type::BAR);
    // With the midpoint at the left edge and a change rate of (1, 0), only the width follows the
    // percentage: at 25 the left quarter of the image is drawn.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(percent);
    bar->setPosition(at);
    parent->addChild(bar);
    return bar;
}

// A warning light that blinks forever, hidden until its bar runs low.
Sprite* blinkingLight(Node* parent, const Vec2& at) {
    Sprite* light = createSprite(parent, "Light_red.png", at);
    // The blinking is an endless 0.4 s cycle that is independent of visibility, so RaceStep merely
    // switches the light on and off and never restarts the action.
    light->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.2f), FadeOut::create(0.2f), nullptr)));
    light->setVisible(false);
    return light;
}

// Frames "<pattern>" for 1 and 2, 0.3 s each, forever.
void loopFrames(Sprite* sprite, const char* pattern) {
    Animation* frames = Animation::create();
    for (int i = 1; i <= 2; ++i) frames->addSpriteFrameWithFile(getFormatedString(pattern, i));
    frames->setDelayPerUnit(0.3f);
    sprite->runAction(RepeatForever::create(Animate::create(frames)));
}

// Adds `step` to a bar's percentage in double precision.
void addToBar(ProgressTimer* bar, double step) {
    // The steps are as small as 0.05, so the sum is formed as a double and rounded once to the
    // float the bar stores.
    bar->setPercentage(static_cast<float>(static_cast<double>(bar->getPercentage()) + step));
}

}  // namespace

Scene* Opration_view::createScene() { return KitCreateScene<Opration_view>(); }

Opration_view* Opration_view::create() { return KitCreateLayer(new (std::nothrow) Opration_view()); }

Opration_view::~Opration_view() = default;

// ------------------------------------------------------------------ set-up

Opration_view::Opration_view() : LevelBase(Definition()) {}

// The level base brings the screen name, the navigation bar, the listeners
// (the back key on after 1 s), the per-frame update and the squeeze; the
// scene makes its own hint and particle layers inside its play layer.
LevelDef Opration_view::Definition() {
    LevelDef def = LevelDefNamed("Maplewhisk : Opration_view");
    def.hintLayer = false;
    def.particleLayer = false;
    return def;
}

bool Opration_view::buildScene() {
    // -1 means no tool is held; onTouchesBegan lets a tool be picked only in that state.
    Held_Tool = -1;
    AddReminderListener();

    // Comes before the rest because the skeleton, the tools, the hints and Game_Layer are used by
    // the steps below.
    BuildRoom();

    // Her body animations run on track 1. setAnimation replaces what is there, and the two added
    // ones follow in turn.
    Mom_Skeleton->setAnimation(1, kIdleToOh, false);
    Mom_Skeleton->addAnimation(1, kOhToSad, false, 0);
    Mom_Skeleton->addAnimation(1, kSadEB, false, 0);
    // MomStep does nothing while this list is empty, so filling it is what starts her looping. The
    // names are drawn from it only once Pain_Loop is false, and by then Dial has swapped the list
    // for kAfterCallAnims.
    Mom_Anim_List = {kIdleToOh, kOhToSad, kSadEB};
    Pain_Loop = true;

    // Glass_1 and Glass_2 come back for the length of the drink in DropJuice.
    for (const char* slot : {"Baby_Images/Drop_1", "Baby_Images/Drop_2", "Baby_Images/Drop_3", "Drop_Mom_1",
                             "Drop_Mom_2", "Drop_Mom_3", "Drop_Mom_4", "cap", "on tummy img/Head_Phone", "Glass_1",
                             "Glass_2", "uppart", "back-part", "Baby_Images/Color-Lookup-1-copy-2"})
        HideSlot(Mom_Skeleton, slot);
    HideSlotSubStr(Mom_Skeleton, "Juice");
    HideSlotSubStr(Mom_Skeleton, "Straw");

    // The phone becomes usable once the opening pains are over.
    const float pains = GetAnimationDuration(Mom_Skeleton, kIdleToOh) + GetAnimationDuration(Mom_Skeleton, kPainEB);
    // The wait is the sum of two animation lengths: at 2 s and 3 s the phone would become pickable
    // after 5 s. Until the tag is set a touch on the phone does nothing.
    runAction(Sequence::create(DelayTime::create(pains), CallFunc::create([this] {
                                   Phone_Hint->Move_Animaion(D(408, 432), kHintRotation, 0, 20);
                                   Tools[kPhone]->setTag(kTagPickable);
                               }),
                               nullptr));

    // update and onTouchesBegan read the tag of Ambulance_Bar directly, so the panel has to be
    // built before the first frame or touch arrives.
    BuildRacePanel();
    BuildArrival();
    BuildFailPopup();
    // Multiplies the x scale already set from POSX, so it has to come after BuildRoom.
    if (isIphone5) Background->setScaleX(Background->getScaleX() * 1.25f);
    return true;
}

void Opration_view::startScene() {
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "OprationStartVocal");
    Create_PlayArea();
    // A finger going down before the 20 s are over cancels this through the shared key.
    scheduleOnce([this](float) { _Idle_Vaocl(); }, 20.0f, kReminderKey);
}

void Opration_view::BuildRoom() {
    const Size win = Director::getInstance()->getWinSize();

    Root_Layer = Layer::create();
    addChild(Root_Layer);
    Background_Layer = Layer::create();
    Root_Layer->addChild(Background_Layer);
    Game_Layer = Layer::create();
    Root_Layer->addChild(Game_Layer, 20);
    // The anchor is the pivot for scaling, so a scale applied to these layers holds their top
    // centre in place.
    for (Layer* l : {Root_Layer, Background_Layer, Game_Layer}) l->setAnchorPoint(Vec2(0.5f, 1.0f));

    Particles = ParticleSetup::create();
    Game_Layer->addChild(Particles, kit::kOverlayLayerZ);
    // The loop goes over the addresses of the members, so each pointer receives a hint of its own.
    for (HintAnimation** hint : {&Phone_Hint, &Care_Hint_1, &Care_Hint_2, &Care_Hint_3}) {
        *hint = HintAnimation::create();
        Game_Layer->addChild(*hint, kit::kOverlayLayerZ);
    }

    Background = createSprite(Background_Layer, "Opration_view_BG.png", Vec2(win.width / 2, win.height / 2));
    Background->setScale(POSX, POSY);
    Sprite* chair = createSprite(Game_Layer, "Img_Opartion_chair.png", D(807, 343));
    createSprite(chair, "Img_Chari_shadow.png", Vec2(271, 272), -1);

    Mom_Skeleton = SkeletonAnimation::createWithJsonFile("Painting On Tummy.json", "Painting On Tummy.atlas", 1.0f);
    Mom_Skeleton->setPosition(D(738, 307));
    // setScale sets both axes, so the negative x scale that mirrors her has to come after it; in
    // the other order the mirroring would be lost.
    Mom_Skeleton->setScale(0.38f);
    Mom_Skeleton->setScaleX(-0.38f);
    Game_Layer->addChild(Mom_Skeleton);

    createSprite(Game_Layer, "Opration_view_table.png", D(633, 146));
    createSprite(Game_Layer, "Img_jug.png", D(664, 269));

    // The lists are filled by push_back in index order, which keeps entry i of each one about the
    // same tool. They are not cleared first, so a second run would append duplicates.
    for (int i = 0; i < kToolCount; ++i) {
        Tool_Files.push_back(kToolRows[i].image);
        Shadow_Files.push_back(kToolRows[i].shadow);
        Tool_Home.push_back(toolHome(i));
    }
    for (int i = 0; i < kToolCount; ++i) Tools.push_back(createSprite(Game_Layer, Tool_Files[i], Tool_Home[i]));
    // Being children of their tools, the shadows vanish with them when PickTool sets a tool's
    // scale to 0.
    for (int i = 0; i < kToolCount; ++i)
        Tool_Shadows.push_back(createSprite(Tools[i], Shadow_Files[i], centreOf(Tools[i]), -1));
    Tool_Shadows[kBell]->setPosition(Vec2(24, 53));

    createSprite(Game_Layer, "oxygen_tools.png", Vec2(POSX * 89 - static_cast<float>(I5_Width), POSY * 330), 2);
    // One sprite stands in for whichever tool is being carried: PickTool changes its texture, and
    // scale 0 means nothing is shown in the hand.
    Carried_Sprite = createSprite(Game_Layer, "Use_img_1_used.png", Vec2::ZERO);
    Carried_Sprite->setScale(0);
}

void Opration_view::BuildRacePanel() {
    Progress_Panel = Layer::create();
    Progress_Panel->setPosition(D(153, 57));
    Progress_Panel->setScale(0);
    Game_Layer->addChild(Progress_Panel, 3);

    // Sits directly in Game_Layer at z 2, under the panel at z 3, so it can stay up after Win has
    // parked the panel.
    Win_Backdrop = doubleBackdrop(Game_Layer, D(386, 108), 2);
    Win_Backdrop->setScale(0);

    createSprite(Progress_Panel, "Img_Ambulance_Panle.png", D(386, 108));
    // Lights are pushed in the order juice, bell, oxygen. RaceStep pairs them with its bars by
    // index, so a change of order here would light the wrong warning.
    Low_Lights.push_back(blinkingLight(Progress_Panel, D(200, 75)));
    Juice_Bar = careBar(Progress_Panel, "Img_Glass_Progress.png", D(199, 80), 100);
    Low_Lights.push_back(blinkingLight(Progress_Panel, Vec2(POSX * 390 + 10, POSY * 72 + 7)));
    Bell_Bar = careBar(Progress_Panel, "Img_Bell_Progress.png", D(397, 80), 100);
    Low_Lights.push_back(blinkingLight(Progress_Panel, D(599, 78)));
    Oxygen_Bar = careBar(Progress_Panel, "Img_Oxjan_Progress.png", D(601, 80), 100);
    // The one bar that starts empty; it fills during the race while the other three drain.
    Ambulance_Bar = careBar(Progress_Panel, "Img_Main_Progress.png", D(388, 144), 0);
}

void Opration_view::BuildArrival() {
    Arrival_Layer = parkedPopup(Game_Layer, 5);
    // The panel waits 500 units left of where it stops.
    Arrival_Panel = createSprite(Arrival_Layer, "LeveL_complet.png", Vec2(POSX * 489 - 500, POSY * 399));
    // Scale 0 also makes the button untouchable, because hit rejects such nodes. Arrive raises
    // both buttons once the panel has stopped.
    Hospital_Btn = createSprite(Arrival_Layer, "Go_To_Hospet_Btn.png", D(744, 225));
    Hospital_Btn->setScale(0);
    Arrival_Level_Btn = createSprite(Arrival_Layer, "Levle_Btn.png", D(240, 233));
    Arrival_Level_Btn->setScale(0);

    loopFrames(createSprite(Arrival_Panel, "Ambulance_01.png", Vec2(235, 410)), "Ambulance_0%d.png");
    // The tyres are kept in a list so that Arrive can stop their frames at the end of the drive
    // while the ambulance sprite goes on looping.
    for (const Vec2& at : {Vec2(145, 35), Vec2(649, 24)}) {
        Sprite* tyre = createSprite(Arrival_Panel, "A_Tayer_1.png", at);
        loopFrames(tyre, "A_Tayer_%d.png");
        Tyres.push_back(tyre);
    }
}

void Opration_view::BuildFailPopup() {
    Fail_Layer = parkedPopup(Game_Layer, 100);
    createSprite(Fail_Layer, "Level_faile_back.png", D(512, 384));
    createSprite(Fail_Layer, "Fali_popup.png", D(512, 384));
    Label* message = Label::createWithTTF("Level failed \n  try again!", "Chunkfive.ttf", 70);
    message->setHorizontalAlignment(TextHAlignment::LEFT);
    message->setVerticalAlignment(TextVAlignment::TOP);
    message->setColor(Color3B(0, 0, 0));
    message->setPosition(D(525, 442));
    Fail_Layer->addChild(message, 4);
    Fail_Level_Btn = createSprite(Fail_Layer, "Level.png", D(596, 243));
    Fail_Replay_Btn = createSprite(Fail_Layer, "Replay_Btn.png", D(397, 243));
}

void Opration_view::Create_PlayArea() {}

// ------------------------------------------------------------- small members

void Opration_view::UI_Hide() { Setting_Panel->setScale(0); }
// Restores the scale alone. After Win has moved the panel to kParked, a call such as the one in
// Arrive leaves it parked.
void Opration_view::UI_show() { Setting_Panel->setScale(1); }

void Opration_view::EnableKeyBack() { EnabledKeyBack(); }

void Opration_view::Tap_Sound() { KitPlayOnce("common pick.mp3"); }

void Opration_view::Start_Vocal() {
    // The id is kept so that a later voice line can cut this one off instead of talking over it.
    Voice_Id = KitPlayOnce("Oh! I am going to have a baby! Can you take care of me till.mp3");
}

// The reminder follows every finger, also one that goes down or up while
// input is locked: a release lost to a drop's lock would otherwise leave the
// scene without reminders until the next touch.
void Opration_view::AddReminderListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
        // Counting fingers keeps the reminder quiet until the last one lifts: with two down, the
        // first release leaves 1 and sets no timer, the second leaves 0 and starts the 20 s.
        ++Fingers_Down;
        SimpleAudioEngine::getInstance()->stopEffect(Idle_Voice_Id);
        unschedule(kReminderKey);
        // A touch has to be claimed here for its end or cancel to be reported; otherwise the count
        // would stay too high and the reminder would not return.
        return true;
    };
    auto lifted = [this](Touch* touch, Event*) {
        // Frees the play finger even when onTouchesEnded did not get the release, so the next
        // touch is not turned away by the check in onTouchesBegan.
        if (touch->getID() == Followed_Finger) Followed_Finger = -1;
        if (Fingers_Down > 0) --Fingers_Down;
        if (Fingers_Down == 0) scheduleOnce([this](float) { _Idle_Vaocl(); }, 20.0f, kReminderKey);
    };
    listener->onTouchEnded = lifted;
    listener->onTouchCancelled = lifted;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Opration_view::_Idle_Vaocl() {
    const int k = static_cast<int>(random32() % kReminderCount);
    SimpleAudioEngine::getInstance()->stopEffect(Idle_Voice_Id);
    Idle_Voice_Id = KitPlayOnce(kReminderLines[k]);
    // The reminder sets its own next run: left alone from the start, the scene speaks at about 20,
    // 45 and 70 s. A finger going down breaks the chain, and the last release begins it again at
    // 20 s.
    scheduleOnce([this](float) { _Idle_Vaocl(); }, 25.0f, kReminderKey);
}

// Points the three care hints at the homes of the bell, the mask and the juice. They are hidden
// first because they may still be showing a carry target from PickTool, which assigns them to
// tools in a different order.
void Opration_view::Fist_Hint() {
    Care_Hint_1->HideHint();
    Care_Hint_2->HideHint();
    Care_Hint_3->HideHint();
    Care_Hint_1->Move_Animaion(D(285, 470), kHintRotation, 0, 20);
    Care_Hint_2->Move_Animaion(Vec2(POSX * 173 - static_cast<float>(I5_Width), POSY * 390), kHintRotation, 0, 20);
    Care_Hint_3->Move_Animaion(D(636, 325), kHintRotation, 0, 20);
}

// PickTool passes false because it puts one of the hints to use again at once; the two race
// endings pass true to take them off the screen as well.
void Opration_view::HideAllHints(bool scaleToZero) {
    for (HintAnimation* hint : {Phone_Hint, Care_Hint_1, Care_Hint_2, Care_Hint_3}) {
        hint->HideHint();
        if (scaleToZero) hint->setScale(0);
    }
}

// ------------------------------------------------------------------ touches

bool Opration_view::onTouchesBegan(Touch* touch, Event*) {
    // One finger plays; others are not taken while it is down.
    if (Followed_Finger != -1 && Followed_Finger != touch->getID()) return false;
    // Cleared in onTouchesEnded and, as a second path, by the listener in AddReminderListener.
    Followed_Finger = touch->getID();
    Touch_Point = touch_issu(KitTouchInNode(touch, this));
    touchPoint = Touch_Point;

    // While the pad is open, touches go to Dial and to nothing else, so no tool can be picked
    // behind it.
    if (Dial_Open) {
        Dial(touch);
        return true;
    }
    Eye_Rotation_Began(Mom_Skeleton, "Eyeball", "Eyeball_R", "Face_Developer");

    // No stage check is needed for the four buttons, since hit is false for those not yet shown.
    if (hit(Hospital_Btn, touch)) {
        DisableTouch();
        DisableBackKeysForGood();
        // Among other things this ends the siren that Win repeats for up to 25 s. It acts on the
        // scene layer's own actions, so the button's pulse needs its own stop below.
        stopAllActions();
        Hospital_Btn->stopAllActions();
        SimpleAudioEngine::getInstance()->stopAllEffects();
        TapEffect(Hospital_Btn);
        TapSound();
        scheduleOnce([this](float) { hospitel_Open(); }, 1.0f, "OprationHospital");
    } else if (hit(Arrival_Level_Btn, touch)) {
        LeaveByLevelButton(Arrival_Level_Btn);
    } else if (hit(Fail_Level_Btn, touch)) {
        LeaveByLevelButton(Fail_Level_Btn);
        // A refused touch brings no onTouchesEnded, so here Followed_Finger is released by the
        // reminder listener.
        return false;
    } else if (hit(Fail_Replay_Btn, touch)) {
        SimpleAudioEngine::getInstance()->stopAllEffects();
        TapSound();
        TapEffect(Fail_Replay_Btn);
        // The half second lets the tap effect show. The replay is a newly created scene, so no
        // bar, tag or flag has to be reset by hand.
        runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                       Director::getInstance()->replaceScene(Opration_view::createScene());
                                   }),
                                   nullptr));
    }

    // Before the race the bar's tag is not yet kTagRaceOver, which is why the phone can be picked
    // at this stage.
    if (!Race_Over && Ambulance_Bar->getTag() != kTagRaceOver) {
        // The tools are children of Game_Layer, so their boxes are compared in its space.
        const Vec2 inGame = KitTouchInNode(touch, Game_Layer);
        // Tools are tried in index order and the first match wins, so of two overlapping ones the
        // lower index is taken.
        for (int j = 0; j < kToolCount; ++j) {
            if (Tools[j]->getBoundingBox().containsPoint(inGame) && Held_Tool == -1 && Tools[j]->getTag() == kTagPickable) {
                PickTool(j);
                break;
            }
        }
    }
    return true;
}

void Opration_view::PickTool(int j) {
    UI_Hide();
    Tap_Sound();
    HideAllHints(false);
    const ToolRow& row = kToolRows[j];
    // Indexed by tool like kToolRows, with the phone last, so the hint and its row belong to the
    // same tool.
    HintAnimation* carryHint[kToolCount] = {Care_Hint_1, Care_Hint_2, Care_Hint_3, Phone_Hint};
    carryHint[j]->Move_Animaion(D(row.carryHint.x, row.carryHint.y), kCarryHintRotation, row.carryDx, row.carryDy);

    Held_Tool = j;
    // The real tool stays in place at scale 0 and the shared sprite takes over; touch_End_Proess
    // or StartRace brings the tool back.
    Tools[j]->setScale(0);
    Carried_Sprite->setScale(1);
    Carried_Sprite->setPosition(Touch_Point);
    // At z 1 the mask passes behind oxygen_tools.png, which is at z 2, while the other tools at z
    // 10 pass in front of it. The anchor puts the finger near the mask's upper right: on a 200 by
    // 100 image that is the point (190, 88).
    if (j == kMask) {
        Carried_Sprite->setLocalZOrder(1);
        Carried_Sprite->setTexture("Use_img_1_used.png");
        Carried_Sprite->setAnchorPoint(Vec2(0.95f, 0.88f));
    } else {
        Carried_Sprite->setLocalZOrder(10);
        Carried_Sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        Carried_Sprite->setTexture(Tool_Files[j]);
    }
}

void Opration_view::onTouchesMoved(Touch* touch, Event*) {
    Touch_Point = KitTouchInNode(touch, this);
    if (Race_Over) return;
    Eye_Rotation_Move(Mom_Skeleton, Touch_Point, "Eyeball", "Eyeball_R", "", "Eyeball.png", "Eyeball_R.png");
    // During a care step the tool still counts as held, so without the Care_Busy check a moving
    // finger would drag it away or drop it a second time.
    if (Held_Tool == -1 || Care_Busy) return;

    if (Held_Tool == kMask) {
        // Keeps the mask's held point at x 800 or less and y 479 or more: a finger at (850, 400)
        // leaves it at (800, 479).
        Carried_Sprite->setPosition(Vec2(std::min(Touch_Point.x, 800.0f), std::max(Touch_Point.y, 479.0f)));
    } else {
        // The extra 60 units lift the tool above the finger so that it is not covered.
        Carried_Sprite->setPosition(isIphone5 ? Touch_Point + Vec2(0, 60) : Touch_Point);
    }
    // The drop happens on contact during the move, not on release; a finger lifted before contact
    // sends the tool home.
    if (!Carried_Sprite->getBoundingBox().intersectsRect(targetSquare(Held_Tool))) return;
    switch (Held_Tool) {
        case kBell: DropBell(); break;
        case kJuice: DropJuice(); break;
        case kMask: DropMask(); break;
        default: DropPhone(); break;
    }
}

void Opration_view::onTouchesEnded(Touch* touch, Event*) {
    Followed_Finger = -1;
    Touch_Point = KitTouchInNode(touch, this);
    if (Race_Over) return;
    Eye_Rotation_End(Mom_Skeleton, "Eyeball", "Eyeball_R", "", "Eyeball.png", "Eyeball_R.png");
    // While Care_Busy is set the release is ignored, because the step's own callback calls
    // touch_End_Proess when the animation ends.
    if (Held_Tool != -1 && !Care_Busy) touch_End_Proess();
    plat::log("Vec2(POSX*%.0f,POSY*%.0f)", Touch_Point.x, Touch_Point.y);
}

// Serves both a release away from the target and the end of a care step. The carried sprite flies
// home in 0.3 s, and only then does the real tool reappear and Held_Tool become -1, so no other
// tool can be picked during the flight. After the bell and the juice the sprite is already at
// scale 0, so that flight is not seen.
void Opration_view::touch_End_Proess() {
    UI_show();
    Care_Busy = false;
    if (Held_Tool == kPhone) {
        Touch_Method(1.5f);
        Carried_Sprite->runAction(Sequence::create(MoveTo::create(0.3f, Tool_Home[kPhone]), CallFunc::create([this] {
                                                       Carried_Sprite->setScale(0);
                                                       Phone_Hint->HideHint();
                                                       Phone_Hint->Move_Animaion(D(408, 432), kHintRotation, 0, 20);
                                                       Tools[kPhone]->setScale(1);
                                                       Held_Tool = -1;
                                                   }),
                                                   DelayTime::create(0.2f), nullptr));
    } else if (Held_Tool != -1) {
        // The hints return 0.5 s later, after the 0.3 s flight has ended.
        scheduleOnce([this](float) { Fist_Hint(); }, 0.5f, kFirstHintKey);
        Touch_Method(1.0f);
        Carried_Sprite->runAction(Sequence::create(MoveTo::create(0.3f, Tool_Home[Held_Tool]), CallFunc::create([this] {
                                                       Carried_Sprite->setScale(0);
                                                       if (Held_Tool != -1) Tools[Held_Tool]->setScale(1);
                                                       Held_Tool = -1;
                                                   }),
                                                   DelayTime::create(0.2f), nullptr));
    }
}

// ------------------------------------------------------------------- drops

void Opration_view::DropPhone() {
    SimpleAudioEngine::getInstance()->stopEffect(Voice_Id);
    Voice_Id = KitPlayOnce("Call 911.mp3");
    // The lock outlasts the 0.2 s jump. Until that ends the phone still counts as held and
    // Care_Busy is false, so a further move would otherwise drop it again.
    Touch_Method(0.6f);
    Phone_Hint->HideHint();
    Carried_Sprite->runAction(Sequence::create(
        Spawn::create(JumpTo::create(0.2f, D(750, 417), 10, 1), ScaleTo::create(0.2f, 0), nullptr),
        CallFunc::create([this] {
            // The phone itself stays at scale 0 while the pad is up; StartRace shows it again.
            Held_Tool = -1;
            Phone_Proess();
        }),
        nullptr));
}

// Fills the bar completely whatever was left in it. RaceStep keeps draining while the care
// animation plays, so a bar that reaches 2 before this call still loses the race.
void Opration_view::Refill(ProgressTimer* bar) {
    bar->setPercentage(100);
    Particles->ResetParticle(false, Vec2(720, 410), 0.5f);
    bar->runAction(Sequence::create(ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.2f, 1.0f), nullptr));
}

// What every care drop does first: the tool stays held until its step ends,
// the bar back, the care hints off, input locked for 1.5 s.
void Opration_view::BeginCareStep() {
    // Blocks dragging and the release handling until touch_End_Proess clears it at the end of the
    // animation, which may last longer than the touch lock below.
    Care_Busy = true;
    UI_show();
    Care_Hint_1->HideHint();
    Care_Hint_2->HideHint();
    Care_Hint_3->HideHint();
    Touch_Method(1.5f);
}

void Opration_view::DropBell() {
    BeginCareStep();
    KitPlayOnce("Bell Sound.mp3");
    Carried_Sprite->runAction(
        Sequence::create(JumpTo::create(0.2f, D(657, 468), 50, 1), ScaleTo::create(0.2f, 0), nullptr));
    // The kiss starts at the drop; the bar refills when it ends.
    Mom_Skeleton->setAnimation(1, "PV_Kiss", false);
    // The wait runs on Background, so stopAllActions on the scene layer does not cancel it.
    Background->runAction(Sequence::create(DelayTime::create(GetAnimationDuration(Mom_Skeleton, "PV_Kiss")),
                                           CallFunc::create([this] {
                                               touch_End_Proess();
                                               Refill(Bell_Bar);
                                           }),
                                           nullptr));
}

void Opration_view::DropJuice() {
    BeginCareStep();
    Carried_Sprite->stopAllActions();
    Carried_Sprite->setPosition(D(662, 397));
    Carried_Sprite->setScale(0);
    Mom_Skeleton->setAnimation(1, "PV_Drink", false);
    // The glass belongs to the skeleton, so it is shown for the drink in place of the carried
    // sprite and hidden again in the callback.
    ShowSlot(Mom_Skeleton, "Glass_1");
    ShowSlot(Mom_Skeleton, "Glass_2");
    Background->runAction(Sequence::create(DelayTime::create(GetAnimationDuration(Mom_Skeleton, "PV_Drink")),
                                           CallFunc::create([this] {
                                               Refill(Juice_Bar);
                                               HideSlot(Mom_Skeleton, "Glass_1");
                                               HideSlot(Mom_Skeleton, "Glass_2");
                                               touch_End_Proess();
                                           }),
                                           nullptr));
}

void Opration_view::DropMask() {
    BeginCareStep();
    // The mask stays on the mother's face while she breathes.
    Carried_Sprite->setPosition(D(730, 553));
    Mom_Skeleton->setAnimation(1, "PV_Mask", false);
    // Unlike the bell and the juice, this wait runs on the scene layer itself, so a stopAllActions
    // there ends it before the refill.
    runAction(Sequence::create(DelayTime::create(GetAnimationDuration(Mom_Skeleton, "PV_Mask")),
                               CallFunc::create([this] {
                                   touch_End_Proess();
                                   Refill(Oxygen_Bar);
                               }),
                               nullptr));
}

// ----------------------------------------------------------------- dial pad

void Opration_view::Phone_Proess() {
    Dial_Layer = Layer::create();
    Dial_Layer->setScale(0);
    Game_Layer->addChild(Dial_Layer, 50);
    // Set before the pad has finished growing, so touches already go to Dial during the opening.
    Dial_Open = true;
    Dial_Layer->runAction(EaseElasticIn::create(ScaleTo::create(0.2f, 1.0f), 0.2f));

    Phone_Hint->HideHint();
    Phone_Hint->ShowTapHintHand(Vec2(POSX * 603, POSY * 292 + kDialLift), 0, 0.1f);

    // A child of Game_Layer rather than of the pad, so it does not shrink with the pad and Dial
    // has to hide it separately.
    Dial_Backdrop = doubleBackdrop(Game_Layer, Vec2(512, 384), 5);
    createSprite(Dial_Layer, "MAin_Phone.png", Vec2(512, 414));
    // The index is also the number in the image name, so Dial can test for 9 and 1 by index.
    for (int i = 0; i < 12; ++i) {
        Sprite* key = createSprite(Dial_Layer, "Phone_button.png", Vec2::ZERO);
        Key_Digits.push_back(createSprite(key, getFormatedString("Number_%d.png", i), centreOf(key)));
        key->setPosition(Vec2(POSX * kKeyPoints[i].x, POSY * kKeyPoints[i].y + kDialLift));
        Dial_Keys.push_back(key);
    }
    Call_Key = createSprite(Dial_Layer, "Phone_cal_button.png", Vec2(POSX * 513, POSY * 190 + kDialLift));
    // The digits 9, 1, 1 are made in advance on one spot at scale 0; Dial reveals them one by one
    // and spreads them apart.
    for (const char* digit : {"Number_9.png", "Number_1.png", "Number_1.png"}) {
        Sprite* typed = createSprite(Dial_Layer, digit, Vec2(POSX * 543, POSY * 449 + kDialLift));
        typed->setScale(0);
        Typed_Digits.push_back(typed);
    }
}

void Opration_view::KeyFlash(Sprite* key) {
    Vec2 at = key->getPosition();
    // The flash is a child of the scene layer and not of the pad, and is placed 45 units lower
    // when the running scene is scaled vertically.
    if (Director::getInstance()->getRunningScene()->getScaleY() != 1.0f) at.y -= 45;
    Sprite* flash = createSprite(this, "Tap_number.png", at, 100);
    flash->setColor(Color3B(255, 0, 0));
    flash->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.3f, 1.5f), FadeOut::create(0.3f), nullptr),
                                      RemoveSelf::create(), nullptr));
}

void Opration_view::Dial(Touch* touch) {
    const Vec2 inDial = KitTouchInNode(touch, Dial_Layer);
    for (int i = 0; i < 12; ++i) {
        Sprite* key = Dial_Keys[i];
        // An opacity of 250 marks a key as used up while looking almost the same as 255, so such a
        // key is skipped here.
        if (!key->getBoundingBox().containsPoint(inDial) || key->getOpacity() != 255) continue;
        // The order 9, 1, 1, call is enforced by tags: key 1 works once key 9 is tagged, and the
        // call key once key 1 is. Other digits have no effect beyond the log line.
        if (i == 9) {
            key->setOpacity(250);
            KitPlayOnce(getFormatedString("Number Dial %d.mp3", 9));
            KeyFlash(key);
            if (key->getTag() != kTagPickable) {
                key->setTag(kTagPickable);
                Typed_Digits[0]->setScale(1);
                Phone_Hint->HideHint();
                Phone_Hint->ShowTapHintHand(Vec2(POSX * 441, POSY * 375 + kDialLift), 0, 0.1f);
            }
        } else if (i == 1 && Dial_Keys[9]->getTag() == kTagPickable) {
            KeyFlash(key);
            KitPlayOnce(getFormatedString("Number Dial %d.mp3", 1));
            if (Ones_Typed == 0) {
                Phone_Hint->HideHint();
                Phone_Hint->ShowTapHintHand(Vec2(POSX * 436, POSY * 381 + kDialLift), 0, 0.1f);
                Typed_Digits[1]->setScale(1);
                // From a common x, the first 1 puts the digits at x - 15 and x + 15; the second
                // moves them to x - 25 and x + 5 and sets the last one at x + 30.
                Typed_Digits[0]->setPositionX(Typed_Digits[0]->getPositionX() - 15);
                Typed_Digits[1]->setPositionX(Typed_Digits[1]->getPositionX() + 15);
            } else if (Ones_Typed == 1) {
                key->setOpacity(250);
                Phone_Hint->HideHint();
                Phone_Hint->ShowTapHintHand(Vec2(POSX * 512, POSY * 190 + kDialLift), 0, 0.1f);
                UI_show();
                // This tag is what the call key checks below, so it is set at the second 1 and not
                // at the first.
                key->setTag(kTagPickable);
                Typed_Digits[2]->setScale(1);
                Typed_Digits[0]->setPositionX(Typed_Digits[0]->getPositionX() - 10);
                Typed_Digits[1]->setPositionX(Typed_Digits[1]->getPositionX() - 10);
                Typed_Digits[2]->setPositionX(Typed_Digits[2]->getPositionX() + 30);
            }
            ++Ones_Typed;
        }
        plat::log("i===%d", i);
    }

    if (!Call_Key->getBoundingBox().containsPoint(inDial) || Dial_Keys[1]->getTag() != kTagPickable) return;
    // From the next frame on, MomStep picks at random from the new list instead of repeating the
    // pain pair.
    Pain_Loop = false;
    Mom_Anim_List = kAfterCallAnims;
    // Dial_Open stays true until StartRace, so the lock has to cover the 0.2 s shrink; a second
    // tap on the call key would otherwise run this part again.
    Touch_Method(1.5f);
    Dial_Backdrop->setScale(0);
    Phone_Hint->HideHint();
    TapSound();
    // The race starts once the pad has shrunk away.
    Dial_Layer->runAction(Sequence::create(EaseElasticOut::create(ScaleTo::create(0.2f, 0), 0.1f),
                                           CallFunc::create([this] { StartRace(); }), nullptr));
}

void Opration_view::StartRace() {
    Tools[kPhone]->setScale(1);
    Tools[kPhone]->setOpacity(250);
    Progress_Panel->runAction(EaseElasticInOut::create(ScaleTo::create(0.2f, 1.0f), 0.2f));
    Dial_Open = false;
    // The actual start of the race: from now on update calls RaceStep.
    Ambulance_Bar->setTag(kTagPickable);
    scheduleOnce([this](float) { Fist_Hint(); }, 0.5f, kFirstHintKey);
    SimpleAudioEngine::getInstance()->stopEffect(Voice_Id);
    Voice_Id = KitPlayOnce("Make sure progress bar is full.mp3");
    // The loop tags the phone as well, so the line after it has to come second to take the phone
    // out of play.
    for (Sprite* tool : Tools) tool->setTag(kTagPickable);
    Tools[kPhone]->setTag(kTagUsed);
}

// --------------------------------------------------------------- per frame

void Opration_view::update(float dt) {
    LevelBase::update(dt);
    if (Ambulance_Bar->getTag() == kTagPickable) RaceStep();
    // Runs in every stage, so she keeps moving before the call, during the race and behind the
    // popups.
    MomStep();
}

void Opration_view::RaceStep() {
    // The steps are per frame and do not use dt, so the race's pace follows the frame rate. At 60
    // frames a second the juice goes from 100 to 2 in 1960 frames, about 33 s.
    addToBar(Juice_Bar, -0.05);
    // The two steps average 0.075 a frame, so the bell bar empties fastest, in about 22 s at 60
    // frames a second.
    addToBar(Bell_Bar, (random32() % 2 == 1) ? -0.05 : -0.1);
    addToBar(Oxygen_Bar, -0.05);
    // Advances on about half the frames, 0.025 on average, so reaching 99 takes some 3960 frames,
    // or 66 s at 60 frames a second. Each care bar therefore needs refilling along the way.
    if (random32() % 2 == 0) addToBar(Ambulance_Bar, 0.05);

    // Failure is tested first, so if a care bar runs out in the frame that completes the ambulance
    // bar, the race is lost.
    if (Juice_Bar->getPercentage() <= 2 || Bell_Bar->getPercentage() <= 2 || Oxygen_Bar->getPercentage() <= 2) {
        // Changing the tag stops update from calling RaceStep again, so the popup is started once.
        Ambulance_Bar->setTag(kTagRaceOver);
        lavel_Faile_Popup();
    } else if (Ambulance_Bar->getPercentage() >= 99) {
        Win();
    }
    const ProgressTimer* bars[3] = {Juice_Bar, Bell_Bar, Oxygen_Bar};
    for (int i = 0; i < 3; ++i) Low_Lights[i]->setVisible(bars[i]->getPercentage() <= 20);
}

void Opration_view::MomStep() {
    if (!Mom_Skeleton || Mom_Anim_List.empty()) return;
    // A skeleton without these animations (its files missing) queues nothing.
    auto queue = [this](const std::string& name) {
        if (Mom_Skeleton->findAnimation(name)) Mom_Skeleton->addAnimation(1, name, false, 0);
    };
    TrackEntry* current = Mom_Skeleton->getCurrent(1);
    // Adds more as soon as the last queued animation is playing, so the track does not run dry.
    // This also covers care steps: their setAnimation drops the queue, and the next frame puts a
    // new follower behind it.
    if (!current || !current->getNext()) {
        if (Pain_Loop) {
            queue(kIdleToOh);
            queue(kOhToSad);
        } else {
            queue(Mom_Anim_List[random32() % Mom_Anim_List.size()]);
        }
    }
    // Her voice follows her animations, held while the pad is open and once
    // the race is over.
    if (!Dial_Open && !Race_Over) Mom_Voice.update(Mom_Skeleton);
}

// ------------------------------------------------------- the race's two ends

void Opration_view::lavel_Faile_Popup() {
    // From here tools cannot be picked and moves are ignored, while onTouchesBegan still answers
    // the popup's buttons.
    Race_Over = true;
    Progress_Panel->setScale(0);
    Progress_Panel->setPosition(kParked);
    HideAllHints(true);
    // Only these three buttons are moved away; the panel itself stays, whereas Win parks it whole.
    for (Sprite* button : {Setting_Panel->Level_Btn, Setting_Panel->Next_Btn, Setting_Panel->Previous_Btn})
        button->setPosition(kParked);
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                   Fail_Layer->setScale(1);
                                   KitPlayOnce("level failed try again.mp3");
                                   Fail_Layer->setPosition(Vec2(1, 0));
                               }),
                               nullptr));
}

void Opration_view::Win() {
    Win_Backdrop->setScale(5);
    Setting_Panel->stopAllActions();
    Setting_Panel->setScale(0);
    Setting_Panel->setPosition(kParked);
    Race_Over = true;
    Progress_Panel->setScale(0);
    Progress_Panel->setPosition(kParked);
    // Stops RaceStep from running in later frames, so Win is entered once.
    Ambulance_Bar->setTag(kTagRaceOver);
    Touch_Method(3.0f);
    HideAllHints(true);
    SimpleAudioEngine::getInstance()->stopEffect(Voice_Id);
    Voice_Id = KitPlayOnce("Voila! Ambulance has arrived.mp3");
    // Three rounds of 8.45 s keep the siren going for about 25 s, unless leaving the level stops
    // the scene's actions earlier.
    runAction(Repeat::create(Sequence::create(CallFunc::create([] { KitPlayOnce("Ambulance Sound.mp3"); }),
                                              DelayTime::create(8.45f), nullptr),
                             3));
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { Arrive(); }), nullptr));
}

void Opration_view::Arrive() {
    Arrival_Layer->setScale(1);
    UI_show();
    Arrival_Layer->setPosition(Vec2(1, 0));
    Arrival_Panel->setTag(kTagUsed);
    Arrival_Panel->stopAllActions();
    // After 2 s of waiting the panel slides 500 units right in 3 s, so the buttons appear 5.3 s
    // after this call.
    Arrival_Panel->runAction(Sequence::create(DelayTime::create(2.0f), MoveTo::create(3.0f, D(489, 399)),
                                              DelayTime::create(0.3f), CallFunc::create([this] {
                                                  for (Sprite* tyre : Tyres) tyre->stopAllActions();
                                                  Hospital_Btn->setScale(1);
                                                  ScaleInOutEffect(Hospital_Btn);
                                                  Arrival_Level_Btn->setScale(1);
                                              }),
                                              nullptr));
}

void Opration_view::LeaveByLevelButton(Sprite* button) {
    DisableTouch();
    DisableBackKeysForGood();
    SimpleAudioEngine::getInstance()->stopAllEffects();
    // Affects the scene layer's own actions only, so the bounce started on the button below still
    // runs and its callback can change the scene.
    stopAllActions();
    TapSound();
    TapEffect(button);
    // The bounce plays out first; the level screen is asked for when it ends.
    button->runAction(Sequence::create(
        EaseBounceInOut::create(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.1f, 1.0f), nullptr)),
        CallFunc::create([] {
            Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
        }),
        nullptr));
}

void Opration_view::hospitel_Open() {
    // At z 500 the ward covers the whole game, including the popup layers at z 5 and 100.
    Hospital_Layer = Layer::create();
    Game_Layer->addChild(Hospital_Layer, 500);
    Clock_Sound_Id = KitPlayLoop("Clock Timer.mp3");
    Sprite* ward = createSprite(Hospital_Layer, "Hospitle_bg.png", Vec2(512, 384), 5);
    if (isIphone5) ward->setScaleX(1.3f);
    createSprite(Hospital_Layer, "Hospitel_clock.png", D(474, 563), 5);
    createSprite(Hospital_Layer, "Hospitel_center-point1.png", D(474, 563), 5);
    Minute_Hand = createSprite(Hospital_Layer, "Hospitel_munite.png", D(475, 561), 5);
    // Moves the pivot to the bottom end of the hand, so it turns around the clock's centre like a
    // real hand and not around its own middle.
    Minute_Hand->setAnchorPoint(Vec2(0.5f, 0));
    createSprite(Hospital_Layer, "Hospitel__over.png", D(472, 594), 5);
    Cry_Sound_Id = KitPlayLoop("Baby_Hospital_cry.mp3");

    // The hand is the timer for this stage: one full turn takes 10 s, and its end leaves for the
    // second part.
    Minute_Hand->runAction(Sequence::create(RotateBy::create(10.0f, 360), CallFunc::create([this] {
                                                auto* audio = SimpleAudioEngine::getInstance();
                                                audio->stopEffect(Clock_Sound_Id);
                                                audio->stopAllEffects();
                                                audio->stopEffect(Cry_Sound_Id);
                                                // The old scene lives on during the 0.5 s fade, so
                                                // its update, timers and actions are stopped before
                                                // the change.
                                                unscheduleUpdate();
                                                unscheduleAllCallbacks();
                                                stopAllActions();
                                                Director::getInstance()->replaceScene(TransitionFade::create(
                                                    0.5f, Opration_Veiw_Second_Part::createScene(), Color3B::BLACK));
                                            }),
                                            nullptr));
}

// ----------------------------------------------------------------- back key

void Opration_view::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    // Pending callbacks such as the delayed popup, the hints and the reminder are cleared before
    // leaving, so none of them fires while the level screen takes over.
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    DisableBackKeysForGood();
    LevelScreen::LeaveByBackKey(this);
}
