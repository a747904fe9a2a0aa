/*
 * Runs a touch scene as a small state machine: touchBegan looks at CurrentStage to decide which
 * tool or tap counts, touchMoved tests the finger against the held tool's target, and the method
 * that completes a step sets the next stage. DragSprite shows both tools, with HeldTool naming the
 * tool and Dragging telling whether it is in the finger. The baby's idle animations are queued on
 * track 1 alongside this, and the steps add their laugh to the same track. After the last tap,
 * input is shut off before the timed change to the next scene.
 */
#include "OperationView4.h"

#include <new>

#include "Burst.h"
#include "GameState.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "OperationView5.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"

using namespace plat;

namespace {

constexpr const char* kStartVocalKey = "OperationView4StartVocal";
const Vec2 kBottlePlace(949, 490);

LevelDef tableDef() {
    LevelDef d = LevelDefNamed("Maplewhisk:OperationView4");
    d.layerZ = {0, 20};
    d.hintLayer = false;
    d.particleLayer = false;
    d.backKeyStopsScene = true;
    return d;
}

// A picture at its natural size (no design scale).
Sprite* place(Node* parent, const std::string& file, const Vec2& at, int z) {
    Sprite* s = Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

}  // namespace

OperationView4::OperationView4() : LevelBase(tableDef()) {}

Scene* OperationView4::createScene() { return KitCreateScene<OperationView4>(); }

OperationView4* OperationView4::create() { return KitCreateLayer(new (std::nothrow) OperationView4()); }

OperationView4::~OperationView4() = default;

void OperationView4::placeNavigationBar(SettingPanel* bar) {
    // The shift is relative to where the button already is, so a second call would move it again.
    // An x of 900 becomes 730 with I5_Width at 0, and 800 with I5_Width at 50.
    const Vec2 next = bar->Next_Btn->getPosition();
    bar->Next_Btn->setPosition(Vec2(next.x - 170 + 1.4f * static_cast<float>(I5_Width), next.y));
}

bool OperationView4::buildScene() {
    const Size win = Director::getInstance()->getWinSize();
    BackLayer = layers[0];
    FrontLayer = layers[1];
    Background = place(BackLayer, "OperationView_Bg_Ipad.png", Vec2(win.width / 2, win.height / 2), 0);
    Pillow = place(FrontLayer, "Oparion_pillow.png", Vec2(492, 608), 3);
    Box = place(FrontLayer, "OPD_Tail.png", Vec2(933, 639), 9);
    Box->setOpacity(kit::kOpacityLocked);
    PowderBottle = place(FrontLayer, "PowderBottle_1.png", kBottlePlace, 9);
    PowderBottle->setOpacity(kit::kOpacityReady);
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
    DragSprite->setPosition(kit::kParked);
    FrontLayer->addChild(DragSprite, 100);
    PuffPace.attach(DragSprite);

    Hand = place(FrontLayer, "HandIndication.png", kit::kParked, 10);
    Hand->setAnchorPoint(Vec2(0.5f, 1.0f));

    // RandomAnimation reads Baby and takes a remainder by the list's size, so both must be set
    // before this line.
    schedule(schedule_selector(OperationView4::RandomAnimation));
    return true;
}

void OperationView4::startScene() {
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, kStartVocalKey);
}

void OperationView4::Start_Vocal() { KitPlayOnce("baby needs some care, I need your help.mp3"); }

void OperationView4::RandomAnimation(float) {
    if (Baby->isEmpty()) return;
    spine::TrackEntry* entry = Baby->getCurrent(1);
    // Three entries are queued per refill, and the next refill waits until the last of them is
    // playing: with Left, Idle_EB, Idle queued, Left and Idle_EB still have a successor, Idle has
    // none. Without this test the queue would grow by three on each call.
    if (entry && entry->getNext()) return;
    Baby->addAnimation(1, IdleAnimations[random32() % IdleAnimations.size()], false, 0);
    Baby->addAnimation(1, "Idle_EB", false, 0);
    Baby->addAnimation(1, "Idle", false, 0);
}

// A jump by (0, 0) ends where it began, so the endless loop bobs 30 up and back each second
// without drifting.
void OperationView4::jumpForever(Node* node) { node->runAction(RepeatForever::create(JumpBy::create(1.0f, Vec2(0, 0), 30, 1))); }

void OperationView4::parkHand() {
    // The hint loops must stop first; a MoveTo still running would pull the hand back out of its
    // parking place.
    Hand->stopAllActions();
    Hand->setPosition(kit::kParked);
}

// ------------------------------------------------------------------ touches

bool OperationView4::touchBegan(const Vec2& point) {
    if (CurrentStage == Stage::Powder && PowderBottle->getBoundingBox().containsPoint(point)) {
        pickPowder();
    } else if (CurrentStage == Stage::Diaper && Box->getBoundingBox().containsPoint(point)) {
        pickDiaper();
    } else if (CurrentStage == Stage::Swaddle && swaddleArea().containsPoint(point) &&
               Baby->getNumberOfRunningActions() == 0) {
        // The fade-in of the previous tap runs as an action on Baby, so taps made during it are
        // not counted.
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
    // RotateBy adds to the present angle. A bottle picked up again still stands at -120 and would
    // end at -240 without this reset.
    DragSprite->setRotation(0);
    DragSprite->runAction(RotateBy::create(0.5f, -120));
    Hand->stopAllActions();
    Hand->setPosition(Vec2(492, 329));
    Hand->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(1.0f, Vec2(512, 430)), MoveTo::create(1.0f, Vec2(512, 329)), nullptr)));
}

void OperationView4::pickDiaper() {
    DragSprite->stopAllActions();
    // The bottle left this shared sprite tipped, so the diaper must set it upright.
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
            // The old stage fades out on DragSprite while the new one fades in on Baby. They need
            // separate hosts, because a finished fade calls stopAllActions on its host and would
            // cut the other short.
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
    // The bar's back key goes with the scene's: a press now must not ask for
    // the level screen while the hand-over runs on.
    DisableBackKeysForGood();
    // The burst comes 3 s after the last tap and the change at 6 s; the next scene is built inside
    // the callback, not before.
    runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] { phaseBurst(); }),
                               DelayTime::create(3.0f),
                               CallFunc::create([this] { HandOverTo(OperationView5::createScene(), 1.0f); }),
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
        // A step changes alpha by 0.02, so a full fade takes about 50 passes and the 255 repeats
        // are just an upper limit. Within 0.02 of the end the value is set to exactly 1 or 0 and
        // the rest of the repeats are dropped.
        if (in ? a >= 0.98f : a <= 0.02f) {
            a = in ? 1.0f : 0.0f;
            host->stopAllActions();
        } else {
            a += in ? 0.02f : -0.02f;
        }
    });
    host->runAction(Repeat::create(Sequence::create(step, DelayTime::create(0.01f), nullptr), 255));
}

void OperationView4::touchMoved(const Vec2& point) {
    if (!Dragging) return;
    DragSprite->setPosition(point);
    if (HeldTool == Tool::Powder) {
        // No puff while the bottle still tips over, nor within 0.3 s of the last.
        if (powderArea().containsPoint(point) && PuffPace.ready()) puff();
    } else if (HeldTool == Tool::Diaper && diaperArea().containsPoint(point)) {
        diaperOn();
    }
}

void OperationView4::puff() {
    ++PuffsGiven;
    const Rect box = DragSprite->getBoundingBox();
    Sprite* cloud = Sprite::create("PowderBottle_2.png");
    cloud->setAnchorPoint(Vec2(0.9f, 1.0f));
    // With its anchor on the top edge and a height of 0, the cloud grows downwards over 0.3 s,
    // then fades and removes itself.
    cloud->setScaleY(0);
    cloud->setPosition(Vec2(box.getMinX() + 25, box.getMinY() + 30));
    addChild(cloud, DragSprite->getLocalZOrder() - 1);
    cloud->runAction(Sequence::create(
        ScaleTo::create(0.3f, 1.0f),
        Spawn::create(FadeOut::create(0.3f), MoveBy::create(0.3f, Vec2(-20, -20)), nullptr), RemoveSelf::create(),
        nullptr));
    PuffPace.start(0.3f);
    if (PuffsGiven == kPuffsNeeded) powderDone();
}

void OperationView4::powderDone() {
    toolBurst(Vec2(502, 353), "PARTICLE 1.mp3");
    // The laugh joins the end of track 1, so idles already queued play first; diaperOn, which
    // clears the track beforehand, has no such wait.
    Baby->addAnimation(1, "Laugh", false, 0);
    PowderBottle->setVisible(true);
    PowderBottle->setOpacity(kit::kOpacityLocked);
    PowderBottle->stopAllActions();
    // Its jump stopped at whatever height it had reached: the used bottle
    // stands back on its place instead of hanging in the air.
    PowderBottle->setPosition(kBottlePlace);
    PowderBottle->setTexture("PowderBottle_1.png");
    // The finger is still down here. Clearing Dragging makes its further moves do nothing and
    // leaves touchEnded just the panel to show.
    Dragging = false;
    DragSprite->setPosition(kit::kParked);
    parkHand();
    CurrentStage = Stage::Diaper;
    Box->setOpacity(kit::kOpacityReady);
    jumpForever(Box);
}

void OperationView4::diaperOn() {
    // Dropping the queued idles lets the laugh start at once; RandomAnimation then finds it
    // without a successor and queues new idles behind it.
    Baby->clearTracks();
    Baby->addAnimation(1, "Laugh", false, 0);
    parkHand();
    ShowSlot(Baby, "Diaper");
    HideSlot(Baby, "pumpkin");
    Dragging = false;
    DragSprite->setPosition(kit::kParked);
    Box->stopAllActions();
    Box->setPosition(kit::kParked);
    toolBurst(Vec2(486, 267), "PARTICLE 1.mp3");
    Box->setOpacity(kit::kOpacityLocked);
    // The tap hint for swaddling.
    Hand->setRotation(-45);
    Hand->setPosition(Vec2(584, 238));
    Hand->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(-30, 0)), nullptr)));
    CurrentStage = Stage::Swaddle;
}

void OperationView4::touchEnded(const Vec2&) {
    // Comes before the Dragging test because powderDone and diaperOn clear that flag while the
    // panel is still hidden.
    Setting_Panel->setVisible(true);
    if (!Dragging) return;
    // Let go before the step was done: the tool goes back; puffs given so far count.
    Dragging = false;
    parkHand();
    // The diaper hint may have been stopped partway through its pulse between 0.9 and 1.0.
    Hand->setScale(1.0f);
    if (HeldTool == Tool::Powder) {
        PowderBottle->setVisible(true);
        PowderBottle->setTexture("PowderBottle_1.png");
    } else {
        Box->setVisible(true);
    }
    DragSprite->setPosition(kit::kParked);
}

// ------------------------------------------------------------------ bursts

void OperationView4::toolBurst(const Vec2& point, const std::string& sound) {
    BurstDef burst;
    burst.sound = sound;
    burst.position = point;
    burst.z = 110;
    burst.restart = false;
    if (ParticleSystemQuad* ps = KitBurst(this, burst)) ps->setAutoRemoveOnFinish(true);
}

void OperationView4::phaseBurst() {
    BurstDef burst;
    burst.particles = "PhaseCompleteParticle.plist";
    burst.position = Vec2(512, 384);
    burst.z = 100;
    burst.restart = false;
    KitBurst(this, burst);
}
