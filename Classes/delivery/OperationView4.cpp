#include "OperationView4.h"

#include <new>

#include "GameState.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "OperationView5.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "TransitionRoundFade.h"

using namespace plat;

namespace {

const Vec2 kParked(100000, 100000);
constexpr const char* kStartVocalKey = "OperationView4StartVocal";

unsigned playOnce(const std::string& file) {
    return SimpleAudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

Scene* OperationView4::createScene() { return KitCreateScene<OperationView4>(); }

OperationView4* OperationView4::create() { return KitCreateLayer(new (std::nothrow) OperationView4()); }

OperationView4::~OperationView4() = default;

bool OperationView4::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk:OperationView4");

    const Size win = Director::getInstance()->getWinSize();
    BackLayer = Layer::create();
    addChild(BackLayer, 0);
    FrontLayer = Layer::create();
    addChild(FrontLayer, 20);
    for (Layer* l : {BackLayer, FrontLayer}) l->setAnchorPoint(Vec2(0.5f, 1.0f));

    Setting_Panel = SettingPanel::create();
    addChild(Setting_Panel, 100000, SettingPanel::kTag);
    const Vec2 next = Setting_Panel->Next_Btn->getPosition();
    Setting_Panel->Next_Btn->setPosition(Vec2(next.x - 170 + 1.4f * static_cast<float>(I5_Width), next.y));

    auto place = [](Node* parent, const std::string& file, const Vec2& at, int z) {
        Sprite* s = Sprite::create(file);
        s->setPosition(at);
        parent->addChild(s, z);
        return s;
    };
    Background = place(BackLayer, "OperationView_Bg_Ipad.png", Vec2(win.width / 2, win.height / 2), 0);
    Pillow = place(FrontLayer, "Oparion_pillow.png", Vec2(492, 608), 3);
    Box = place(FrontLayer, "OPD_Tail.png", Vec2(933, 639), 9);
    Box->setOpacity(150);
    PowderBottle = place(FrontLayer, "PowderBottle_1.png", Vec2(949, 490), 9);
    PowderBottle->setOpacity(255);
    jumpForever(PowderBottle);
    ClothBack = place(FrontLayer, "OpEration_Cloth_back.png", Vec2(489, 273), 9);

    Baby = SkeletonAnimation::createWithJsonFile("Baby.json", "Baby.atlas", 1.0f);
    Baby->setPosition(Vec2(499, 83));
    Baby->setScale(1.3f);
    FrontLayer->addChild(Baby, 9);
    for (const char* slot : {"01", "02", "03", "Diaper"}) HideSlot(Baby, slot);
    Baby->setAnimation(1, "Idle_EB", false);
    IdleAnimations = {"Idle_EB", "Idle", "Right", "Lookaround", "Left", "Happy", "Down", "Happy"};
    PrintAllSlots(Baby);

    DragSprite = Sprite::create();
    DragSprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    DragSprite->setPosition(kParked);
    FrontLayer->addChild(DragSprite, 100);

    Hand = place(FrontLayer, "HandIndication.png", kParked, 10);
    Hand->setAnchorPoint(Vec2(0.5f, 1.0f));

    addKitListeners();
    // A cancelled touch ends like a release, so a held tool always goes home.
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, kStartVocalKey);
    getEventDispatcher()->setEnabled(true);

    scheduleUpdate();
    schedule(schedule_selector(OperationView4::RandomAnimation));
    if (isIphone5) setScaleX(0.8f);
    return true;
}

void OperationView4::Start_Vocal() { playOnce("baby needs some care, I need your help.mp3"); }

void OperationView4::update(float) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (running && running->getScaleY() != 1.0f) {
        const float sy = (1.0f - running->getScaleY()) + 1.02f;
        for (Layer* l : {BackLayer, FrontLayer}) l->setScaleY(sy);
    }
}

void OperationView4::RandomAnimation(float) {
    if (Baby->isEmpty()) return;
    spine::TrackEntry* entry = Baby->getCurrent(1);
    if (entry && entry->getNext()) return;
    Baby->addAnimation(1, IdleAnimations[random32() % IdleAnimations.size()], false, 0);
    Baby->addAnimation(1, "Idle_EB", false, 0);
    Baby->addAnimation(1, "Idle", false, 0);
}

void OperationView4::jumpForever(Node* node) { node->runAction(RepeatForever::create(JumpBy::create(1.0f, Vec2(0, 0), 30, 1))); }

void OperationView4::parkHand() {
    Hand->stopAllActions();
    Hand->setPosition(kParked);
}

// ------------------------------------------------------------------ touches

bool OperationView4::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = touch_issu(KitTouchInNode(touch, this));
    if (CurrentStage == Stage::Powder && PowderBottle->getBoundingBox().containsPoint(touchPoint)) {
        pickPowder();
    } else if (CurrentStage == Stage::Diaper && Box->getBoundingBox().containsPoint(touchPoint)) {
        pickDiaper();
    } else if (CurrentStage == Stage::Swaddle && swaddleArea().containsPoint(touchPoint) &&
               Baby->getNumberOfRunningActions() == 0) {
        swaddleTap();
    }
    return true;
}

void OperationView4::pickPowder() {
    Dragging = true;
    HeldTool = Tool::Powder;
    DragSprite->setTexture("PowderBottle_1_used.png");
    PowderBottle->setVisible(false);
    Setting_Panel->setVisible(false);
    TapButtonSound();
    // The bottle tips over to pour; the first puff waits for it.
    DragSprite->stopAllActions();
    DragSprite->setRotation(0);
    DragSprite->runAction(RotateBy::create(0.5f, -120));
    Hand->stopAllActions();
    Hand->setPosition(Vec2(492, 329));
    Hand->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(1.0f, Vec2(512, 430)), MoveTo::create(1.0f, Vec2(512, 329)), nullptr)));
}

void OperationView4::pickDiaper() {
    DragSprite->stopAllActions();
    DragSprite->setRotation(0);
    Dragging = true;
    HeldTool = Tool::Diaper;
    DragSprite->setTexture("Pic_Diper_use.png");
    Setting_Panel->setVisible(false);
    Box->setVisible(false);
    TapButtonSound();
    Hand->stopAllActions();
    Hand->setPosition(Vec2(492, 248));
    Hand->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f), nullptr)));
}

void OperationView4::swaddleTap() {
    ++SwaddleTaps;
    switch (SwaddleTaps) {
        case 1:
            fadeSlot(Baby, "01", true);
            for (const char* slot : {"R_Leg", "R_Hand", "L_Leg", "L_Hand"}) HideSlot(Baby, slot);
            ClothBack->setVisible(false);
            break;
        case 2:
            fadeSlot(DragSprite, "01", false);
            fadeSlot(Baby, "02", true);
            break;
        default:
            fadeSlot(DragSprite, "02", false);
            fadeSlot(Baby, "03", true);
            Baby->addAnimation(1, "Laugh", false, 0);
            parkHand();
            toolBurst(Vec2(486, 267), "PARTICLE.mp3");
            handOver();
            break;
    }
}

void OperationView4::handOver() {
    CurrentStage = Stage::HandingOver;
    DisableTouch();
    DisableKeyBack();
    // The bar's back key goes with the scene's: a press now must not ask for
    // the level screen while the hand-over runs on.
    Setting_Panel->DisableKeyBack();
    runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] { phaseBurst(); }),
                               DelayTime::create(3.0f), CallFunc::create([] {
                                   Director::getInstance()->replaceScene(
                                       TransitionRoundFade::create(1.0f, OperationView5::createScene()));
                               }),
                               nullptr));
}

void OperationView4::fadeSlot(Node* host, const std::string& slot, bool in) {
    auto step = CallFunc::create([this, host, slot, in] {
        Slot* s = Baby->findSlot(slot);
        if (!s) {
            host->stopAllActions();
            return;
        }
        float& a = s->getColor().a;
        if (in ? a >= 0.98f : a <= 0.02f) {
            a = in ? 1.0f : 0.0f;
            host->stopAllActions();
        } else {
            a += in ? 0.02f : -0.02f;
        }
    });
    host->runAction(Repeat::create(Sequence::create(step, DelayTime::create(0.01f), nullptr), 255));
}

void OperationView4::onTouchesMoved(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    if (!Dragging) return;
    DragSprite->setPosition(touchPoint);
    if (HeldTool == Tool::Powder) {
        // No puff while the bottle still tips over, nor within 0.3 s of the last.
        if (powderArea().containsPoint(touchPoint) && DragSprite->getNumberOfRunningActions() == 0) puff();
    } else if (HeldTool == Tool::Diaper && diaperArea().containsPoint(touchPoint)) {
        diaperOn();
    }
}

void OperationView4::puff() {
    ++PuffsGiven;
    const Rect box = DragSprite->getBoundingBox();
    Sprite* cloud = Sprite::create("PowderBottle_2.png");
    cloud->setAnchorPoint(Vec2(0.9f, 1.0f));
    cloud->setScaleY(0);
    cloud->setPosition(Vec2(box.getMinX() + 25, box.getMinY() + 30));
    addChild(cloud, DragSprite->getLocalZOrder() - 1);
    cloud->runAction(Sequence::create(
        ScaleTo::create(0.3f, 1.0f),
        Spawn::create(FadeOut::create(0.3f), MoveBy::create(0.3f, Vec2(-20, -20)), nullptr), RemoveSelf::create(),
        nullptr));
    DragSprite->runAction(DelayTime::create(0.3f));
    if (PuffsGiven == kPuffsNeeded) powderDone();
}

void OperationView4::powderDone() {
    toolBurst(Vec2(502, 353), "PARTICLE 1.mp3");
    Baby->addAnimation(1, "Laugh", false, 0);
    PowderBottle->setVisible(true);
    PowderBottle->setOpacity(150);
    PowderBottle->stopAllActions();
    PowderBottle->setTexture("PowderBottle_1.png");
    Dragging = false;
    DragSprite->setPosition(kParked);
    parkHand();
    CurrentStage = Stage::Diaper;
    Box->setOpacity(255);
    jumpForever(Box);
}

void OperationView4::diaperOn() {
    Baby->clearTracks();
    Baby->addAnimation(1, "Laugh", false, 0);
    parkHand();
    ShowSlot(Baby, "Diaper");
    HideSlot(Baby, "pumpkin");
    Dragging = false;
    DragSprite->setPosition(kParked);
    Box->stopAllActions();
    Box->setPosition(kParked);
    toolBurst(Vec2(486, 267), "PARTICLE 1.mp3");
    Box->setOpacity(150);
    // The tap hint for swaddling.
    Hand->setRotation(-45);
    Hand->setPosition(Vec2(584, 238));
    Hand->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(-30, 0)), nullptr)));
    CurrentStage = Stage::Swaddle;
}

void OperationView4::onTouchesEnded(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    Setting_Panel->setVisible(true);
    plat::log("Vec2(POSX*%.0f,POSY*%.0f)", touchPoint.x, touchPoint.y);
    if (!Dragging) return;
    // Let go before the step was done: the tool goes back; puffs given so far count.
    Dragging = false;
    parkHand();
    Hand->setScale(1.0f);
    if (HeldTool == Tool::Powder) {
        PowderBottle->setVisible(true);
        PowderBottle->setTexture("PowderBottle_1.png");
    } else {
        Box->setVisible(true);
    }
    DragSprite->setPosition(kParked);
}

// ------------------------------------------------------------------ bursts

void OperationView4::toolBurst(const Vec2& point, const std::string& sound) {
    ParticleSystemQuad* burst = AddParticle(this, "ToolCompleteParticle.plist", point, false, true, 0);
    if (burst) burst->setLocalZOrder(110);
    playOnce(sound);
}

void OperationView4::phaseBurst() {
    ParticleSystemQuad* burst = ParticleSystemQuad::create("PhaseCompleteParticle.plist");
    burst->setPosition(Vec2(512, 384));
    addChild(burst, 100);
    playOnce("PARTICLE 1.mp3");
}

// ------------------------------------------------------------------ back key

void OperationView4::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    SimpleAudioEngine::getInstance()->stopAllEffects();
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    DisableKeyBack();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
}
