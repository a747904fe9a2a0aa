/*
 * Runs a check-up as a fixed chain of tools: cap, thermometer, stethoscope, tape, cuff, cream,
 * scanner, then the ultrasound view. Most tools have a Drag method that waits for the held picture
 * to cover a target point, plays the step as an action sequence and ends in Tray.finish, whose
 * StepEnd names the next tool. The stethoscope and the scanner instead feed contact meters, which
 * call back when full. A full scan opens the ultrasound layer, and from then on touches go to that
 * view's own tray. Meanwhile update() keeps the mother's and the baby's animation queues filled.
 */
#include "Phase1_CheckupView.h"

#include <new>
#include <vector>

#include "CCImageChange.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "VoiceService.h"
#include "WellDonePopup.h"

using namespace plat;
using kit::kParked;

namespace {

constexpr const char* kMomJson = "Painting On Tummy.json";
constexpr const char* kMomAtlas = "Painting On Tummy.atlas";

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }

// Starts empty. The midpoint is the edge the bar grows from and the rate is the axis it grows
// along: (1, 0) with (0, 1) fills upward from the bottom, (0, 0) with (1, 0) fills from the left.
ProgressTimer* barTimer(const std::string& file, const Vec2& midpoint, const Vec2& rate) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create(file));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setPercentage(0);
    return timer;
}

// In the node's own unscaled coordinates, so it suits a child's position and not a sibling's.
Vec2 centreOf(Node* node) {
    const Size s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

// An arrow of the main view: bobbing right, mirrored, unless given.
TrayArrow arrow(const Vec2& at, float rotation = 45, int direction = 2, bool flipX = true) {
    return TrayArrow{at, rotation, direction, flipX};
}

// The tray, one row per tool in tray order: pictures, the icon's home and
// the slot's place (raw), the grip without and with the squeeze, the arrow
// at the tray and the arrow once held.
struct ToolRow {
    const char* slot;
    Vec2 home, slotAt;
    Vec2 grip, gripSqueezed;
    // A design point that buildTray still puts through D, whereas held is already in window units.
    Vec2 trayArrow;
    TrayArrow held;
};

// The row index is the tool index, and buildTray reads kToolCount rows, so order and count must
// match the tool constants. It also picks the pictures: row 4, the cap, uses Phase1_tool5.png and
// Phase1_use_tool5.png.
std::vector<ToolRow> toolRows() {
    return {
        // 0 blood-pressure cuff
        {"Phase1_button.png", {749, 385}, {749, 385}, {0, 20}, {0, 50}, {635, 370}, arrow(D(125, 389))},
        // 1 stethoscope
        {"Phase1_button.png", {930, 385}, {930, 385}, {-20, 15}, {0, 0}, {820, 370}, arrow(D(367, 463), -45, 3, false)},
        // 2 cream tube
        {"Phase1_button.png", {749, 270}, {749, 270}, {0, 30}, {0, 50}, {635, 250}, arrow(D(420, 295), -45, 3, false)},
        // 3 measuring tape
        {"Phase1_button.png", {931, 270}, {931, 270}, {0, 50}, {0, 50}, {840, 250}, arrow(D(285, 353))},
        // 4 cap
        {"Phase1_button.png", {749, 162}, {749, 152}, {0, 50}, {0, 50}, {635, 147},
         arrow(Vec2(POSX * 334 + 0.3f * static_cast<float>(I5_Width), POSY * 660), -45, 3, false)},
        // 5 thermometer
        {"Phase1_button.png", {930, 155}, {930, 152}, {0, 0}, {0, 70}, {820, 147}, arrow(D(386, 500), -45, 3, false)},
        // 6 ultrasound scanner (the machine's monitor is its slot)
        {"Phase1_screen.png", {888, 515}, {833, 615}, {0, 0}, {0, 0}, {748, 482}, arrow(D(410, 295), -45, 3, false)},
    };
}

// Starts from the named level's definition, so a field not set here keeps the value it has there.
LevelDef checkupDef() {
    LevelDef d = LevelDefNamed("Maplewhisk : Phase1_CheckupView");
    d.backKeyLatch = true;
    d.mirrored = true;
    d.layerZ = {0, 9, 9};  // back, mother, tools
    d.hintParent = 2;
    d.hintZ = 9;
    d.idleLines = {"Some more checkups are left where are you.mp3", "Hey I am waiting for checkups.mp3",
                   "These checkups are necessary ones are you there.mp3",
                   "Hey You there, we cant miss out routine checkups.mp3"};
    d.touchLock = 2.5f;
    d.popupZ = kit::kPopupZLow;
    return d;
}

}  // namespace

// Ultrasound gets its reference to this view before the layers exist, so its pieces are made
// later, by Ultrasound.build() in buildScene.
Phase1_CheckupView::Phase1_CheckupView() : LevelBase(checkupDef()), Ultrasound(*this) {}

Phase1_CheckupView::~Phase1_CheckupView() = default;

Scene* Phase1_CheckupView::createScene() { return KitCreateScene<Phase1_CheckupView>(); }

Phase1_CheckupView* Phase1_CheckupView::create() { return KitCreateLayer(new (std::nothrow) Phase1_CheckupView()); }

// ------------------------------------------------------------------ set-up

void Phase1_CheckupView::placeNavigationBar(SettingPanel* bar) {
    const Size win = Director::getInstance()->getWinSize();
    // Measured in raw units from the top right corner, not as a design point: a window of 1024 x
    // 768 gives (364, 708).
    bar->Level_Btn->setPosition(Vec2(win.width - 660, win.height - 60));
}

// The order matters: buildMeters hands out pointers to HeartMeter, ContactMarker and ScanBar, so
// it must come after the code that creates them.
bool Phase1_CheckupView::buildScene() {
    BackLayer = layers[0];
    MomLayer = layers[1];
    ToolLayer = layers[2];
    buildBackLayer();
    buildTray();
    buildStepSprites();

    Mom = SkeletonAnimation::createWithJsonFile(kMomJson, kMomAtlas, 1.0f);
    Mom->setPosition(D(332, 100));
    Mom->setScale(POSX * 0.63f, POSY * 0.63f);
    MomLayer->addChild(Mom, 2);
    // Played once on track 1, the track used for the mother throughout; update() queues what
    // follows.
    Mom->setAnimation(1, "CV_Idle", false);
    HideUnusedSlot(Mom);

    ScanBarBack = createSprite(ToolLayer, "Phase1_ProgressBack.png", D(641, 600), 5);
    ScanBarBack->setVisible(false);
    ScanBar = barTimer("Phase1_Progress.png", Vec2(1, 0), Vec2(0, 1));
    ScanBar->setPosition(centreOf(ScanBarBack));
    // As a child of its backing, the bar is hidden, shown and parked together with it.
    ScanBarBack->addChild(ScanBar, 10);

    Ultrasound.build();
    buildMeters();
    return true;
}

void Phase1_CheckupView::buildBackLayer() {
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    Background = createSprite(BackLayer, "Phase1_background.png", centre);
    Background->setScale(POSX, POSY);
    BackgroundUp = createSprite(BackLayer, "Phase1_backgroundUp.png", centre);
    BackgroundUp->setScale(POSX, POSY);
    // Stays hidden until the first pick of the scanner swaps it in for Background.
    BackgroundUp->setVisible(false);
    // At z 3 on the mother's own layer, just above her skeleton at z 2, so the blanket covers her.
    Blanket = createSprite(MomLayer, "Phase1_Blancket.png",
                           Vec2(POSX * 312, POSY * 50 + 0.25f * static_cast<float>(I5_Width)), 3);
    Blanket->setScale(POSX * 1.35f, POSY * 1.2f);
    Bed = createSprite(BackLayer, "Phase1_bad.png", D(361, 385));
    // Baby and spot have negative z, behind the snapshot at 0, so they show on the monitor through
    // the hole that the mask cuts into the snapshot.
    ScreenBaby = createSprite(BackLayer, "Phase1_screen_baby.png", D(865, 610), -9);
    ScreenSpot = createSprite(BackLayer, "Phase1_round.png", D(831, 291), -8);
    ScreenSpot->setScale(POSX * 2.0f, POSY * 2.0f);
    BackSnapshot = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    BackSnapshot->setPosition(centre);
    BackLayer->addChild(BackSnapshot, 0);
    ScreenMask = createSprite(BackLayer, "Phase1_screenWhite.png", D(845, 640), -10);
    // What is already drawn gets multiplied by one minus the source: opaque white gives 1 - 1 = 0
    // and wipes colour and alpha, while a fully clear pixel gives 1 - 0 = 1 and leaves it alone.
    // This is how the mask cuts a window.
    ScreenMask->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_COLOR});
    ScreenMask->setScale(POSX * 0.95f, POSY * 0.95f);
}

void Phase1_CheckupView::buildTray() {
    Tray.define({ToolLayer, this, Hint, Particles});
    const std::vector<ToolRow> rows = toolRows();
    // Tools are added in index order, because the steps later reach them by constant, as in
    // Tray.image(kCuff). The callbacks copy i, since they run long after the loop has ended.
    for (int i = 0; i < kToolCount; ++i) {
        const ToolRow& r = rows[i];
        ToolDef t;
        t.icon = getFormatedString("Phase1_tool%d.png", i + 1);
        t.image = getFormatedString("Phase1_use_tool%d.png", i + 1);
        t.slot = r.slot;
        t.home = r.home;
        t.slotAt = r.slotAt;
        t.grip = r.grip;
        t.gripSqueezed = r.gripSqueezed;
        t.trayArrow = arrow(D(r.trayArrow.x, r.trayArrow.y));
        t.heldArrow = r.held;
        t.flipX = i == kCream;
        // A miss: the markers go home with the tool.
        t.onMiss = [this, i] {
            ContactMarker->setPosition(kParked);
            if (i == kStethoscope) {
                // Stops the per-frame contact test that onPicked started; the next pick starts it
                // again.
                unschedule(schedule_selector(Phase1_CheckupView::HeartFill));
                MomIdle();
            } else if (i == kScanner) {
                // Back to where buildBackLayer put the spot, as the scanner no longer steers it.
                ScreenSpot->setPosition(D(831, 291));
                MomIdle();
            }
        };
        // The drop tests and pick effects of the steps.
        switch (i) {
            // These tests ignore the finger and look at the box of the held picture, so the grip
            // offset decides where the finger is when a tool lands.
            case kCap: t.onDrag = [this](const Vec2&) { DragCap(); }; break;
            case kThermometer: t.onDrag = [this](const Vec2&) { DragThermometer(); }; break;
            case kStethoscope:
                t.onPicked = [this] {
                    HeartBack->setVisible(true);
                    // Contact is polled by the scheduler and not by drag events, so the heart
                    // meter goes on being fed while the finger rests still.
                    schedule(schedule_selector(Phase1_CheckupView::HeartFill));
                    Mom->clearTracks();
                    Mom->setAnimation(1, "Stethoscope", true);
                };
                // The marker, not the tool's picture, is what HeartFill tests. A finger at (400,
                // 500) puts it at (335, 465), inside the listening area.
                t.onDrag = [this](const Vec2& finger) { ContactMarker->setPosition(finger + Vec2(-65, -35)); };
                break;
            case kTape: t.onDrag = [this](const Vec2&) { DragTape(); }; break;
            case kCuff: t.onDrag = [this](const Vec2&) { DragCuff(); }; break;
            case kCream: t.onDrag = [this](const Vec2&) { DragCream(); }; break;
            case kScanner:
                // PickScanner and DragScanner place the picture themselves, with large offsets
                // from the finger, so the tray must not move it too.
                t.followFinger = false;
                t.onPicked = [this] { PickScanner(); };
                t.onDrag = [this](const Vec2&) { DragScanner(); };
                t.onReturned = [this] {
                    // PickScanner shows both again at the next pick.
                    ScannerWire->setVisible(false);
                    ScanBarBack->setVisible(false);
                };
                break;
            default: break;
        }
        Tray.add(t);
    }

    // A child of the cuff's picture, so it moves and tilts with the cuff; it can be made only
    // after the loop has added that tool. The low anchor makes it swing about a point near its
    // lower end.
    GaugeNeedle = createSprite(Tray.image(kCuff), "Phase1_Kato.png", Vec2(135, 59), 10);
    GaugeNeedle->setAnchorPoint(Vec2(0.5f, 0.12f));
}

void Phase1_CheckupView::buildStepSprites() {
    // The small scale and the tilt make it match the held thermometer, so ShowReading can swap the
    // two before ReadingZoom enlarges this one.
    BigThermometer = createSprite(ToolLayer, "Phase1_Bigtool6.png", D(353, 523), 10);
    BigThermometer->setScale(POSX * 0.24f, POSY * 0.24f);
    BigThermometer->setRotation(26);
    BigThermometer->setVisible(false);
    createSprite(BigThermometer, "Phase1_Degreefont.png", Vec2(208, 90), 1);

    // Used for its bounding box in the contact tests. Being invisible does not change that box,
    // but its scale does.
    ContactMarker = createSprite(ToolLayer, "Phase1_Dummy.png", kParked, -100);
    ContactMarker->setScale(POSX * 0.8f, POSY * 0.8f);
    ContactMarker->setVisible(false);

    HeartBack = createSprite(ToolLayer, "Phase1_HeartBack.png", Vec2(820, 620), 0);
    HeartBack->setVisible(false);
    HeartMeter = barTimer("Phase1_Heart.png", Vec2(1, 0), Vec2(0, 1));
    HeartMeter->setPosition(centreOf(HeartBack));
    // Fill and front share z 0, so the order of adding draws the front over the fill; keep these
    // two lines in this order.
    HeartBack->addChild(HeartMeter, 0);
    HeartFront = createSprite(HeartBack, "Phase1_HeartUp.png", centreOf(HeartBack), 0);

    // Besides showing the cream, this is the target in DragCream and the contact area in
    // DragScanner. Its box has full size even at 0 percent, so the drop test works before any
    // cream is there.
    CreamFill = barTimer("Phase1_cream.png", Vec2(0, 0), Vec2(1, 0));
    CreamFill->setPosition(Vec2(POSX * 385 - 30, POSY * 280));
    CreamFill->setScale(POSX, POSY);
    ToolLayer->addChild(CreamFill, 5);

    TapeMeasure = createSprite(ToolLayer, "Phase1_use_tool41.png", kParked, 10);
    RubbingHand = createSprite(ToolLayer, "Phase1_Hand.png", kParked, 12);
    ScannerWire = createSprite(ToolLayer, "Phase1_Tool7Wire.png", Vec2(POSX * 994 + 215, POSY * 482 - 40), 5);
    ScannerWire->setVisible(false);
}

void Phase1_CheckupView::buildMeters() {
    // HeartFill feeds this meter once a frame while the stethoscope is out, and HeartFull ends the
    // step.
    ContactMeterDef heart;
    heart.bar = HeartMeter;
    heart.step = 0.4;
    heart.fullAbove = 98;
    heart.beat = "Heart beat.mp3";
    heart.beatCarrier = ContactMarker;
    heart.beatIsStepSound = true;
    heart.onFull = [this] { HeartFull(); };
    HeartContact.define(heart);

    // Fed from DragScanner alone, so by drag callbacks and not by the scheduler as the heart meter
    // is.
    ContactMeterDef scan;
    scan.bar = ScanBar;
    scan.step = 0.8;
    scan.fullAbove = 96;
    scan.lines = {{40, 0.2f, {"My cute baby girl.mp3", "Lets take a closer look.mp3"}}};
    scan.onFull = [this] { ScanFull(); };
    ScanFill.define(scan);
}

void Phase1_CheckupView::startScene() {
    scheduleOnce([this](float) { Start_Vocal(); }, 0.5f, "CheckupStartVocal");
    // Starts the chain: later tools become ready through the next field of the StepEnd given to
    // Tray.finish.
    Tray.makeReady(kCap, 1.0f);
}

// ------------------------------------------------------------------ voices and the mother

void Phase1_CheckupView::Start_Vocal() {
    KitPlayOnce("Let's do the routine check-up.mp3");
    LevelScreen::PlayVocal(2.42f, "Can you give me the cap to cover the hair.mp3");
}

// Clearing the track drops whatever update() had queued, so the reaction starts at once. It plays
// a single time, and update() then queues the usual reactions behind it.
void Phase1_CheckupView::HappyAnimation() {
    Mom->clearTracks();
    Mom->setAnimation(1, "CV_Happy_Full", false);
    KitPlayOnce("mom_Happy.mp3");
}

// Used after a miss, to cut off the tool's animation; the looping Stethoscope one would otherwise
// go on.
void Phase1_CheckupView::MomIdle() {
    Mom->clearTracks();
    Mom->setAnimation(1, "CV_Idle", false);
}

// Two frames of 0.5 s, so one second in all. The sprite is left on the second picture, which is
// why DragTape puts the first one back afterwards. Each call builds a new action, as one action
// object cannot serve twice in a sequence.
Animate* Phase1_CheckupView::TapeAnimate() {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("Phase1_use_tool41.png");
    animation->addSpriteFrameWithFile("Phase1_use_tool42.png");
    animation->setDelayPerUnit(0.5f);
    return Animate::create(animation);
}

// ------------------------------------------------------------------ frame

void Phase1_CheckupView::update(float dt) {
    LevelBase::update(dt);

    // The mother's idle queue: a random reaction, then her two idles. (A
    // skeleton whose files are missing has no animations to queue.)
    spine::TrackEntry* mom = Mom->getCurrent(1);
    // Refills when nothing follows the current entry, which is as soon as the last queued idle
    // starts, so there is no gap. After HappyAnimation, for example, the next frame queues a
    // reaction, CV_Idle and CV_Idle_EB. The opacity test holds the queue back while she is not
    // fully opaque.
    if ((!mom || !mom->getNext()) && Mom->getOpacity() == 255 && !Mom->isEmpty()) {
        const char* first = "CV_Idle";
        // One draw picks the kind of reaction and a second draw, by its lowest bit, the variant.
        switch (random32() % 3) {
            case 0:
                first = (random32() & 1) ? "CV_Happy_EB" : "CV_Happy";
                KitPlayOnce("mom_Happy.mp3");
                break;
            case 1: first = (random32() & 1) ? "CV_Lookaround_Happy" : "CV_Lookaround_Normal"; break;
            default: first = (random32() & 1) ? "CV_Down" : "CV_Down_Idle"; break;
        }
        Mom->addAnimation(1, first, false, 0);
        Mom->addAnimation(1, "CV_Idle", false, 0);
        Mom->addAnimation(1, "CV_Idle_EB", false, 0);
    }

    SkeletonAnimation* baby = Ultrasound.Baby;
    spine::TrackEntry* babyEntry = baby->getCurrent(1);
    // The same refill rule as for the mother. It does not ask whether the ultrasound layer is
    // open, so the baby is already moving when it opens.
    if ((!babyEntry || !babyEntry->getNext()) && !baby->isEmpty()) {
        baby->addAnimation(1, (random32() & 1) ? "Happy" : "Idle", false, 0);
        baby->addAnimation(1, "Idle_EB", false, 0);
        baby->addAnimation(1, "Idle", false, 0);
    }

    // The mother's reaction sound for each animation that has one.
    MomVoice.update(Mom);
}

// ------------------------------------------------------------------ touches

bool Phase1_CheckupView::zoomOpen() const {
    // An exact comparison, true once the opening ScaleTo has reached its end value. Halfway
    // through, at 0.5, touches still go to the main tray, and they do so again as soon as
    // ViewComplete starts shrinking the layer.
    return Ultrasound.ZoomLayer->getScaleX() == 1.0f && Ultrasound.ZoomLayer->getScaleY() == 1.0f;
}

// A held tool of the main tray gives its own index, such as 3 for the tape. The ultrasound tray
// gives 10 for its tape and 20 for its other tools. With nothing held, 99 means that one of the
// trays is busy, 101 that the ultrasound tray has finished and 100 the rest. The order of the
// tests decides when several apply.
int Phase1_CheckupView::TouchedCode() const {
    const ToolTray& zoom = Ultrasound.Tray;
    if (Tray.holding()) return Tray.held();
    if (zoom.holding()) return zoom.held() == Phase1_UltrasoundView::kTape ? 10 : 20;
    if (Tray.state() == ToolTray::State::Busy || zoom.state() == ToolTray::State::Busy) return 99;
    if (zoom.state() == ToolTray::State::Finished) return 101;
    return 100;
}

bool Phase1_CheckupView::touchBegan(const Vec2& point) {
    if (zoomOpen()) {
        Ultrasound.Tray.touchDown(point);
        return true;
    }
    // Must come before the tray: a tap on the cuff already on the arm is a pump and not a pick.
    if (PumpCuff()) return true;
    Tray.touchDown(point);
    return true;
}

void Phase1_CheckupView::touchMoved(const Vec2& point) {
    ToolTray& tray = zoomOpen() ? Ultrasound.Tray : Tray;
    if (!zoomOpen()) plat::log("Touched=%d", TouchedCode());
    // Out of the way while a tool is dragged; touchEnded brings the bar back, whether or not
    // something was held.
    if (tray.holding()) Setting_Panel->setVisible(false);
    tray.touchMoved(point);
}

void Phase1_CheckupView::touchEnded(const Vec2& point) {
    Setting_Panel->setVisible(true);
    (zoomOpen() ? Ultrasound.Tray : Tray).touchUp(point);
}

// ------------------------------------------------------------------ cap

void Phase1_CheckupView::DragCap() {
    // Called again for each drag callback, it does nothing until the cap's box covers this point
    // on the head.
    if (!Tray.image(kCap)->getBoundingBox().containsPoint(D(264, 713))) return;
    HappyAnimation();
    KitPlayOnce("cap put.mp3");
    LevelScreen::PlayVocal(1, "Can you check my temperature.mp3");
    StepEnd end;
    end.burstAt = D(356, 702);
    end.next = kThermometer;
    Tray.finish(kCap, end);
    // From here the cap is part of her skeleton, and the hair slot it covers is switched off along
    // with that.
    ShowSlot(Mom, "cap");
    HideSlot(Mom, "Hair2");
}

// ------------------------------------------------------------------ thermometer

void Phase1_CheckupView::DragThermometer() {
    Sprite* image = Tray.image(kThermometer);
    if (!image->getBoundingBox().containsPoint(D(327, 512))) return;
    Mom->clearTracks();
    Mom->setAnimation(1, (random32() & 1) ? "Thermometer_EB" : "Thermometer", false);
    LevelScreen::PlayVocal(0.2f, "I hope its normal.mp3");
    // Runs until ShowReading stops it, one second later.
    VoiceService::StartStepSound("temperature.mp3", true);
    Tray.beginStep(kThermometer);
    image->setPosition(Vec2(POSX * 353 + 33, POSY * 523 - 39));
    // The step runs on timers from here: reading shown at 1 s, zoom at 1.66 s, then 0.5 + 2 + 0.5
    // s in ReadingZoom, so ThermometerDone comes about 4.66 s after the drop.
    image->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { ShowReading(); }),
                                      DelayTime::create(0.66f), CallFunc::create([this] { ReadingZoom(); }), nullptr));
}

void Phase1_CheckupView::ShowReading() {
    BigThermometer->setPosition(Vec2(POSX * 353 + 30, POSY * 523 - 39));
    BigThermometer->setVisible(true);
    VoiceService::StopStepSound();
    // Parked and not removed, because the sequence that will call ReadingZoom is still running on
    // this picture.
    Tray.image(kThermometer)->setPosition(kParked);
}

void Phase1_CheckupView::ReadingZoom() {
    // Grows to full size in the middle of the view, stays readable for 2 s, then shrinks into the
    // tool's place in the tray.
    BigThermometer->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, Vec2(POSX * 455 + 33, POSY * 225 - 33)), ScaleTo::create(0.5f, 1.0f),
                      RotateTo::create(0.5f, 0), nullptr),
        DelayTime::create(2.0f),
        Spawn::create(MoveTo::create(0.5f, Tray.def(kThermometer).home), ScaleTo::create(0.5f, 0.25f),
                      RotateTo::create(0.5f, 0), nullptr),
        CallFunc::create([this] { ThermometerDone(); }), nullptr));
}

void Phase1_CheckupView::ThermometerDone() {
    HappyAnimation();
    BigThermometer->setPosition(kParked);
    StepEnd end;
    end.flyHome = false;  // the big reading brought it home
    end.burstAt = D(369, 576);
    end.burstDelay = 0;
    end.next = kStethoscope;
    // Replaces the arrow of the stethoscope's table row, which would stand at (820, 370), for this
    // one handover.
    end.arrowOverride = true;
    end.nextArrow = arrow(D(820, 360));
    Tray.finish(kThermometer, end);
    LevelScreen::PlayVocal(1, "Lets check out babys heart.mp3");
}

// ------------------------------------------------------------------ stethoscope

void Phase1_CheckupView::HeartFill(float) {
    // Scheduled only while the stethoscope is out. The marker must touch the area from (266, 452)
    // to (366, 552) while the tool is held; a false result is fed as well, so the meter learns
    // that contact has ended.
    HeartContact.feed(ContactMarker->getBoundingBox().intersectsRect(Rect(266, 452, 100, 100)) &&
                      Tray.holds(kStethoscope));
}

void Phase1_CheckupView::HeartFull() {
    Hint->HideArrowHint();
    // Parking the marker and stopping the poll come first, so no further contact is fed once the
    // meter is full.
    ContactMarker->setPosition(kParked);
    unschedule(schedule_selector(Phase1_CheckupView::HeartFill));
    HappyAnimation();
    LevelScreen::PlayVocal(0.2f, "Is it normal.mp3");
    LevelScreen::PlayVocal(1.5f, "Measure it properly.mp3");
    StepEnd end;
    end.burstAt = D(371, 493);
    end.next = kTape;
    Tray.finish(kStethoscope, end);
    // A second's delay lets the full heart be seen before it goes.
    HeartBack->runAction(Sequence::create(DelayTime::create(1.0f), Hide::create(), nullptr));
}

// ------------------------------------------------------------------ tape

void Phase1_CheckupView::DragTape() {
    Sprite* image = Tray.image(kTape);
    if (!image->getBoundingBox().containsPoint(D(394, 347))) return;
    Tray.beginStep(kTape, true);
    // The held picture is parked and TapeMeasure acts in its place: one stretch as it lies, then a
    // move and a quarter turn, then a second stretch. TapeDone is the last action, so the step
    // cannot finish early.
    image->setPosition(kParked);
    TapeMeasure->setPosition(D(328, 355));
    KitPlayOnce("Measure Tape.mp3");
    TapeMeasure->runAction(Sequence::create(
        TapeAnimate(), DelayTime::create(0.5f), CCImageChange::create("Phase1_use_tool41.png", 0.1f),
        Spawn::create(MoveTo::create(0.5f, Vec2(POSX * 462, POSY * 402 - 75)), RotateTo::create(0.5f, 90), nullptr),
        CallFunc::create([] { KitPlayOnce("Measure Tape.mp3"); }), TapeAnimate(), DelayTime::create(0.5f),
        CCImageChange::create("Phase1_use_tool41.png", 0.1f), CallFunc::create([this] { TapeDone(); }), nullptr));
}

void Phase1_CheckupView::TapeDone() {
    StepEnd end;
    end.burstAt = Vec2(POSX * 443, POSY * 295 - 65);
    end.next = kCuff;
    Tray.finish(kTape, end);
    // TapeMeasure is not the tray's own picture, so it has to travel home and be parked by itself.
    TapeMeasure->runAction(
        Sequence::create(MoveTo::create(0.3f, Tray.def(kTape).home), Place::create(kParked), nullptr));
    HappyAnimation();
    LevelScreen::PlayVocal(0.2f, "Its pretty perfect.mp3");
    LevelScreen::PlayVocal(1.8f, "Can you check my blood pressure.mp3");
}

// ------------------------------------------------------------------ cuff

void Phase1_CheckupView::DragCuff() {
    Sprite* image = Tray.image(kCuff);
    if (!image->getBoundingBox().containsPoint(D(188, 423))) return;
    Tray.beginStep(kCuff);
    // Putting the cuff on is only half the step: this state lets PumpCuff accept taps, and
    // PumpDone calls Tray.finish after enough of them.
    Cuff = CuffState::OnArm;
    image->setLocalZOrder(8);
    image->setPosition(D(250, 345));
    image->setOpacity(kit::kOpacityInUse);
    image->setRotation(20);
    Hint->ShowArrowHint(D(284, 419), 85, 0, 2, true);
    ContactMarker->setPosition(D(348, 409));
    ContactMarker->setScale(POSX * 1.0f, POSY * 1.0f);
}

bool Phase1_CheckupView::PumpCuff() {
    Sprite* cuff = Tray.image(kCuff);
    // The cuff's box is in ToolLayer's coordinates, so the touch goes through world space first.
    // Comparing touchPoint directly would fail wherever the layer is mirrored or scaled.
    const Vec2 p = ToolLayer->convertToNodeSpace(convertToWorldSpace(touchPoint));
    // A tap counts once the cuff is on the arm and both cuff and needle are at rest. The needle's
    // sequence lasts 1 s, so quicker taps are not counted. Returning false passes the touch on to
    // the tray.
    if (Cuff != CuffState::OnArm || !cuff->getBoundingBox().containsPoint(p) ||
        cuff->getNumberOfRunningActions() != 0 || GaugeNeedle->getNumberOfRunningActions() != 0)
        return false;
    Hint->HideArrowHint();
    ++CuffPumps;
    ContactMarker->setOpacity(static_cast<uint8_t>(kit::kOpacityReady - CuffPumps));
    GaugeNeedle->stopAllActions();
    // random32() % 61 gives 0 to 60, so a pump turns the needle by 60 to 120 degrees. PumpDone
    // runs after the turn and the pause, not at the tap.
    GaugeNeedle->runAction(Sequence::create(RotateBy::create(0.5f, static_cast<float>(60 + random32() % 61)),
                                            DelayTime::create(0.5f), CallFunc::create([this] { PumpDone(); }),
                                            nullptr));
    // Squeezed picture, then the normal one, 0.1 s each, so the cuff ends on its usual look.
    Animation* pump = Animation::create();
    pump->addSpriteFrameWithFile("Phase1_use_tool11.png");
    pump->addSpriteFrameWithFile("Phase1_use_tool1.png");
    pump->setDelayPerUnit(0.1f);
    cuff->runAction(Animate::create(pump));
    KitPlayOnce("blood pressure.mp3");
    return true;
}

void Phase1_CheckupView::PumpDone() {
    // Runs after every pump. Testing for equality is enough, because pumps cannot overlap and the
    // Pumped state set below stops further counting.
    if (CuffPumps != kPumpsNeeded) return;
    Cuff = CuffState::Pumped;
    Tray.image(kCuff)->setOpacity(kit::kOpacityDone);
    StepEnd end;
    end.burstAt = D(183, 305);
    end.next = kCream;
    Tray.finish(kCuff, end);
    HappyAnimation();
    LevelScreen::PlayVocal(0.2f, "My blood pressure is perfect.mp3");
    LevelScreen::PlayVocal(2.7f, "Apply the cream on the tummy.mp3");
}

// ------------------------------------------------------------------ cream

void Phase1_CheckupView::DragCream() {
    Sprite* image = Tray.image(kCream);
    if (!image->getBoundingBox().containsPoint(CreamFill->getPosition())) return;
    Tray.beginStep(kCream, true);
    // Runs beside the tube's own path: the cream spreads from 0.5 s to 1.5 s, while the tube needs
    // 0.3 + 5 x 0.2 + 0.3 = 1.6 s. The cream is thus complete just before CreamApplied starts to
    // change it.
    CreamFill->runAction(Sequence::create(DelayTime::create(0.5f),
                                          CallFunc::create([] { KitPlayOnce("Cream Drop.mp3"); }),
                                          ProgressTo::create(1.0f, 100), nullptr));
    const float y = POSY * 337 - 70;
    image->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(POSX * 466 - 80, y)), MoveTo::create(0.2f, Vec2(POSX * 486 - 80, y)),
        MoveTo::create(0.2f, Vec2(POSX * 500 - 80, y)), MoveTo::create(0.2f, Vec2(POSX * 538 - 80, y)),
        MoveTo::create(0.2f, Vec2(POSX * 544 - 80, y)), MoveTo::create(0.2f, Vec2(POSX * 552 - 80, y)),
        MoveTo::create(0.3f, Tray.def(kCream).home), CallFunc::create([this] { CreamApplied(); }), nullptr));
}

void Phase1_CheckupView::CreamApplied() {
    // Marks the tube alone as used; the step goes on with the rubbing, and RubDone calls
    // Tray.finish.
    Tray.markUsed(kCream);
    LevelScreen::PlayVocal(1, "He he he...Its cold.mp3");
    Tray.image(kCream)->setPosition(kParked);
    RubbingHand->setPosition(Vec2(POSX * 413 - 45, POSY * 333 - 50));
    // Fades to 170 of 255, about two thirds, as if rubbed in. It lasts 3.5 s, slightly longer than
    // the hand's 2 x 4 x 0.4 = 3.2 s.
    CreamFill->runAction(Spawn::create(FadeTo::create(3.5f, 170), ScaleTo::create(3.5f, 1.05f),
                                       MoveBy::create(3.5f, Vec2(-10, -10)), nullptr));
    Mom->clearTracks();
    Mom->setAnimation(1, "Tube_Oh", false);
    Mom->addAnimation(1, "Tube_Oh_EB", false, 0);
    // Takes the same offset as the hand's starting position above; change both together.
    auto at = [](float x, float y) { return Vec2(POSX * x - 45, POSY * y - 50); };
    RubbingHand->runAction(Sequence::create(
        Repeat::create(Sequence::create(MoveTo::create(0.4f, at(411, 356)), MoveTo::create(0.4f, at(428, 333)),
                                        MoveTo::create(0.4f, at(406, 319)), MoveTo::create(0.4f, at(394, 331)),
                                        nullptr),
                       2),
        CallFunc::create([this] { RubDone(); }), nullptr));
    LevelScreen::PlayVocal(1.5f, "Lets check out hows baby.mp3");
}

void Phase1_CheckupView::RubDone() {
    RubbingHand->setPosition(kParked);
    StepEnd end;
    end.burstAt = D(410, 339);
    end.next = kScanner;
    Tray.finish(kCream, end);
}

// ------------------------------------------------------------------ scanner

void Phase1_CheckupView::PickScanner() {
    ScanBarBack->setVisible(true);
    Mom->clearTracks();
    Mom->setAnimation(1, "Scaner", false);
    Sprite* image = Tray.image(kScanner);
    const float x = touchPoint.x, y = touchPoint.y;
    // Right of 432 the scanner follows the finger; further left its x is fixed and just y follows.
    // With I5_Width 0, a touch at (500, 300) puts it at (970, 148), and one at (400, 300) at (605,
    // 150).
    if (x > 432) {
        image->setPosition(Vec2(x + 550 + 1.1f * static_cast<float>(I5_Width) - 80, y - 152));
        ScreenSpot->setPosition(Vec2(x + 590, y + 375));
    } else {
        image->setPosition(Vec2(605, y - 150));
        ScreenSpot->setPosition(Vec2(725, y + 375));
    }
    // The monitor picture, once: the back pictures go into the snapshot,
    // whose window (cut by the white mask) shows the moving spot and the baby.
    if (Background->isVisible()) {
        BackSnapshot->begin();
        // Draw order matters: the mask comes last, so it cuts through the background, the bed and
        // the monitor drawn before it.
        for (Node* n : {static_cast<Node*>(Background), static_cast<Node*>(Bed),
                        static_cast<Node*>(Tray.slot(kScanner)), static_cast<Node*>(ScreenMask)})
            BackSnapshot->visitInto(n);
        BackSnapshot->end();
        // The originals are hidden because they would cover the hole in the snapshot. Background's
        // visibility also serves as the flag that keeps later picks from taking the snapshot
        // again.
        Background->setVisible(false);
        Bed->setVisible(false);
        Tray.slot(kScanner)->setVisible(false);
        BackgroundUp->setVisible(true);
    }
    ScannerWire->setVisible(true);
}

void Phase1_CheckupView::DragScanner() {
    Sprite* image = Tray.image(kScanner);
    const float x = touchPoint.x, y = touchPoint.y;
    // Left of 370 the scanner and the spot stay where they were, but the contact test below still
    // runs. A finger at (400, 400) gives the scanner (770, 248) and the spot (840, 825).
    if (x >= 370) {
        image->setPosition(Vec2(x + 370, y - 152));
        ScreenSpot->setPosition(Vec2(x + 440, y + 425));
    }
    const Size size = image->getContentSize();
    const Vec2 at = image->getPosition();
    // The sensing point lies 20 units in from the picture's upper left corner: a picture of 200 x
    // 100 at (770, 248) gives (690, 278).
    ContactMarker->setPosition(Vec2(at.x - size.width / 2 + 20, at.y + size.height / 2 - 20));
    // Once the meter is full no more contact is reported, even if the scanner still lies on the
    // cream.
    const bool contact =
        ContactMarker->getBoundingBox().intersectsRect(CreamFill->getBoundingBox()) && !ScanFill.full();
    if (contact) Hint->HideArrowHint();
    ScanFill.feed(contact);
}

void Phase1_CheckupView::ScanFull() {
    HappyAnimation();
    // The scanner goes home without a burst, pointed at as after a miss; the
    // ultrasound view takes over (and its opening hides the arrow).
    Tray.handOver(kScanner, true);
    ZoomLayerOpen();
}

// ------------------------------------------------------------------ ultrasound view

void Phase1_CheckupView::ZoomLayerOpen() {
    // Takes 0.3 s; reaching scale 1 is also what makes zoomOpen() send touches to the ultrasound
    // tray.
    Ultrasound.ZoomLayer->runAction(
        Sequence::create(ScaleTo::create(0.3f, 1.0f), CallFunc::create([this] { ZoomOpened(); }), nullptr));
}

void Phase1_CheckupView::ZoomOpened() {
    LevelScreen::PlayVocal(1, "Lets do the measurements.mp3");
    // Undoes the monitor picture of PickScanner: the snapshot is emptied and the real background,
    // bed and monitor return. Without the clear, the old snapshot would stay on the back layer
    // with them.
    BackSnapshot->clear(0, 0, 0, 0);
    Background->setVisible(true);
    Bed->setVisible(true);
    Tray.slot(kScanner)->setVisible(true);
    Hint->HideArrowHint();
    // Parked as well as hidden by the scanner's return, so it stays out of view whatever its
    // visible flag says.
    ScanBarBack->setPosition(kParked);
    Ultrasound.opened();
}

void Phase1_CheckupView::ZoomHeartFill(float dt) { Ultrasound.ZoomHeartFill(dt); }

// ------------------------------------------------------------------ the end

void Phase1_CheckupView::ViewComplete() {
    // The step sound and the idle reminder stop first, so neither runs on into the ending.
    VoiceService::StopStepSound();
    KitStopIdleReminder(Setting_Panel);
    KitPlayOnce("Tool Entry & Exit 1.mp3");
    // The layer shrinks for 0.5 s, then the cream fades while the mother is happy, and the popup
    // is asked for 2 s later, 2.5 s after the start.
    Ultrasound.ZoomLayer->runAction(Sequence::create(ScaleTo::create(0.5f, 0), CallFunc::create([this] {
                                                         CreamFill->runAction(FadeOut::create(0.5f));
                                                         HappyAnimation();
                                                     }),
                                                     DelayTime::create(2.0f),
                                                     CallFunc::create([this] { ShowWellDone(0); }), nullptr));
    PhaseBurst(0.5f);
}

void Phase1_CheckupView::popupAdded(WellDonePopup*) { Setting_Panel->setLocalZOrder(100); }
