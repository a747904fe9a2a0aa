/*
 * Runs the hospital scene as a chain of steps that setStep records and turns into tool tags, which
 * pickTool and pickBaby read to see what may be taken. Dirt is kept as slot alpha on the mother's
 * skeleton: wipeMom and wipeBaby lower it, and the last clean spot starts the next step. While
 * Is_Cut_Popup is set, touches go to cutPick, cutDrag and cutRelease instead. move_Item stays set
 * until an item's way home has ended. Much of the progress hangs on callbacks at the end of
 * actions, so the back key stops those actions before it leaves.
 */
#include "Opration_Veiw_Second_Part.h"

#include <new>

#include "AnimationVoice.h"
#include "Cooldown.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "OperationView4.h"
#include "ParticleSetup.h"
#include "SceneKit.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"

using namespace plat;

namespace {

using Hospital = Opration_Veiw_Second_Part;

constexpr const char* kMomJson = "Painting On Tummy.json";
constexpr const char* kMomAtlas = "Painting On Tummy.atlas";
constexpr const char* kBabyJson = "Baby_Hospital.json";
constexpr const char* kBabyAtlas = "Baby_Hospital.atlas";
constexpr const char* kCordSlot = "Baby_Images/Color-Lookup-1-copy-2";
constexpr const char* kTowelSound = "towel clean.mp3";
constexpr const char* kIdleVoiceKey = "HospitalIdleVoice";
constexpr const char* kPopupKey = "HospitalCutPopup";

// Voice lines.
constexpr const char* kOpeningLine = "Wow! New born baby is here, can you take care of mom and little one_.mp3";
constexpr const char* kCleanFaceLine = "Clean my face.mp3";
constexpr const char* kCleanBabyLine = "clean baby with the help of the towel.mp3";
constexpr const char* kClampLine = "Put the clamps on umbilical cord.mp3";
constexpr const char* kCutLine = "Cut the umbilical corn with the scissors.mp3";
constexpr const char* kWeighLine = "Now, check the weight of baby.mp3";
constexpr const char* kPerfectLine = "Its perfect.mp3";
const char* const kIdleLines[] = {
    "Are you there_ I am waiting.mp3",
    "Come back, we are not done yet_.mp3",
    "hey, where are you_, baby needs your help.mp3",
    "Hey, where are you_.mp3",
    "I am alone, I need your help till the ambulance arrived.mp3",
};

// Timings (seconds).
constexpr float kOpeningDelay = 1.0f;      // creation to the opening line
constexpr float kTowelDelay = 5.0f;        // opening line to the towel's line
constexpr float kFirstReminder = 20.0f;    // creation or a touch up to a reminder
constexpr float kNextReminder = 25.0f;     // one reminder to the next
constexpr float kSfxSnippet = 0.3f;        // the towel sound's longest snippet
constexpr float kPopupDelay = 1.5f;        // the baby clean to the popup
constexpr float kHandOverDelay = 4.5f;     // the baby on the scale to the hand-over
constexpr float kHandOverIris = 0.5f;

// Cleaning.
constexpr double kWipe = 0.01;             // dirt taken by one hit
// A wiped spot jumps from just above 0.2 to 0, so this limit falls in the gap between the two.
constexpr float kCleanBelow = 0.1f;        // a spot counts as clean below this
constexpr float kSnapClean = 0.2f;         // a wiped spot this clean is snapped to 0
constexpr double kMomProgress = 0.29;      // bar percent per hit on the mother
constexpr double kBabyProgress = 0.4;      // bar percent per hit on the baby

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }
float i5() { return static_cast<float>(I5_Width); }

// Values stepped in double precision and kept as floats.
float addStep(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

// Hit rectangles: the corner in design units, the size in window units.
Rect designRect(float x, float y, float w, float h) { return Rect(POSX * x, POSY * y, w, h); }

// The spots: the slot holding the dirt and the point the target is built from.
struct Spot {
    const char* slot;
    Vec2 point;
};
// Must hold kMomSpots rows: a missing one would be zero-filled and leave a null slot name.
const Spot kMomSpotTable[Hospital::kMomSpots] = {
    {"Drop_Mom_1", {772, 583}},
    {"Drop_Mom_2", {745, 541}},
    {"Drop_Mom_3", {777, 560}},
    {"Drop_Mom_4", {807, 537}},
};
const Spot kBabySpotTable[Hospital::kBabySpots] = {
    {"Baby_Images/Drop_1", {704, 462}},
    {"Baby_Images/Drop_2", {742, 495}},
    {"Baby_Images/Drop_3", {708, 505}},
};
// Target of a spot around its reference point (px, py) in window units.
Rect momTarget(const Vec2& p) { return Rect(p.x - 100, p.y, 80, 60); }
Rect babyTarget(const Vec2& p) { return Rect(p.x - 80, p.y, 45, 50); }

// The panel tools: file, in-hand image and panel position (x shifted left by
// I5_Width).
struct PanelTool {
    const char* file;
    const char* inHand;
    float x, y;
};
// The row number is the tool number: Tools, Used_Tools, Tool_Pos and move_Item share it, so rows
// cannot be reordered on their own.
const PanelTool kToolTable[4] = {
    {"O_2_Pnale_Stare.png", "O_2_Used_Stare.png", 228, 450},  // towel for the mother
    {"O_2_Pnale_Stare.png", "O_2_Used_Stare.png", 228, 450},  // its invisible twin for the baby
    {"O_2_bottel.png", "O_2_Used_Tablet.png", 50, 493},       // tablet bottle (scenery)
    {"O_2_Pnal_Glass.png", "O_2_Pnal_Glass.png", 325, 465},   // water glass (scenery; carries the weighing)
};

// A missing skeleton or slot reads as 0, which counts as clean, so a lost slot does not hold up
// the step.
float slotAlpha(SkeletonAnimation* skeleton, const char* name) {
    Slot* slot = skeleton ? skeleton->findSlot(name) : nullptr;
    return slot ? slot->getColor().a : 0.0f;
}

void setSlotAlpha(SkeletonAnimation* skeleton, const char* name, float a) {
    if (Slot* slot = skeleton ? skeleton->findSlot(name) : nullptr) slot->getColor().a = a;
}

// The mother's optional parts this scene never shows (both mothers).
void hideHospitalExtras(SkeletonAnimation* mom) {
    setSlotAlpha(mom, "cap", 0);
    setSlotAlpha(mom, "on tummy img/Head_Phone", 0);
    HideSlotSubStr(mom, "Juice");
    HideSlotSubStr(mom, "Straw");
    for (const char* slot : {"Glass_1", "Glass_2", "uppart", "back-part"}) HideSlot(mom, slot);
}

SkeletonAnimation* hospitalMom(Node* parent, const Vec2& position) {
    SkeletonAnimation* mom = SkeletonAnimation::createWithJsonFile(kMomJson, kMomAtlas, 1.0f);
    mom->setPosition(position);
    mom->setScale(0.38f);
    // Has to follow setScale, which would overwrite the mirrored x with a positive value.
    mom->setScaleX(-0.38f);
    parent->addChild(mom, 0);
    return mom;
}

}  // namespace

Scene* Opration_Veiw_Second_Part::createScene() { return KitCreateScene<Opration_Veiw_Second_Part>(); }

Opration_Veiw_Second_Part* Opration_Veiw_Second_Part::create() {
    return KitCreateLayer(new (std::nothrow) Opration_Veiw_Second_Part());
}

// The scene's own reminder and layers replace the base's: one content layer
// (`Main_Layer`) holding the background and play layers, with the hint and
// particle layers inside the play layer.
Opration_Veiw_Second_Part::Opration_Veiw_Second_Part()
    : LevelBase([] {
          LevelDef d = LevelDefNamed("Maplewhisk : Opration_Veiw_Second_Part");
          d.hintLayer = false;
          d.particleLayer = false;
          return d;
      }()) {}

Opration_Veiw_Second_Part::~Opration_Veiw_Second_Part() = default;

// k counts from 1, so 1 to kMomSpots is valid; 0 would read in front of the table.
float Opration_Veiw_Second_Part::momSpot(int k) const { return slotAlpha(Mom, kMomSpotTable[k - 1].slot); }
// The baby's dirt is also a set of slots on Mom; the separate Baby skeleton is not involved in the
// wiping.
float Opration_Veiw_Second_Part::babySpot(int k) const { return slotAlpha(Mom, kBabySpotTable[k - 1].slot); }

// ------------------------------------------------------------------ set-up

bool Opration_Veiw_Second_Part::buildScene() {
    move_Item = kNothing;
    addReminderListener();
    Main_Layer = Layer::create();
    addChild(Main_Layer);
    Bg_Layer = Layer::create();
    Main_Layer->addChild(Bg_Layer);
    Play_Layer = Layer::create();
    Main_Layer->addChild(Play_Layer, 20);
    for (Layer* l : {Main_Layer, Bg_Layer, Play_Layer}) l->setAnchorPoint(Vec2(0.5f, 1.0f));
    // The running scene's scale is made up on these two, as the base does for its layers.
    layers = {Bg_Layer, Play_Layer};
    Particles = ParticleSetup::create();
    Play_Layer->addChild(Particles, kit::kOverlayLayerZ);
    Hint = HintAnimation::create();
    Play_Layer->addChild(Hint, kit::kOverlayLayerZ);

    const Size win = Director::getInstance()->getWinSize();
    Bg = createSprite(Bg_Layer, "Opartion_View2_bg.png", Vec2(win.width / 2, win.height / 2));
    Bg->setScale(POSX, POSY);
    if (isIphone5) Bg->setScaleX(1.25f);

    createSprite(Play_Layer, "O_2_Bottle_Bad.png", D(561, 505));
    createSprite(Play_Layer, "O_2_Bad.png", D(517, 360));

    Mom = hospitalMom(Play_Layer, D(673, 285));
    Mom->setAnimation(1, "Baby_Mom_Idle", true);
    // Eight cries wait behind the looping idle. update adds nothing until the last of them is
    // playing, since each earlier entry still has a successor.
    for (int i = 0; i < 8; ++i) Mom->addAnimation(1, "Baby Cry_Mom", false, 0);
    hideHospitalExtras(Mom);
    Idle_Anims = {"Baby_Mom_Idle"};
    for (const Spot& s : kBabySpotTable) ShowSlot(Mom, s.slot);
    for (const Spot& s : kMomSpotTable) ShowSlot(Mom, s.slot);

    createSprite(Play_Layer, "O_2_Bad_machine.png", D(959, 415));
    createSprite(Play_Layer, "O_2_Bad_Baby_Bad.png", D(778, 336));
    Scale_Shadow = createSprite(Play_Layer, "Bad_shadow.png", D(866, 230));
    Scale_Shadow->setScale(0);

    Baby = SkeletonAnimation::createWithJsonFile(kBabyJson, kBabyAtlas, 1.0f);
    Baby->setPosition(D(620, 11));
    // Hidden by scale until pickBaby lifts it.
    Baby->setScale(0);
    Play_Layer->addChild(Baby, 0);
    Baby->setAnimation(1, "Idle", true);
    HideSlot(Baby, "pipe");

    createSprite(Play_Layer, "O_2_Bad_Left_Glass.png", D(778, 336), 3);

    for (const PanelTool& t : kToolTable) {
        const Vec2 home = Vec2(POSX * t.x - i5(), POSY * t.y);
        // Touch_End flies the in-hand picture back to this stored point.
        Tool_Pos.push_back(home);
        Sprite* tool = createSprite(Play_Layer, t.file, home, 1);
        tool->setTag(kToolLocked);
        Tools.push_back(tool);
    }
    // pickTool tests box, tag and cooldown but not opacity, so the unseen twin can still be picked
    // up at the visible towel's place.
    Tools[kBabyTowel]->setOpacity(0);
    Tablet_Img = createSprite(Play_Layer, "O_2_Used_Tablet.png", Vec2(POSX * 80 - i5(), POSY * 460), 1);
    Glass_Shadow = createSprite(Play_Layer, "O_2_Glass_shadow.png", D(330, 465), 0);
    for (const PanelTool& t : kToolTable) {
        Sprite* inHand = createSprite(Play_Layer, t.inHand, Vec2(0, 0), 10);
        inHand->setScale(0);
        Used_Tools.push_back(inHand);
    }

    Progress_Back = createSprite(Play_Layer, "Opration_View_Progress_Back.png", D(520, 706), 0);
    Weight_Img = createSprite(Play_Layer, "wight_Baby_1.png", D(949, 456), 0);
    Weight_Img->setColor(Color3B::WHITE);
    Weight_Img->setScale(0);

    // A probe rather than scenery: its bounding box, placed at or near the finger, is what must
    // touch a target, so the picture's size and scale set the reach.
    ToolCollider = createSprite(this, "close.png", Vec2(0, 0), -100);
    ToolCollider->setScale(2.2f);

    for (const Spot& s : kMomSpotTable) Drop_Mom_Pos.push_back(s.point);
    for (const Spot& s : kBabySpotTable) Drop_Baby_Pos.push_back(s.point);

    Progress_Bar = ProgressTimer::create(Sprite::create("Opration_Veiw_Progress.png"));
    const Size back = Progress_Back->getContentSize();
    Progress_Bar->setPosition(Vec2(back.width / 2, back.height / 2));
    Progress_Bar->setType(ProgressTimer::Type::BAR);
    // Midpoint at the left edge and change along x alone make the bar fill from left to right.
    Progress_Bar->setMidpoint(Vec2(0, 0.5f));
    Progress_Bar->setBarChangeRate(Vec2(1, 0));
    Progress_Bar->setPercentage(0);
    Progress_Back->addChild(Progress_Bar);
    Progress_Back->setScale(0);
    // Indexes Tools, so it must come after the loop that fills it.
    setStep(Step::Opening);
    return true;
}

void Opration_Veiw_Second_Part::startScene() {
    scheduleOnce([this](float) { Start_Vocal(); }, kOpeningDelay, "HospitalStartVocal");
    scheduleIdleVoice(kFirstReminder);
}

// The tool tags follow the step: the towel (tool 0) is ready while the
// mother's face is wiped, its twin (tool 1) while the baby is, and the glass
// (tool 3) carries the open weighing.
void Opration_Veiw_Second_Part::setStep(Step s) {
    Current_Step = s;
    // Locking every tool first means at most one is open at a time; steps without a line below
    // leave all of them locked.
    for (Sprite* tool : Tools) tool->setTag(kToolLocked);
    if (s == Step::MomFace) Tools[kMomTowel]->setTag(kToolReady);
    if (s == Step::BabyBody) Tools[kBabyTowel]->setTag(kToolReady);
    if (s == Step::Weighing) Tools[3]->setTag(kWeighingOpen);
}

// ------------------------------------------------------------------ small members

void Opration_Veiw_Second_Part::UI_Hide() {
    if (Setting_Panel) Setting_Panel->setScale(0);
}

void Opration_Veiw_Second_Part::UI_Show() {
    if (Setting_Panel) Setting_Panel->setScale(1);
}

void Opration_Veiw_Second_Part::Touch_Method(float t) { LockTouchFor(t); }

void Opration_Veiw_Second_Part::EnableKeyBack() { EnabledKeyBack(); }

void Opration_Veiw_Second_Part::DisableKeyBack() { KitScreen::DisableKeyBack(); }

void Opration_Veiw_Second_Part::progress_Bar_USed() {
    // Called on each hit; the scale is either 0 or 1, so this acts just once per showing.
    if (Progress_Back->getScaleX() <= 0.5f) Progress_Back->setScale(1);
}

void Opration_Veiw_Second_Part::HideProgressBar() {
    Progress_Back->setScale(0);
    // Emptied as well as hidden, so the baby's cleaning starts the same bar at 0.
    Progress_Bar->setPercentage(0);
}

void Opration_Veiw_Second_Part::SFX(const std::string& file) {
    // Wiping asks for the sound on each hit. While a snippet runs, further requests are dropped,
    // and after 0.3 s it is cut off and may start anew.
    if (Sfx_Busy) return;
    Sfx_Busy = true;
    Sfx_Id = KitPlayOnce(file);
    runAction(Sequence::create(DelayTime::create(kSfxSnippet), CallFunc::create([this] {
                                   Sfx_Busy = false;
                                   SimpleAudioEngine::getInstance()->stopEffect(Sfx_Id);
                               }),
                               nullptr));
}

void Opration_Veiw_Second_Part::playStepVoice(const std::string& file) {
    // Voice_Id also holds the opening line, so the first step's line cuts off an opening line that
    // is still playing.
    SimpleAudioEngine::getInstance()->stopEffect(Voice_Id);
    Voice_Id = KitPlayOnce(file);
}

void Opration_Veiw_Second_Part::showTowelHint() {
    Hint->Move_Animaion(Vec2(210 - i5(), 515), 210, 0, 20);
}

void Opration_Veiw_Second_Part::showWeighingHint() {
    Hint->OneWayHintAnimation(0.5f, 694 * POSX, 447 * POSY, 858, 257, -1, 1);
}

// ------------------------------------------------------------------ voices

void Opration_Veiw_Second_Part::Start_Vocal() {
    Voice_Id = KitPlayOnce(kOpeningLine);
    // Tools stay locked until this fires, 1 s + 5 s = 6 s after startScene.
    runAction(Sequence::create(DelayTime::create(kTowelDelay), CallFunc::create([this] { EnableFirstTowel(); }),
                               nullptr));
}

void Opration_Veiw_Second_Part::EnableFirstTowel() {
    showTowelHint();
    setStep(Step::MomFace);
    playStepVoice(kCleanFaceLine);
}

void Opration_Veiw_Second_Part::scheduleIdleVoice(float delay) {
    // One pending reminder at most: the old timer is dropped, and the wait starts over.
    unschedule(kIdleVoiceKey);
    scheduleOnce([this](float) { _Idle_Vaocl(); }, delay, kIdleVoiceKey);
}

// The reminder follows every finger, also one that goes down or up while
// input is locked: a release lost to a step's lock (the towel's last wipe,
// the baby on the scale) would otherwise leave the scene without reminders
// until the next touch. It also frees the followed finger when its release
// never reached the scene.
void Opration_Veiw_Second_Part::addReminderListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
        ++Fingers_Down;
        SimpleAudioEngine::getInstance()->stopEffect(Idle_Voice_Id);
        unschedule(kIdleVoiceKey);
        // Accepting the touch is what brings its end or cancel to this listener; without that,
        // Fingers_Down would not come down again.
        return true;
    };
    auto lifted = [this](Touch* touch, Event*) {
        // A locked scene never hears this release: the finger is free again.
        const bool sceneHears = touchListener && touchListener->isEnabled();
        if (!sceneHears && touch->getID() == Followed_Finger) Followed_Finger = -1;
        if (Fingers_Down > 0) --Fingers_Down;
        // The clock restarts when the last finger lifts: with two down, the first release leaves 1
        // and schedules nothing.
        if (Fingers_Down == 0) scheduleIdleVoice(kFirstReminder);
    };
    listener->onTouchEnded = lifted;
    listener->onTouchCancelled = lifted;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Opration_Veiw_Second_Part::_Idle_Vaocl() {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->stopEffect(Idle_Voice_Id);
    const uint32_t r = random32();
    // The 5 is the length of kIdleLines and has to change with it.
    Idle_Voice_Id = KitPlayOnce(kIdleLines[r % 5]);
    // Keeps itself going every 25 s until a finger cancels the timer.
    scheduleIdleVoice(kNextReminder);
}

// ------------------------------------------------------------------ per frame

void Opration_Veiw_Second_Part::update(float dt) {
    LevelBase::update(dt);
    if (!Mom) return;
    // A skeleton that lacks the idle animations (its files are missing) gets
    // none queued, rather than a refused request every frame.
    TrackEntry* current = Mom->getCurrent(1);
    bool queueable = !Idle_Anims.empty();
    for (const std::string& name : Idle_Anims) queueable = queueable && Mom->findAnimation(name);
    // At most one idle is added ahead, so a change of Idle_Anims shows as soon as the entries
    // already queued are through.
    if (queueable && (!current || !current->getNext()))
        Mom->addAnimation(1, Idle_Anims[random32() % Idle_Anims.size()], false, 0);
    Mom_Voice.update(Mom);
}

// ------------------------------------------------------------------ touches

// The popup's own space (a child of the play layer).
Vec2 Opration_Veiw_Second_Part::inCutLayer(const Vec2& point) const {
    // Needs Cut_Layer, so callers ask Is_Cut_Popup first. Going through world space takes account
    // of the popup's own place and of the layers above it.
    return Cut_Layer->convertToNodeSpace(convertToWorldSpace(point));
}

// One finger plays; the others are not taken while it is down.
bool Opration_Veiw_Second_Part::onTouchesBegan(Touch* touch, Event* event) {
    // A value of -1 means no finger is followed. Returning false for a second finger keeps its
    // later moves and release from being delivered here.
    if (Followed_Finger != -1 && Followed_Finger != touch->getID()) return false;
    Followed_Finger = touch->getID();
    return LevelBase::onTouchesBegan(touch, event);
}

void Opration_Veiw_Second_Part::onTouchesMoved(Touch* touch, Event* event) {
    if (touch->getID() == Followed_Finger) LevelBase::onTouchesMoved(touch, event);
}

void Opration_Veiw_Second_Part::onTouchesEnded(Touch* touch, Event* event) {
    if (touch->getID() != Followed_Finger) return;
    Followed_Finger = -1;
    LevelBase::onTouchesEnded(touch, event);
}

// The reminder was silenced and cancelled by the reminder listener.
bool Opration_Veiw_Second_Part::touchBegan(const Vec2& point) {
    if (Is_Cut_Popup) {
        cutPick(inCutLayer(point));
        return true;
    }
    Eye_Rotation_Began(Mom, "Eyeball", "Eyeball_R", "Face_Developer");
    // An item on its way home still counts as held, which blocks a new pick until its return
    // callback has run.
    if (move_Item != kNothing) return true;
    pickTool(point);
    // Does nothing if pickTool has just taken something, since it tests move_Item again.
    pickBaby(point);
    return true;
}

void Opration_Veiw_Second_Part::pickTool(const Vec2& point) {
    for (int i = 0; i < static_cast<int>(Tools.size()); ++i) {
        Sprite* tool = Tools[i];
        if (!tool->getBoundingBox().containsPoint(point) || tool->getTag() != kToolReady || Cooldown(tool).busy())
            continue;
        UI_Hide();
        Hint->HideHint();
        TapSound();
        if (i == kMomTowel) Hint->Move_Animaion(Vec2(830, 552), -50, 50, 0);
        if (i == kBabyTowel) Hint->Move_Animaion(Vec2(769, 490), -50, 50, 0);
        tool->setScale(0);
        // The twin is invisible, so the towel actually seen on the panel, tool 0, is hidden in its
        // place.
        if (i == kBabyTowel) Tools[kMomTowel]->setScale(0);
        Used_Tools[i]->setScale(1);
        Used_Tools[i]->setPosition(point);
        ToolCollider->setScale(0.5f);
        move_Item = i;
        return;
    }
}

void Opration_Veiw_Second_Part::touchMoved(const Vec2& point) {
    if (Is_Cut_Popup) {
        cutDrag(inCutLayer(point));
        return;
    }
    Eye_Rotation_Move(Mom, touchPoint, "Eyeball", "Eyeball_R", "", "Eyeball.png", "Eyeball_R.png");
    if (move_Item == kNothing) return;
    // Limited to the towels, because the carried baby is a skeleton and has no picture in
    // Used_Tools.
    if (move_Item == kMomTowel || move_Item == kBabyTowel) Used_Tools[move_Item]->setPosition(touchPoint);
    if (move_Item == kMomTowel) wipeMom();
    else if (move_Item == kBabyTowel) wipeBaby();
    else if (move_Item == kCarriedBaby) carryBaby(touchPoint);
}

void Opration_Veiw_Second_Part::wipeMom() {
    ToolCollider->setPosition(touchPoint);
    for (int k = 1; k <= kMomSpots; ++k) {
        const Spot& spot = kMomSpotTable[k - 1];
        if (!ToolCollider->getBoundingBox().intersectsRect(momTarget(D(spot.point.x, spot.point.y)))) continue;
        // Spots already clean are passed over, so they add nothing to the bar. This also keeps
        // MomIsClean to a single call: once all are clean, the rest of the loop and later moves
        // stop here.
        if (momSpot(k) < kCleanBelow) continue;
        Hint->HideHint();
        progress_Bar_USed();
        SFX(kTowelSound);
        ++temp_var;
        plat::log("temp_var===%d", temp_var);
        float a = addStep(momSpot(k), -kWipe);
        if (a <= kSnapClean) a = 0;
        setSlotAlpha(Mom, spot.slot, a);
        Progress_Bar->setPercentage(addStep(Progress_Bar->getPercentage(), kMomProgress));
        bool clean = true;
        for (int j = 1; j <= kMomSpots; ++j) clean = clean && momSpot(j) < kCleanBelow;
        if (clean) MomIsClean();
    }
}

void Opration_Veiw_Second_Part::MomIsClean() {
    Touch_Method(1.0f);
    // Precedes Touch_End so that ReturnToolToTray finds tool 0 locked and does not ask for the
    // towel hint a second time.
    setStep(Step::BabyBody);  // tool 0 done; its invisible twin is ready for the baby
    playStepVoice(kCleanBabyLine);
    UI_Show();
    // The finger is still down; this sends the towel home as a release would. It also hides the
    // current hint, so the new one has to be shown after it.
    Touch_End();
    // Falls within the 1 s lock above, so no new hit can reach the bar before it is emptied.
    Progress_Bar->runAction(
        Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { HideProgressBar(); }), nullptr));
    showTowelHint();
    Sfx_Busy = false;
    Particles->ResetParticle(false, D(622, 579), 0);
}

void Opration_Veiw_Second_Part::wipeBaby() {
    // The probe sits 70 above the finger: with the finger at y 400 it is placed at 470.
    ToolCollider->setPosition(touchPoint + Vec2(0, 70));
    for (int k = 1; k <= kBabySpots; ++k) {
        const Spot& spot = kBabySpotTable[k - 1];
        if (!ToolCollider->getBoundingBox().intersectsRect(babyTarget(D(spot.point.x, spot.point.y)))) continue;
        if (babySpot(k) < kCleanBelow) continue;
        SFX(kTowelSound);
        Hint->HideHint();
        // The same bar is reused at a second place for the baby's cleaning.
        Progress_Back->setPosition(D(406, 599));
        progress_Bar_USed();
        Progress_Bar->setPercentage(addStep(Progress_Bar->getPercentage(), kBabyProgress));
        float a = addStep(babySpot(k), -kWipe);
        if (a <= kSnapClean) a = 0;
        setSlotAlpha(Mom, spot.slot, a);
        bool clean = true;
        for (int j = 1; j <= kBabySpots; ++j) clean = clean && babySpot(j) < kCleanBelow;
        if (clean) BabyIsClean();
    }
}

void Opration_Veiw_Second_Part::BabyIsClean() {
    setStep(Step::WaitingCut);
    Touch_Method(1.0f);
    Touch_End();
    Progress_Bar->runAction(
        Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { HideProgressBar(); }), nullptr));
    // The towel's flight home takes 0.5 s, so move_Item is clear again well before the popup opens
    // at 1.5 s.
    scheduleOnce([this](float) { popup_Cuting(); }, kPopupDelay, kPopupKey);
    Sfx_Busy = false;
    Particles->ResetParticle(false, D(550, 479), 0);
}

void Opration_Veiw_Second_Part::touchEnded(const Vec2&) {
    Eye_Rotation_End(Mom, "Eyeball", "Eyeball_R", "", "Eyeball.png", "Eyeball_R.png");
    if (Is_Cut_Popup)
        cutRelease();
    else if (move_Item != kNothing)
        Touch_End();
}

void Opration_Veiw_Second_Part::Touch_End() {
    Sfx_Busy = false;
    if (move_Item == kNothing) return;
    // Longer than either way home, 0.5 + 0.2 s for a towel and 0.3 + 0.2 s for the baby, so no
    // touch interferes with the flight.
    Touch_Method(1.0f);
    plat::log("move_Item====%d", move_Item);
    // Handled apart and left early: Tool_Pos and Used_Tools below are for panel tools.
    if (move_Item == kCarriedBaby) {
        UI_Show();
        Baby->runAction(Sequence::create(MoveTo::create(0.3f, D(756, 460)),
                                         CallFunc::create([this] { ReturnBabyToMother(); }), DelayTime::create(0.2f),
                                         nullptr));
        return;
    }
    Hint->HideHint();
    UI_Show();
    Used_Tools[move_Item]->runAction(Sequence::create(MoveTo::create(0.5f, Tool_Pos[move_Item]),
                                                      CallFunc::create([this] { ReturnToolToTray(); }),
                                                      DelayTime::create(0.2f), nullptr));
}

void Opration_Veiw_Second_Part::ReturnToolToTray() {
    if (move_Item != kMomTowel && move_Item != kBabyTowel) return;
    Used_Tools[move_Item]->setScale(0);
    // A tag still ready means the towel was let go before the step was done, so its hint returns.
    if (Tools[move_Item]->getTag() == kToolReady) showTowelHint();
    Tools[move_Item]->setScale(1);
    // Counterpart of pickTool, which hid tool 0 along with its twin.
    if (move_Item == kBabyTowel) Tools[kMomTowel]->setScale(1);
    move_Item = kNothing;
}

// ------------------------------------------------------------------ weighing

void Opration_Veiw_Second_Part::pickBaby(const Vec2& point) {
    if (move_Item != kNothing || Is_Cut_Popup || Tools[3]->getTag() != kWeighingOpen) return;
    if (!designRect(644, 349, 200, 200).containsPoint(point) || Cooldown(Baby).busy()) return;
    UI_Hide();
    TapSound();
    move_Item = kCarriedBaby;
    Hint->HideHint();
    Baby->setScale(0.35f);
    Baby->setPosition(point - Vec2(30, 100));
    Baby->setLocalZOrder(50);
    Mom->setAnimation(1, "Baby_Mom_Idle_2", false);
    // Has to change together with the animation above; update would otherwise queue idles from the
    // old list. ReturnBabyToMother switches both back.
    Idle_Anims = {"Baby_Mom_Idle_2", "Baby_Mom_Idle_2_EB"};
}

void Opration_Veiw_Second_Part::carryBaby(const Vec2& point) {
    Baby->setPosition(point - Vec2(30, 100));
    // The finger's point decides, not the baby's, which lies 30 to its left and 100 below.
    ToolCollider->setPosition(point);
    if (!ToolCollider->getBoundingBox().intersectsRect(designRect(866, 246, 150, 150))) return;
    Weight_Img->setScale(1);
    Weight_Img->runAction(
        Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f), nullptr), 4));
    Scale_Shadow->setScale(1);
    KitPlayOnce("temperature.mp3");
    playStepVoice(kPerfectLine);
    Baby->setLocalZOrder(1);
    // Covers the whole ending: 0.3 s to the scale plus 4.5 s in FinishWeighing make 4.8 s before
    // the hand-over.
    Touch_Method(5.0f);
    Baby->setScale(0.43f);
    Baby->runAction(
        Sequence::create(MoveTo::create(0.3f, D(880, 166)), CallFunc::create([this] { FinishWeighing(); }), nullptr));
}

void Opration_Veiw_Second_Part::FinishWeighing() {
    move_Item = kNothing;
    setStep(Step::Finished);
    Particles->ResetParticle(true, Vec2(0, 0), 0.3f);
    UI_Show();
    runAction(Sequence::create(DelayTime::create(kHandOverDelay), CallFunc::create([this] { GoToChangingTable(); }),
                               nullptr));
}

// The changing table is built at this moment, 4.5 s after the weighing, not in advance.
void Opration_Veiw_Second_Part::GoToChangingTable() { HandOverTo(OperationView4::createScene(), kHandOverIris); }

void Opration_Veiw_Second_Part::ReturnBabyToMother() {
    Baby->setScale(0);
    showWeighingHint();
    Mom->setAnimation(1, "Baby_Mom_Idle", false);
    Idle_Anims = {"Baby_Mom_Idle"};
    move_Item = kNothing;
}

// ------------------------------------------------------------------ cut popup

void Opration_Veiw_Second_Part::popup_Cuting() {
    setStep(Step::CutPopup);
    playStepVoice(kClampLine);
    // From here on touches go to the cut methods, whose nodes buildCutPopup creates in the same
    // call, before another touch can arrive.
    Is_Cut_Popup = true;
    buildCutPopup();
    Hint->OneWayHintAnimation(0.5f, 650, 173, 548, 359, -1, 1);
}

void Opration_Veiw_Second_Part::buildCutPopup() {
    Cut_Layer = Layer::create();
    // Just below the hint and particle layers: the popup is opaque, and the
    // hands that lead the clamp and the scissors to the cord, and the burst of
    // the cut, are drawn over it.
    Play_Layer->addChild(Cut_Layer, kit::kOverlayLayerZ - 1);
    Sprite* bg = createSprite(Cut_Layer, "Opraion_Veiw_Bg.png", D(526, 400));
    bg->setScale(1.1f);
    Cut_Mom = hospitalMom(Cut_Layer, D(627, 239));
    Cut_Mom->setAnimation(1, "Baby_Mom_Idle", true);
    createSprite(Cut_Layer, "Opration_viewpanel.png", D(507, 148));
    createSprite(Cut_Layer, "img_Popup_bg.png", D(512, 384));

    auto snapping = [](float degrees) {
        return RepeatForever::create(
            Sequence::create(RotateTo::create(0.5f, degrees), RotateTo::create(0.5f, 0), nullptr));
    };
    // Blade_2 is added before the cord and Blade_1 gets z 3, so the cord lies between the two.
    Blade_2 = createSprite(Cut_Layer, "Img_Work_2.png", D(566, 355) + Vec2(85, 30));
    Blade_2->setScale(0);
    // Both blades open and close from now on, 9 degrees in opposite directions, unseen until
    // cutDrag gives them scale 1.
    Blade_2->runAction(snapping(9));
    Cord_Img = createSprite(Cut_Layer, "Cut_Part_01.png", D(676, 401));
    Blade_1 = createSprite(Cut_Layer, "Img_Work_1.png", D(571, 352) + Vec2(85, 30), 3);
    Blade_1->setScale(0);
    Blade_1->runAction(snapping(-9));
    Scissor_Btn = createSprite(Cut_Layer, "Panle_img_1.png", D(414, 220));
    // Opacity is the lock here, not just its look: cutPick accepts a button at 255, so the
    // scissors stay closed until ClampPlaced raises this value.
    Scissor_Btn->setOpacity(150);
    Clamp_Btn = createSprite(Cut_Layer, "Panle_img_2.png", D(621, 220));
    Clamp_Btn->setOpacity(255);
    Clamp_1 = createSprite(Cut_Layer, "Used_img_1.png", D(726, 388));
    Clamp_1->setScale(0);
    Clamp_2 = createSprite(Cut_Layer, "Used_img_2.png", D(679, 441));
    Clamp_2->setScale(0);
    Cut_Drag = createSprite(Cut_Layer, "Img_Work_1.png", D(680, 164));
    Cut_Drag->setScale(0);

    hideHospitalExtras(Cut_Mom);
    // Cut_Mom is a new skeleton, so the wiping done on Mom does not carry over and the dirt is
    // hidden again.
    for (const Spot& s : kBabySpotTable) HideSlot(Cut_Mom, s.slot);
    for (const Spot& s : kMomSpotTable) HideSlot(Cut_Mom, s.slot);
    HideSlot(Cut_Mom, kCordSlot);
}

void Opration_Veiw_Second_Part::cutPick(const Vec2& cutPoint) {
    if (Scissor_Btn->getBoundingBox().containsPoint(cutPoint) && Scissor_Btn->getOpacity() == 255) {
        TapSound();
        Hint->HideHint();
        Cut_Item = kScissors;
        Scissor_Btn->setScale(0);
        Cut_Drag->setScale(1.0f);
        Cut_Drag->setPosition(cutPoint);
        Cut_Drag->setTexture("Used_img_1_Pik.png");
    } else if (Clamp_Btn->getBoundingBox().containsPoint(cutPoint) && Clamp_Btn->getOpacity() == 255) {
        TapSound();
        Hint->HideHint();
        Cut_Item = kClamp;
        Clamp_Btn->setScale(0);
        Cut_Drag->setScale(0.8f);
        Cut_Drag->setPosition(cutPoint + Vec2(0, 100));
        Cut_Drag->setTexture("Pik_scissors.png");
    }
}

void Opration_Veiw_Second_Part::cutDrag(const Vec2& cutPoint) {
    Cut_Drag->setPosition(cutPoint + Vec2(0, 100));
    if (Cut_Item == kClamp && Cut_Drag->getBoundingBox().intersectsRect(designRect(625, 410, 20, 20))) {
        Touch_Method(1.0f);
        // Cleared at once, so a release during the jump makes cutRelease return without sending
        // the clamp home.
        Cut_Item = kNoCutTool;
        Hint->HideHint();
        Cut_Drag->runAction(Sequence::create(
            Spawn::create(JumpTo::create(0.5f, Vec2(695, 415), 10, 1), ScaleTo::create(0.5f, 0), nullptr),
            CallFunc::create([this] { ClampPlaced(); }), nullptr));
    } else if (Cut_Item == kScissors && Cut_Drag->getBoundingBox().intersectsRect(designRect(615, 410, 50, 50))) {
        Hint->HideHint();
        Touch_Method(1.0f);
        Cut_Item = kNoCutTool;
        Cut_Drag->setScale(0);
        Blade_2->setScale(1);
        Blade_1->setScale(1);
        Particles->ResetParticle(false, D(493, 467), 1.0f);
        KitPlayOnce("scissor cut.mp3");
        // Bg merely hosts this timer. It repeats the snip every 0.5 s while the blades travel for
        // 2 s, and FinishCut ends it by stopping Bg's actions.
        Bg->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.5f), CallFunc::create([] { KitPlayOnce("scissor cut.mp3"); }), nullptr)));
        Blade_2->runAction(MoveTo::create(2.0f, D(555, 343) + Vec2(105, 40)));
        // One blade alone carries the callback, so FinishCut runs once.
        Blade_1->runAction(Sequence::create(MoveTo::create(2.0f, D(564, 343) + Vec2(105, 40)),
                                            CallFunc::create([this] { FinishCut(); }), nullptr));
    }
}

void Opration_Veiw_Second_Part::ClampPlaced() {
    KitPlayOnce("clip put.mp3");
    Clamp_1->setScale(1);
    Clamp_2->setScale(1);
    Scissor_Btn->setOpacity(255);
    Hint->HideHint();
    Hint->OneWayHintAnimation(0.5f, 372, 160, 742 * POSX, 453 * POSY, -1, 1);
    playStepVoice(kCutLine);
    Sfx_Busy = false;
}

void Opration_Veiw_Second_Part::FinishCut() {
    // The snips and both snapping loops have no end of their own.
    Bg->stopAllActions();
    Blade_2->stopAllActions();
    Blade_1->stopAllActions();
    Cord_Img->setTexture("Cut_Part_02.png");
    // The cut cord stays in view for 3 s, then the popup shrinks away in 0.2 s and closes.
    Cut_Layer->runAction(Sequence::create(DelayTime::create(3.0f),
                                          EaseElasticOut::create(ScaleTo::create(0.2f, 0), 0.2f),
                                          CallFunc::create([this] { CloseCutPopup(); }), nullptr));
}

void Opration_Veiw_Second_Part::CloseCutPopup() {
    // Parked rather than removed, so the pointers into the popup stay valid.
    Cut_Layer->setPosition(kit::kParked);
    HideSlot(Mom, kCordSlot);
    Is_Cut_Popup = false;
    move_Item = kNothing;
    // Opens the weighing by tagging tool 3, which pickBaby tests.
    setStep(Step::Weighing);
    playStepVoice(kWeighLine);
    showWeighingHint();
    Sfx_Busy = false;
    UI_Show();
}

void Opration_Veiw_Second_Part::cutRelease() {
    if (Cut_Item != kScissors && Cut_Item != kClamp) return;
    // Copied into the callback, so the return does not depend on the member half a second later.
    const int tool = Cut_Item;
    Sprite* button = tool == kScissors ? Scissor_Btn : Clamp_Btn;
    Touch_Method(0.5f);
    Cut_Drag->runAction(Sequence::create(MoveTo::create(0.5f, button->getPosition()),
                                         CallFunc::create([this, tool] { ReturnCutTool(tool); }), nullptr));
}

void Opration_Veiw_Second_Part::ReturnCutTool(int tool) {
    Cut_Drag->setScale(0);
    (tool == kScissors ? Scissor_Btn : Clamp_Btn)->setScale(1);
    Cut_Item = kNoCutTool;
    Sfx_Busy = false;
    if (tool == kScissors)
        Hint->OneWayHintAnimation(0.5f, 372, 160, 548, 359, -1, 1);
    else
        Hint->OneWayHintAnimation(0.5f, 650, 173, 548, 359, -1, 1);
}

// ------------------------------------------------------------------ back key

namespace {

// Goes through children at any depth, so the popup's blades and clamp inside Play_Layer are
// reached as well.
void stopActionsOfTree(Node* node) {
    node->stopAllActions();
    for (Node* child : node->getChildren()) stopActionsOfTree(child);
}

}  // namespace

// Leaving drops every step still pending on the scene layer (the hand-over
// after the weighing among them) and the scene's timers and update. The
// moves of the scene's own nodes stop too: their ends voice the next step
// (the clamp's jump, the blades, the closing popup, the baby's way to the
// scale), which would otherwise sound over the level screen during the iris.
void Opration_Veiw_Second_Part::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    SimpleAudioEngine::getInstance()->stopAllEffects();
    // Pressed 2 s after the weighing, for instance, the hand-over due 2.5 s later is dropped here
    // and cannot replace the level screen.
    stopAllActions();
    if (Main_Layer) stopActionsOfTree(Main_Layer);
    unscheduleAllCallbacks();
    DisableBackKeysForGood();
    LevelScreen::LeaveByBackKey(this);
}
