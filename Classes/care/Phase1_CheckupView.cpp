#include "Phase1_CheckupView.h"

#include <new>

#include "CCImageChange.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SceneKit.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "TransitionRoundFade.h"
#include "VoiceService.h"
#include "WellDonePopup.h"

using namespace plat;

namespace {

const Vec2 kParked(100000, 100000);
constexpr const char* kEnableTouchKey = "CheckupEnableTouch";
constexpr const char* kMomJson = "Painting On Tummy.json";
constexpr const char* kMomAtlas = "Painting On Tummy.atlas";

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }

// Percentages and fills are summed in double precision and kept as floats.
float addStep(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

// Where each tool's drag image follows the finger in the main view, its
// arrow once picked, and the arrow that points at it in the tray.
struct ToolArrow {
    Vec2 point;
    float rotation;
    int direction;
    bool flipX;
};

ToolArrow pickArrow(int tool) {
    switch (tool) {
        case Phase1_CheckupView::kCuff: return {D(125, 389), 45, 2, true};
        case Phase1_CheckupView::kStethoscope: return {D(367, 463), -45, 3, false};
        case Phase1_CheckupView::kCream: return {D(420, 295), -45, 3, false};
        case Phase1_CheckupView::kTape: return {D(285, 353), 45, 2, true};
        case Phase1_CheckupView::kCap:
            return {Vec2(POSX * 334 + 0.3f * static_cast<float>(I5_Width), POSY * 660), -45, 3, false};
        case Phase1_CheckupView::kThermometer: return {D(386, 500), -45, 3, false};
        default: return {D(410, 295), -45, 3, false};
    }
}

const Vec2 kTrayArrows[Phase1_CheckupView::kToolCount] = {
    {635, 370}, {820, 370}, {635, 250}, {840, 250}, {635, 147}, {820, 147}, {748, 482},
};

// Extra lift of a drag image when the squeeze is on.
float squeezeLift(float amount) { return isIphone5 ? amount : 0.0f; }

ProgressTimer* barTimer(const std::string& file, const Vec2& midpoint, const Vec2& rate) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create(file));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setPercentage(0);
    return timer;
}

Vec2 centreOf(Node* node) {
    const Size s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

unsigned playOnce(const std::string& file) {
    return SimpleAudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

Scene* Phase1_CheckupView::createScene() { return KitCreateScene<Phase1_CheckupView>(); }

Phase1_CheckupView* Phase1_CheckupView::create() {
    Phase1_CheckupView* layer = new (std::nothrow) Phase1_CheckupView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Phase1_CheckupView::~Phase1_CheckupView() = default;

// ------------------------------------------------------------------ set-up

bool Phase1_CheckupView::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk : Phase1_CheckupView");
    isShare = true;
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { isShare = false; }), nullptr));

    ActiveTool = kIdle;
    setScaleX(-1.0f);

    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);

    BackLayer = Layer::create();
    addChild(BackLayer, 0);
    MomLayer = Layer::create();
    addChild(MomLayer, 9);
    ToolLayer = Layer::create();
    addChild(ToolLayer, 9);
    for (Layer* l : {BackLayer, MomLayer, ToolLayer}) l->setAnchorPoint(Vec2(0.5f, 1.0f));

    Hint = HintAnimation::create();
    ToolLayer->addChild(Hint, 9);
    Particles = ParticleSetup::create();
    addChild(Particles, 100);

    Panel = SettingPanel::create();
    addChild(Panel, 100000, SettingPanel::kTag);
    Panel->setScaleX(-1.0f);
    Panel->Level_Btn->setPosition(Vec2(win.width - 660, win.height - 60));
    KitStartIdleReminder(Panel, [this] { PlayIdleVocal(); });

    // Back layer and the mother.
    Background = createSprite(BackLayer, "Phase1_background.png", centre);
    Background->setScale(POSX, POSY);
    BackgroundUp = createSprite(BackLayer, "Phase1_backgroundUp.png", centre);
    BackgroundUp->setScale(POSX, POSY);
    BackgroundUp->setVisible(false);
    Blanket = createSprite(MomLayer, "Phase1_Blancket.png",
                           Vec2(POSX * 312, POSY * 50 + 0.25f * static_cast<float>(I5_Width)), 3);
    Blanket->setScale(POSX * 1.35f, POSY * 1.2f);
    Bed = createSprite(BackLayer, "Phase1_bad.png", D(361, 385));
    ScreenBaby = createSprite(BackLayer, "Phase1_screen_baby.png", D(865, 610), -9);
    ScreenSpot = createSprite(BackLayer, "Phase1_round.png", D(831, 291), -8);
    ScreenSpot->setScale(POSX * 2.0f, POSY * 2.0f);
    BackSnapshot = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    BackSnapshot->setPosition(centre);
    BackLayer->addChild(BackSnapshot, 0);
    ScreenMask = createSprite(BackLayer, "Phase1_screenWhite.png", D(845, 640), -10);
    ScreenMask->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_COLOR});
    ScreenMask->setScale(POSX * 0.95f, POSY * 0.95f);

    // The tray.
    SlotPositions = {Vec2(749, 385), Vec2(930, 385), Vec2(749, 270), Vec2(931, 270),
                     Vec2(749, 152), Vec2(930, 152), Vec2(833, 615)};
    ToolHomes = {Vec2(749, 385), Vec2(930, 385), Vec2(749, 270), Vec2(931, 270),
                 Vec2(749, 162), Vec2(930, 155), Vec2(888, 515)};
    for (int i = 0; i < kToolCount; ++i) {
        const std::string slotFile = i == kScanner ? "Phase1_screen.png" : "Phase1_button.png";
        SlotSprites.push_back(createSprite(ToolLayer, slotFile, SlotPositions[i], 0));
        Sprite* icon = createSprite(ToolLayer, getFormatedString("Phase1_tool%d.png", i + 1), ToolHomes[i], 0);
        icon->setOpacity(i == kCap ? 255 : 150);
        ToolIcons.push_back(icon);
        // Parked and hidden until picked, as after every return.
        Sprite* image = createSprite(ToolLayer, getFormatedString("Phase1_use_tool%d.png", i + 1), kParked, 10);
        image->setVisible(false);
        ToolImages.push_back(image);
        if (i == kCream) {
            icon->setFlippedX(true);
            image->setFlippedX(true);
        }
    }
    GaugeNeedle = createSprite(ToolImages[kCuff], "Phase1_Kato.png", Vec2(135, 59), 10);
    GaugeNeedle->setAnchorPoint(Vec2(0.5f, 0.12f));

    BigThermometer = createSprite(ToolLayer, "Phase1_Bigtool6.png", D(353, 523), 10);
    BigThermometer->setScale(POSX * 0.24f, POSY * 0.24f);
    BigThermometer->setRotation(26);
    BigThermometer->setVisible(false);
    createSprite(BigThermometer, "Phase1_Degreefont.png", Vec2(208, 90), 1);

    ContactMarker = createSprite(ToolLayer, "Phase1_Dummy.png", kParked, -100);
    ContactMarker->setScale(POSX * 0.8f, POSY * 0.8f);
    ContactMarker->setVisible(false);

    HeartBack = createSprite(ToolLayer, "Phase1_HeartBack.png", Vec2(820, 620), 0);
    HeartBack->setVisible(false);
    HeartMeter = barTimer("Phase1_Heart.png", Vec2(1, 0), Vec2(0, 1));
    HeartMeter->setPosition(centreOf(HeartBack));
    HeartBack->addChild(HeartMeter, 0);
    HeartFront = createSprite(HeartBack, "Phase1_HeartUp.png", centreOf(HeartBack), 0);

    CreamFill = barTimer("Phase1_cream.png", Vec2(0, 0), Vec2(1, 0));
    CreamFill->setPosition(Vec2(POSX * 385 - 30, POSY * 280));
    CreamFill->setScale(POSX, POSY);
    ToolLayer->addChild(CreamFill, 5);

    TapeMeasure = createSprite(ToolLayer, "Phase1_use_tool41.png", kParked, 10);
    RubbingHand = createSprite(ToolLayer, "Phase1_Hand.png", kParked, 12);
    ScannerWire = createSprite(ToolLayer, "Phase1_Tool7Wire.png", Vec2(POSX * 994 + 215, POSY * 482 - 40), 5);
    ScannerWire->setVisible(false);

    Mom = SkeletonAnimation::createWithJsonFile(kMomJson, kMomAtlas, 1.0f);
    Mom->setPosition(D(332, 100));
    Mom->setScale(POSX * 0.63f, POSY * 0.63f);
    MomLayer->addChild(Mom, 2);
    Mom->setAnimation(1, "CV_Idle", false);
    HideUnusedSlot(Mom);

    ScanBarBack = createSprite(ToolLayer, "Phase1_ProgressBack.png", D(641, 600), 5);
    ScanBarBack->setVisible(false);
    ScanBar = barTimer("Phase1_Progress.png", Vec2(1, 0), Vec2(0, 1));
    ScanBar->setPosition(centreOf(ScanBarBack));
    ScanBarBack->addChild(ScanBar, 10);

    // The ultrasound view, closed (scale 0) until the scanner is done.
    ZoomOffsetY = 110;
    const float zy = static_cast<float>(ZoomOffsetY);
    ZoomLayer = Layer::create();
    addChild(ZoomLayer, 90);
    ZoomLayer->setScale(0);
    ZoomHint = HintAnimation::create();
    ZoomLayer->addChild(ZoomHint, 100);

    ZoomBackdrop = createSprite(ZoomLayer, "Complete_PopupBg.png", Vec2(680, 575), -10);
    for (int i = 0; i < 5; ++i) createSprite(ZoomBackdrop, "Complete_PopupBg.png", centreOf(ZoomBackdrop), -10);
    ZoomBackdrop->setScale(POSX * 2.0f, POSY * 2.0f);
    ZoomBackground = createSprite(ZoomLayer, "Phase1_Inner_backgound.png", Vec2(POSX * 512, POSY * 384 + zy), 5);

    Baby = SkeletonAnimation::createWithJsonFile("Baby.json", "Baby.atlas", 1.0f);
    Baby->setPosition(D(714, 426));
    Baby->setScale(POSX * 0.85f, POSY * 0.85f);
    ZoomLayer->addChild(Baby, 5);
    Baby->setAnimation(1, "Idle", false);
    Baby->setRotation(-75);
    for (const char* slot : {"01", "02", "03", "pumpkin"}) HideSlot(Baby, slot);

    ZoomTapeIcon = createSprite(ZoomLayer, "Phase1_tool4.png", Vec2(POSX * 377, POSY * 67 + zy), 5);
    ZoomTapeIcon->setScale(POSX * 1.25f, POSY * 1.25f);
    ZoomStethoscopeIcon = createSprite(ZoomLayer, "Phase1_tool2.png", Vec2(POSX * 676, POSY * 73 + zy), 5);
    ZoomStethoscopeIcon->setScale(POSX * 1.2f, POSY * 1.2f);
    ZoomStethoscopeIcon->setOpacity(150);
    ZoomTapeImage = createSprite(ZoomLayer, "Phase1_use_tool41.png", kParked, 7);
    ZoomTapeImage->setRotation(20);
    ZoomStethoscopeImage = createSprite(ZoomLayer, "Phase1_use_tool2.png", kParked, 7);
    ZoomStethoscopeImage->setScale(POSX * 1.2f, POSY * 1.2f);
    ZoomHeartBack = createSprite(ZoomLayer, "Phase1_HeartBack.png", Vec2(850, 685), 6);
    ZoomHeartBack->setVisible(false);
    ZoomHeartMeter = barTimer("Phase1_Heart.png", Vec2(1, 0), Vec2(0, 1));
    ZoomHeartMeter->setPosition(centreOf(ZoomHeartBack));
    ZoomHeartBack->addChild(ZoomHeartMeter, 10);
    ZoomHeartFront = createSprite(ZoomHeartBack, "Phase1_HeartUp.png", centreOf(ZoomHeartBack), 2);
    ZoomContactMarker = createSprite(ZoomLayer, "Phase1_Dummy.png", kParked, 10);
    ZoomContactMarker->setVisible(false);
    ZoomContactMarker->setScale(1.0f);

    // Opening line, first arrow, listeners.
    scheduleOnce([this](float) { Start_Vocal(); }, 0.5f, "CheckupStartVocal");
    Hint->ShowArrowHint(D(635, 147), 45, 1, 2, true);

    KeyListener = KitAddKeyListener(this, [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); });
    TouchListener = KitAddTouchListener(
        this, [this](Touch* t, Event* e) { return onTouchesBegan(t, e); },
        [this](Touch* t, Event* e) { onTouchesMoved(t, e); }, [this](Touch* t, Event* e) { onTouchesEnded(t, e); });
    // A cancelled touch ends like a release, so a held tool always goes home.
    TouchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->setEnabled(true);
    scheduleUpdate();
    DisableTouch();
    scheduleOnce([this](float) { EnableTouch(); }, 2.5f, kEnableTouchKey);

    if (isIphone5) setScaleX(-0.8f);
    return true;
}

void Phase1_CheckupView::EnableTouch() {
    if (TouchListener) TouchListener->setEnabled(true);
}
void Phase1_CheckupView::DisableTouch() {
    unschedule(kEnableTouchKey);
    if (TouchListener) TouchListener->setEnabled(false);
}
void Phase1_CheckupView::EnableKeyBack() {
    if (KeyListener) KeyListener->setEnabled(true);
}
void Phase1_CheckupView::DisableKeyBack() {
    unschedule(kKeyEnableKey);
    if (KeyListener) KeyListener->setEnabled(false);
}

// ------------------------------------------------------------------ voices

void Phase1_CheckupView::Start_Vocal() {
    playOnce("Let's do the routine check-up.mp3");
    LevelScreen::PlayVocal(2.42f, "Can you give me the cap to cover the hair.mp3");
}

void Phase1_CheckupView::PlayIdleVocal() {
    VoiceService::SayOneOf({"Some more checkups are left where are you.mp3", "Hey I am waiting for checkups.mp3",
                      "These checkups are necessary ones are you there.mp3",
                      "Hey You there, we cant miss out routine checkups.mp3"});
}

void Phase1_CheckupView::HappyAnimation() {
    Mom->clearTracks();
    Mom->setAnimation(1, "CV_Happy_Full", false);
    playOnce("mom_Happy.mp3");
}

void Phase1_CheckupView::MomIdle() {
    Mom->clearTracks();
    Mom->setAnimation(1, "CV_Idle", false);
}

void Phase1_CheckupView::ArrowAt(float x, float y) { Hint->ShowArrowHint(D(x, y), 45, 0, 2, true); }

Animate* Phase1_CheckupView::TapeAnimate() {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("Phase1_use_tool41.png");
    animation->addSpriteFrameWithFile("Phase1_use_tool42.png");
    animation->setDelayPerUnit(0.5f);
    return Animate::create(animation);
}

// ------------------------------------------------------------------ frame

void Phase1_CheckupView::update(float) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (running && running->getScaleY() != 1.0f) {
        const float sy = (1.0f - running->getScaleY()) + 1.02f;
        for (Layer* l : {BackLayer, MomLayer, ToolLayer}) l->setScaleY(sy);
    }

    // The mother's idle queue: a random reaction, then her two idles. (A
    // skeleton whose files are missing has no animations to queue.)
    spine::TrackEntry* mom = Mom->getCurrent(1);
    if ((!mom || !mom->getNext()) && Mom->getOpacity() == 255 && !Mom->isEmpty()) {
        const char* first = "CV_Idle";
        switch (random32() % 3) {
            case 0:
                first = (random32() & 1) ? "CV_Happy_EB" : "CV_Happy";
                playOnce("mom_Happy.mp3");
                break;
            case 1: first = (random32() & 1) ? "CV_Lookaround_Happy" : "CV_Lookaround_Normal"; break;
            default: first = (random32() & 1) ? "CV_Down" : "CV_Down_Idle"; break;
        }
        Mom->addAnimation(1, first, false, 0);
        Mom->addAnimation(1, "CV_Idle", false, 0);
        Mom->addAnimation(1, "CV_Idle_EB", false, 0);
    }

    spine::TrackEntry* baby = Baby->getCurrent(1);
    if ((!baby || !baby->getNext()) && !Baby->isEmpty()) {
        Baby->addAnimation(1, (random32() & 1) ? "Happy" : "Idle", false, 0);
        Baby->addAnimation(1, "Idle_EB", false, 0);
        Baby->addAnimation(1, "Idle", false, 0);
    }

    // The mother's reaction sound for each animation that has one.
    mom = Mom->getCurrent(1);
    if (mom && mom->getAnimation()) {
        const std::string name = mom->getAnimation()->getName();
        if (name != LastMomAnimation) {
            LastMomAnimation = name;
            const std::string file = plat::format("mom_%s.mp3", name.c_str());
            if (FileUtils::getInstance()->isFileExist(file)) playOnce(file);
        }
    }
}

// ------------------------------------------------------------------ touches

bool Phase1_CheckupView::zoomOpen() const { return ZoomLayer->getScaleX() == 1.0f && ZoomLayer->getScaleY() == 1.0f; }

bool Phase1_CheckupView::onTouchesBegan(Touch* touch, Event*) {
    TouchPoint = touch_issu(KitTouchInNode(touch, this));
    Panel->stopAllActions();
    if (zoomOpen()) {
        ZoomPicks();
        return true;
    }
    if (PumpCuff()) return true;
    const Vec2 p = ToolLayer->convertToNodeSpace(convertToWorldSpace(TouchPoint));
    const float s = ScreenScaleAverage;
    for (int i = 0; i < kToolCount; ++i) {
        Sprite* icon = ToolIcons[i];
        if (!icon->getBoundingBox().containsPoint(p) || ToolImages[i]->getNumberOfRunningActions() != 0 ||
            ActiveTool != kIdle || icon->getOpacity() != 255)
            continue;
        ActiveTool = i;
        TapButtonSound();
        // The pulse, then the pick: the pick runs when the 0.2 s pulse ends.
        icon->runAction(Sequence::create(
            EaseBackOut::create(Sequence::create(ScaleTo::create(0.1f, 1.1f * s), ScaleTo::create(0.1f, s), nullptr)),
            CallFunc::create([this, i] { PickTool(i); }), nullptr));
        break;
    }
    return true;
}

void Phase1_CheckupView::PickTool(int tool) {
    // Released within the pulse: the release already sent the tool home.
    if (ActiveTool != tool) return;
    ToolIcons[tool]->setVisible(false);
    ToolImages[tool]->setPosition(TouchPoint);
    ToolImages[tool]->setVisible(true);
    Hint->HideArrowHint();
    const ToolArrow a = pickArrow(tool);
    Hint->ShowArrowHint(a.point, a.rotation, 0, a.direction, a.flipX);
    if (tool == kStethoscope) {
        HeartBack->setVisible(true);
        schedule(schedule_selector(Phase1_CheckupView::HeartFill));
        Mom->clearTracks();
        Mom->setAnimation(1, "Stethoscope", true);
    } else if (tool == kScanner) {
        PickScanner();
    }
}

void Phase1_CheckupView::onTouchesMoved(Touch* touch, Event*) {
    TouchPoint = KitTouchInNode(touch, this);
    if (zoomOpen()) {
        if (ActiveTool == kZoomTapeHeld)
            ZoomTapeDrag();
        else if (ActiveTool == kZoomStethoscopeHeld)
            ZoomStethoscopeDrag();
        return;
    }
    plat::log("Touched=%d", ActiveTool);
    if (ActiveTool < 0 || ActiveTool >= kToolCount) return;
    Panel->setVisible(false);
    switch (ActiveTool) {
        case kCap: DragCap(); break;
        case kThermometer: DragThermometer(); break;
        case kStethoscope: DragStethoscope(); break;
        case kTape: DragTape(); break;
        case kCuff: DragCuff(); break;
        case kCream: DragCream(); break;
        case kScanner: DragScanner(); break;
        default: break;
    }
}

void Phase1_CheckupView::onTouchesEnded(Touch* touch, Event*) {
    TouchPoint = KitTouchInNode(touch, this);
    plat::log("Vec2(POSX*%.0f,POSY*%.0f)", TouchPoint.x, TouchPoint.y);
    Panel->setVisible(true);
    KitStartIdleReminder(Panel, [this] { PlayIdleVocal(); });
    if (zoomOpen()) {
        if (ActiveTool == kZoomTapeHeld)
            ZoomTapeRelease();
        else if (ActiveTool == kZoomStethoscopeHeld)
            ZoomStethoscopeRelease();
        return;
    }
    if (ActiveTool < 0 || ActiveTool >= kToolCount) return;
    // A miss: the held tool flies home and the same arrow shows again.
    ContactMarker->setPosition(kParked);
    if (ActiveTool == kStethoscope) {
        unschedule(schedule_selector(Phase1_CheckupView::HeartFill));
        MomIdle();
    } else if (ActiveTool == kScanner) {
        ScreenSpot->setPosition(D(831, 291));
        MomIdle();
    }
    ToolDone(ActiveTool, false, Vec2(0, 0), 0);
}

void Phase1_CheckupView::ToolDone(int tool, bool success, Vec2 particlePoint, int nextTool) {
    Hint->HideArrowHint();
    ActiveTool = kBusy;
    ToolImages[tool]->runAction(Sequence::create(
        MoveTo::create(0.3f, ToolHomes[tool]),
        CallFunc::create([this, tool, success, particlePoint, nextTool] {
            ToolReturned(tool, success, particlePoint, nextTool);
        }),
        nullptr));
}

void Phase1_CheckupView::ToolReturned(int tool, bool success, Vec2 particlePoint, int nextTool) {
    ScannerWire->setVisible(false);
    ToolIcons[tool]->setVisible(true);
    ToolImages[tool]->setPosition(kParked);
    ToolImages[tool]->setVisible(false);
    ActiveTool = kIdle;
    if (success) {
        ToolIcons[tool]->setOpacity(150);
        Particles->ResetParticle(false, particlePoint, 0.1f);
        ToolIcons[nextTool]->setOpacity(255);
        ArrowAt(kTrayArrows[nextTool].x, kTrayArrows[nextTool].y);
    } else {
        ArrowAt(kTrayArrows[tool].x, kTrayArrows[tool].y);
        if (tool == kScanner) ScanBarBack->setVisible(false);
    }
}

// ------------------------------------------------------------------ cap

void Phase1_CheckupView::DragCap() {
    Sprite* image = ToolImages[kCap];
    image->setPosition(TouchPoint + Vec2(0, 50 + squeezeLift(50)));
    if (!image->getBoundingBox().containsPoint(D(264, 713)) || ToolIcons[kCap]->getOpacity() != 255) return;
    HappyAnimation();
    playOnce("cap put.mp3");
    LevelScreen::PlayVocal(1, "Can you check my temperature.mp3");
    ToolDone(kCap, true, D(356, 702), kThermometer);
    ShowSlot(Mom, "cap");
    HideSlot(Mom, "Hair2");
}

// ------------------------------------------------------------------ thermometer

void Phase1_CheckupView::DragThermometer() {
    Sprite* image = ToolImages[kThermometer];
    image->setPosition(TouchPoint + Vec2(0, squeezeLift(70)));
    if (!image->getBoundingBox().containsPoint(D(327, 512))) return;
    Mom->clearTracks();
    Mom->setAnimation(1, (random32() & 1) ? "Thermometer_EB" : "Thermometer", false);
    LevelScreen::PlayVocal(0.2f, "I hope its normal.mp3");
    TagSFX = static_cast<int>(SimpleAudioEngine::getInstance()->playEffect("temperature.mp3", true, 1.0f, 0.0f, 1.0f));
    Hint->HideArrowHint();
    ActiveTool = kBusy;
    image->setPosition(Vec2(POSX * 353 + 33, POSY * 523 - 39));
    image->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { ShowReading(); }),
                                      DelayTime::create(0.66f), CallFunc::create([this] { ReadingZoom(); }), nullptr));
}

void Phase1_CheckupView::ShowReading() {
    BigThermometer->setPosition(Vec2(POSX * 353 + 30, POSY * 523 - 39));
    BigThermometer->setVisible(true);
    SimpleAudioEngine::getInstance()->stopEffect(static_cast<unsigned>(TagSFX));
    ToolImages[kThermometer]->setPosition(kParked);
}

void Phase1_CheckupView::ReadingZoom() {
    BigThermometer->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, Vec2(POSX * 455 + 33, POSY * 225 - 33)), ScaleTo::create(0.5f, 1.0f),
                      RotateTo::create(0.5f, 0), nullptr),
        DelayTime::create(2.0f),
        Spawn::create(MoveTo::create(0.5f, ToolHomes[kThermometer]), ScaleTo::create(0.5f, 0.25f),
                      RotateTo::create(0.5f, 0), nullptr),
        CallFunc::create([this] { ThermometerDone(); }), nullptr));
}

void Phase1_CheckupView::ThermometerDone() {
    HappyAnimation();
    BigThermometer->setPosition(kParked);
    ToolIcons[kThermometer]->setOpacity(150);
    ToolIcons[kThermometer]->setVisible(true);
    Particles->ResetParticle(false, D(369, 576), 0);
    ToolIcons[kStethoscope]->setOpacity(255);
    LevelScreen::PlayVocal(1, "Lets check out babys heart.mp3");
    ArrowAt(820, 360);
    ActiveTool = kIdle;
}

// ------------------------------------------------------------------ stethoscope

void Phase1_CheckupView::DragStethoscope() {
    ToolImages[kStethoscope]->setPosition(TouchPoint + Vec2(-20, 15));
    ContactMarker->setPosition(TouchPoint + Vec2(-65, -35));
}

void Phase1_CheckupView::HeartFill(float) {
    if (!ContactMarker->getBoundingBox().intersectsRect(Rect(266, 452, 100, 100)) || ActiveTool != kStethoscope)
        return;
    if (ContactMarker->getNumberOfRunningActions() == 0) {
        TagSFX = static_cast<int>(playOnce("Heart beat.mp3"));
        ContactMarker->runAction(DelayTime::create(0.99f));
    }
    HeartMeter->setPercentage(addStep(HeartMeter->getPercentage(), 0.4));
    if (HeartMeter->getPercentage() <= 98) return;
    Hint->HideArrowHint();
    ContactMarker->setPosition(kParked);
    unschedule(schedule_selector(Phase1_CheckupView::HeartFill));
    HappyAnimation();
    LevelScreen::PlayVocal(0.2f, "Is it normal.mp3");
    LevelScreen::PlayVocal(1.5f, "Measure it properly.mp3");
    HeartMeter->setPercentage(100);
    ToolDone(kStethoscope, true, D(371, 493), kTape);
    HeartBack->runAction(Sequence::create(DelayTime::create(1.0f), Hide::create(), nullptr));
}

// ------------------------------------------------------------------ tape

void Phase1_CheckupView::DragTape() {
    Sprite* image = ToolImages[kTape];
    image->setPosition(TouchPoint + Vec2(0, 50 + squeezeLift(50)));
    if (!image->getBoundingBox().containsPoint(D(394, 347))) return;
    Hint->HideArrowHint();
    ActiveTool = kBusy;
    ToolIcons[kTape]->setOpacity(254);
    image->setPosition(kParked);
    TapeMeasure->setPosition(D(328, 355));
    playOnce("Measure Tape.mp3");
    TapeMeasure->runAction(Sequence::create(
        TapeAnimate(), DelayTime::create(0.5f), CCImageChange::create("Phase1_use_tool41.png", 0.1f),
        Spawn::create(MoveTo::create(0.5f, Vec2(POSX * 462, POSY * 402 - 75)), RotateTo::create(0.5f, 90), nullptr),
        CallFunc::create([] { playOnce("Measure Tape.mp3"); }), TapeAnimate(), DelayTime::create(0.5f),
        CCImageChange::create("Phase1_use_tool41.png", 0.1f), CallFunc::create([this] { TapeDone(); }), nullptr));
}

void Phase1_CheckupView::TapeDone() {
    ToolDone(kTape, true, Vec2(POSX * 443, POSY * 295 - 65), kCuff);
    TapeMeasure->runAction(
        Sequence::create(MoveTo::create(0.3f, ToolHomes[kTape]), Place::create(kParked), nullptr));
    HappyAnimation();
    LevelScreen::PlayVocal(0.2f, "Its pretty perfect.mp3");
    LevelScreen::PlayVocal(1.8f, "Can you check my blood pressure.mp3");
}

// ------------------------------------------------------------------ cuff

void Phase1_CheckupView::DragCuff() {
    Sprite* image = ToolImages[kCuff];
    image->setPosition(TouchPoint + Vec2(0, 20 + squeezeLift(50)));
    if (!image->getBoundingBox().containsPoint(D(188, 423))) return;
    Hint->HideArrowHint();
    ActiveTool = kBusy;
    image->setLocalZOrder(8);
    image->setPosition(D(250, 345));
    image->setOpacity(254);
    image->setRotation(20);
    Hint->ShowArrowHint(D(284, 419), 85, 0, 2, true);
    ContactMarker->setPosition(D(348, 409));
    ContactMarker->setScale(POSX * 1.0f, POSY * 1.0f);
}

bool Phase1_CheckupView::PumpCuff() {
    Sprite* cuff = ToolImages[kCuff];
    const Vec2 p = ToolLayer->convertToNodeSpace(convertToWorldSpace(TouchPoint));
    if (cuff->getOpacity() != 254 || !cuff->getBoundingBox().containsPoint(p) ||
        cuff->getNumberOfRunningActions() != 0 || GaugeNeedle->getNumberOfRunningActions() != 0)
        return false;
    Hint->HideArrowHint();
    ContactMarker->setOpacity(static_cast<uint8_t>(ContactMarker->getOpacity() - 1));
    GaugeNeedle->stopAllActions();
    GaugeNeedle->runAction(Sequence::create(RotateBy::create(0.5f, static_cast<float>(60 + random32() % 61)),
                                            DelayTime::create(0.5f), CallFunc::create([this] { PumpDone(); }),
                                            nullptr));
    Animation* pump = Animation::create();
    pump->addSpriteFrameWithFile("Phase1_use_tool11.png");
    pump->addSpriteFrameWithFile("Phase1_use_tool1.png");
    pump->setDelayPerUnit(0.1f);
    cuff->runAction(Animate::create(pump));
    playOnce("blood pressure.mp3");
    return true;
}

void Phase1_CheckupView::PumpDone() {
    if (ContactMarker->getOpacity() != 252) return;
    ToolImages[kCuff]->setOpacity(253);
    ToolDone(kCuff, true, D(183, 305), kCream);
    HappyAnimation();
    LevelScreen::PlayVocal(0.2f, "My blood pressure is perfect.mp3");
    LevelScreen::PlayVocal(2.7f, "Apply the cream on the tummy.mp3");
}

// ------------------------------------------------------------------ cream

void Phase1_CheckupView::DragCream() {
    Sprite* image = ToolImages[kCream];
    image->setPosition(TouchPoint + Vec2(0, 30 + squeezeLift(50)));
    if (!image->getBoundingBox().containsPoint(CreamFill->getPosition()) || ToolIcons[kCream]->getOpacity() != 255)
        return;
    Hint->HideArrowHint();
    ActiveTool = kBusy;
    ToolIcons[kCream]->setOpacity(254);
    CreamFill->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] { playOnce("Cream Drop.mp3"); }),
                                          ProgressTo::create(1.0f, 100), nullptr));
    const float y = POSY * 337 - 70;
    image->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(POSX * 466 - 80, y)), MoveTo::create(0.2f, Vec2(POSX * 486 - 80, y)),
        MoveTo::create(0.2f, Vec2(POSX * 500 - 80, y)), MoveTo::create(0.2f, Vec2(POSX * 538 - 80, y)),
        MoveTo::create(0.2f, Vec2(POSX * 544 - 80, y)), MoveTo::create(0.2f, Vec2(POSX * 552 - 80, y)),
        MoveTo::create(0.3f, ToolHomes[kCream]), CallFunc::create([this] { CreamApplied(); }), nullptr));
}

void Phase1_CheckupView::CreamApplied() {
    ToolIcons[kCream]->setOpacity(150);
    ToolIcons[kCream]->setVisible(true);
    LevelScreen::PlayVocal(1, "He he he...Its cold.mp3");
    ToolImages[kCream]->setPosition(kParked);
    RubbingHand->setPosition(Vec2(POSX * 413 - 45, POSY * 333 - 50));
    CreamFill->runAction(Spawn::create(FadeTo::create(3.5f, 170), ScaleTo::create(3.5f, 1.05f),
                                       MoveBy::create(3.5f, Vec2(-10, -10)), nullptr));
    Mom->clearTracks();
    Mom->setAnimation(1, "Tube_Oh", false);
    Mom->addAnimation(1, "Tube_Oh_EB", false, 0);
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
    ToolDone(kCream, true, D(410, 339), kScanner);
}

// ------------------------------------------------------------------ scanner

void Phase1_CheckupView::PickScanner() {
    ScanBarBack->setVisible(true);
    Mom->clearTracks();
    Mom->setAnimation(1, "Scaner", false);
    const float x = TouchPoint.x, y = TouchPoint.y;
    if (x > 432) {
        ToolImages[kScanner]->setPosition(Vec2(x + 550 + 1.1f * static_cast<float>(I5_Width) - 80, y - 152));
        ScreenSpot->setPosition(Vec2(x + 590, y + 375));
    } else {
        ToolImages[kScanner]->setPosition(Vec2(605, y - 150));
        ScreenSpot->setPosition(Vec2(725, y + 375));
    }
    // The monitor picture: the back pictures go into the snapshot, whose
    // window (cut by the white mask) shows the moving spot and the baby.
    if (Background->isVisible()) {
        BackSnapshot->begin();
        for (Node* n : {static_cast<Node*>(Background), static_cast<Node*>(Bed),
                        static_cast<Node*>(SlotSprites[kScanner]), static_cast<Node*>(ScreenMask)})
            BackSnapshot->visitInto(n);
        BackSnapshot->end();
        Background->setVisible(false);
        Bed->setVisible(false);
        SlotSprites[kScanner]->setVisible(false);
        BackgroundUp->setVisible(true);
    }
    ScannerWire->setVisible(true);
}

void Phase1_CheckupView::DragScanner() {
    Sprite* image = ToolImages[kScanner];
    const float x = TouchPoint.x, y = TouchPoint.y;
    if (x >= 370) {
        image->setPosition(Vec2(x + 370, y - 152));
        ScreenSpot->setPosition(Vec2(x + 440, y + 425));
    }
    const Size size = image->getContentSize();
    const Vec2 at = image->getPosition();
    ContactMarker->setPosition(Vec2(at.x - size.width / 2 + 20, at.y + size.height / 2 - 20));
    if (!ContactMarker->getBoundingBox().intersectsRect(CreamFill->getBoundingBox()) || ScanFill == 100) return;
    Hint->HideArrowHint();
    const float before = ScanFill;
    ScanFill = addStep(ScanFill, 0.8);
    ScanBar->setPercentage(ScanFill);
    if (before < 40 && ScanFill >= 40)
        LevelScreen::PlayVocal(0.2f, (random32() & 1) ? "Lets take a closer look.mp3" : "My cute baby girl.mp3");
    if (ScanFill > 96) {
        ScanBar->setPercentage(100);
        HappyAnimation();
        ActiveTool = kBusy;
        ScanFill = 100;
        ToolDone(kScanner, false, Vec2(0, 0), 0);
        ZoomLayerOpen();
    }
}

// ------------------------------------------------------------------ ultrasound view

void Phase1_CheckupView::ZoomLayerOpen() {
    ZoomLayer->runAction(
        Sequence::create(ScaleTo::create(0.3f, 1.0f), CallFunc::create([this] { ZoomOpened(); }), nullptr));
}

void Phase1_CheckupView::ZoomOpened() {
    LevelScreen::PlayVocal(1, "Lets do the measurements.mp3");
    BackSnapshot->clear(0, 0, 0, 0);
    Background->setVisible(true);
    Bed->setVisible(true);
    SlotSprites[kScanner]->setVisible(true);
    ToolIcons[kScanner]->setOpacity(150);
    Hint->HideArrowHint();
    ScanBarBack->setPosition(kParked);
    ZoomHint->HideArrowHint();
    ZoomHint->ShowArrowHint(Vec2(POSX * 253, POSY * 77 + static_cast<float>(ZoomOffsetY)), 45, 2, 2, true);
}

void Phase1_CheckupView::ZoomPicks() {
    const Vec2 p = ZoomLayer->convertToNodeSpace(convertToWorldSpace(TouchPoint));
    const float s = ScreenScaleAverage;
    if (ZoomTapeIcon->getBoundingBox().containsPoint(p) && ZoomTapeImage->getNumberOfRunningActions() == 0 &&
        ActiveTool == kIdle && ZoomTapeIcon->getOpacity() == 255) {
        ActiveTool = kZoomTapeHeld;
        TapButtonSound();
        ZoomHint->HideArrowHint();
        ZoomTapeIcon->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f * s), ScaleTo::create(0.1f, s),
                                                 CallFunc::create([this] { ZoomTapePicked(); }), nullptr));
    } else if (ZoomStethoscopeIcon->getBoundingBox().containsPoint(p) &&
               ZoomStethoscopeImage->getNumberOfRunningActions() == 0 && ZoomStethoscopeIcon->getOpacity() == 255 &&
               ActiveTool == kIdle) {
        ActiveTool = kZoomStethoscopeHeld;
        TapButtonSound();
        ZoomHint->HideArrowHint();
        TagSFX = static_cast<int>(
            SimpleAudioEngine::getInstance()->playEffect("sonography machine.mp3", true, 1.0f, 0.0f, 1.0f));
        ZoomStethoscopeIcon->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f * s), ScaleTo::create(0.1f, s),
                                                        CallFunc::create([this] { ZoomStethoscopePicked(); }),
                                                        nullptr));
    }
}

void Phase1_CheckupView::ZoomTapePicked() {
    // Released within the pulse: the tape is on its way back already.
    if (ActiveTool != kZoomTapeHeld) return;
    ZoomHint->ShowArrowHint(D(367, 396), 45, 0, 2, true);
    ZoomTapeIcon->setVisible(false);
    ZoomTapeImage->setPosition(TouchPoint);
    ZoomTapeImage->setVisible(true);
}

void Phase1_CheckupView::ZoomTapeDrag() {
    Panel->setVisible(false);
    ZoomTapeImage->setPosition(TouchPoint + Vec2(0, 20 + squeezeLift(50)));
    if (!ZoomTapeImage->getBoundingBox().containsPoint(Vec2(POSX * 415, POSY * 405 + 110)) ||
        ZoomTapeImage->getOpacity() != 255)
        return;
    ZoomHint->HideArrowHint();
    ActiveTool = kBusy;
    ZoomTapeImage->setOpacity(254);
    ZoomTapeImage->setPosition(Vec2(POSX * 372, POSY * 339 + 110));
    ZoomTapeImage->setScale(1.5f);
    playOnce("Measure Tape.mp3");
    ZoomTapeImage->runAction(Sequence::create(
        TapeAnimate(), DelayTime::create(0.5f), CCImageChange::create("Phase1_use_tool41.png", 0.1f),
        Spawn::create(MoveTo::create(0.5f, Vec2(POSX * 583, POSY * 340 + 110)), RotateTo::create(0.5f, -60),
                      ScaleTo::create(0.5f, 1.0f), nullptr),
        CallFunc::create([] { playOnce("Measure Tape.mp3"); }), TapeAnimate(), DelayTime::create(0.5f),
        CCImageChange::create("Phase1_use_tool41.png", 0.1f), MoveTo::create(0.3f, ZoomTapeIcon->getPosition()),
        CallFunc::create([this] { ZoomTapeDone(); }), nullptr));
}

void Phase1_CheckupView::ZoomTapeDone() {
    LevelScreen::PlayVocal(1, "Checkout the babys heart beat.mp3");
    Particles->ResetParticle(false, D(530, 446), 0);
    Baby->setAnimation(1, "CV_Happy", false);
    ZoomTapeIcon->setOpacity(150);
    ZoomTapeIcon->setVisible(true);
    ZoomTapeImage->setPosition(kParked);
    ActiveTool = kIdle;
    ZoomHint->HideArrowHint();
    ZoomHint->ShowArrowHint(Vec2(POSX * 527, POSY * 75 + 110), 45, 0, 2, true);
    ZoomStethoscopeIcon->setOpacity(255);
}

void Phase1_CheckupView::ZoomTapeRelease() {
    ZoomHint->HideArrowHint();
    ActiveTool = kBusy;
    ZoomTapeImage->runAction(Sequence::create(MoveTo::create(0.3f, ZoomTapeIcon->getPosition()),
                                              CallFunc::create([this] { ZoomTapeBack(); }), nullptr));
}

void Phase1_CheckupView::ZoomTapeBack() {
    ZoomTapeIcon->setVisible(true);
    ZoomTapeImage->setPosition(kParked);
    ZoomTapeImage->setVisible(false);
    ActiveTool = kIdle;
    ZoomHint->HideArrowHint();
    ZoomHint->ShowArrowHint(Vec2(POSX * 253, POSY * 77 + 110), 45, 0, 2, true);
}

void Phase1_CheckupView::ZoomStethoscopePicked() {
    // Released within the pulse: no meter, no fill for a tool not held.
    if (ActiveTool != kZoomStethoscopeHeld) return;
    ZoomHint->ShowArrowHint(Vec2(POSX * 540 + 80, POSY * 490 - 50), -45, 0, 3, false);
    ZoomHeartBack->setVisible(true);
    schedule(schedule_selector(Phase1_CheckupView::ZoomHeartFill));
    ZoomStethoscopeIcon->setVisible(false);
    ZoomStethoscopeImage->setPosition(TouchPoint);
    ZoomStethoscopeImage->setVisible(true);
}

void Phase1_CheckupView::ZoomStethoscopeDrag() {
    Panel->setVisible(false);
    ZoomStethoscopeImage->setPosition(TouchPoint + Vec2(0, 20));
    ZoomContactMarker->setPosition(TouchPoint + Vec2(-55, -35));
}

void Phase1_CheckupView::ZoomHeartFill(float) {
    if (!ZoomContactMarker->getBoundingBox().intersectsRect(Rect(515, 445, 50, 30)) ||
        ActiveTool != kZoomStethoscopeHeld)
        return;
    const float before = ZoomHeartMeter->getPercentage();
    ZoomHeartMeter->setPercentage(addStep(before, 0.7));
    const float now = ZoomHeartMeter->getPercentage();
    if (ZoomContactMarker->getNumberOfRunningActions() == 0) {
        playOnce("Heart beat.mp3");
        ZoomContactMarker->runAction(DelayTime::create(0.99f));
    }
    if (before < 35 && now >= 35) LevelScreen::PlayVocal(1, "I hope it would be normal.mp3");
    if (now <= 96) return;
    auto* audio = SimpleAudioEngine::getInstance();
    audio->stopAllEffects();
    audio->stopEffect(static_cast<unsigned>(TagSFX));
    LevelScreen::PlayVocal(2, "Welldone check up is complete.mp3");
    Baby->setAnimation(1, "CV_Happy", false);
    ZoomHint->HideArrowHint();
    ZoomContactMarker->setPosition(kParked);
    unschedule(schedule_selector(Phase1_CheckupView::ZoomHeartFill));
    ZoomHeartMeter->setPercentage(100);
    ZoomHeartBack->runAction(Sequence::create(DelayTime::create(1.0f), Hide::create(), nullptr));
    Particles->ResetParticle(false, Vec2(POSX * 468, POSY * 373 + 110), 0.1f);
    // The stethoscope is done: a release from here on changes nothing.
    ActiveTool = kBusy;
    ZoomStethoscopeImage->runAction(Sequence::create(
        MoveTo::create(0.3f, ZoomStethoscopeIcon->getPosition()), CallFunc::create([this] { ZoomHeartDone(); }),
        DelayTime::create(2.0f), CallFunc::create([this] { CheckupFinished(); }), nullptr));
}

void Phase1_CheckupView::ZoomHeartDone() {
    ZoomStethoscopeIcon->setOpacity(150);
    ZoomStethoscopeIcon->setVisible(true);
    ZoomStethoscopeImage->setPosition(kParked);
    ZoomStethoscopeImage->setVisible(false);
    ActiveTool = kFinished;
}

void Phase1_CheckupView::CheckupFinished() {
    SimpleAudioEngine::getInstance()->stopEffect(static_cast<unsigned>(TagSFX));
    ViewComplete();
}

void Phase1_CheckupView::ZoomStethoscopeRelease() {
    ZoomContactMarker->setPosition(kParked);
    unschedule(schedule_selector(Phase1_CheckupView::ZoomHeartFill));
    ZoomHint->HideArrowHint();
    ActiveTool = kBusy;
    ZoomStethoscopeImage->runAction(Sequence::create(MoveTo::create(0.3f, ZoomStethoscopeIcon->getPosition()),
                                                     CallFunc::create([this] { ZoomStethoscopeBack(); }), nullptr));
}

void Phase1_CheckupView::ZoomStethoscopeBack() {
    ZoomStethoscopeIcon->setVisible(true);
    ZoomStethoscopeImage->setPosition(kParked);
    ZoomStethoscopeImage->setVisible(false);
    ActiveTool = kIdle;
    SimpleAudioEngine::getInstance()->stopEffect(static_cast<unsigned>(TagSFX));
    ZoomHint->HideArrowHint();
    ZoomHint->ShowArrowHint(Vec2(POSX * 527, POSY * 75 + 110), 45, 0, 2, true);
}

// ------------------------------------------------------------------ end and back key

void Phase1_CheckupView::ViewComplete() {
    SimpleAudioEngine::getInstance()->stopEffect(static_cast<unsigned>(TagSFX));
    Panel->stopAllActions();
    playOnce("Tool Entry & Exit 1.mp3");
    ZoomLayer->runAction(Sequence::create(
        ScaleTo::create(0.5f, 0),
        CallFunc::create([this] {
            CreamFill->runAction(FadeOut::create(0.5f));
            HappyAnimation();
        }),
        DelayTime::create(2.0f),
        CallFunc::create([this] {
            runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this] {
                                           Popup = WellDonePopup::create();
                                           if (Popup) {
                                               addChild(Popup, 50000);
                                               Popup->setScaleX(-1.0f);
                                           }
                                           Panel->setLocalZOrder(100);
                                       }),
                                       nullptr));
        }),
        nullptr));
    Particles->ResetParticle(true, D(512, 384), 0.5f);
}

void Phase1_CheckupView::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    SimpleAudioEngine::getInstance()->stopAllEffects();
    DisableTouch();
    DisableKeyBack();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
}
