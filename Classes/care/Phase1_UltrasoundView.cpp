/*
 * Builds and plays a two-tool close-up of the baby in a layer added to the checkup scene. One tray
 * runs both tools and its callbacks drive the play: the tape is dragged until its picture covers a
 * point on the head, measures twice and hands over to the stethoscope. The stethoscope moves a
 * hidden marker, and the scene's scheduled ZoomHeartFill feeds the heart meter with whether that
 * marker is on the heart. The full meter ends the step and, after a delay, calls the scene's
 * ViewComplete. build() must run first, since the tray and the meter keep pointers to its sprites.
 */
#include "Phase1_UltrasoundView.h"

#include "CCImageChange.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "Phase1_CheckupView.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "VoiceService.h"

using namespace plat;
using kit::kParked;

namespace {

// A design point of the view, lifted by its offset: (POSX x, POSY y + 110).
Vec2 Z(float x, float y) { return Vec2(POSX * x, POSY * y + Phase1_UltrasoundView::kOffsetY); }
// The same point without the 110 lift: D(714, 426) lies 110 lower than Z(714, 426). The baby is
// placed with this one and the tool icons with Z, so swapping the two shifts a sprite.
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }

Vec2 centreOf(Node* node) {
    const Size s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

}  // namespace

// The order inside matters: the hint and the icons come before buildTray(), which stores the hint
// and reads the icons' positions as homes, and the heart's back comes before the meter centred on
// it.
void Phase1_UltrasoundView::build() {
    ZoomLayer = Layer::create();
    scene_.addChild(ZoomLayer, 90);
    ZoomLayer->setScale(0);
    ZoomHint = HintAnimation::create();
    ZoomLayer->addChild(ZoomHint, 100);

    ZoomBackdrop = createSprite(ZoomLayer, "Complete_PopupBg.png", Vec2(680, 575), -10);
    for (int i = 0; i < 5; ++i) createSprite(ZoomBackdrop, "Complete_PopupBg.png", centreOf(ZoomBackdrop), -10);
    ZoomBackdrop->setScale(POSX * 2.0f, POSY * 2.0f);
    ZoomBackground = createSprite(ZoomLayer, "Phase1_Inner_backgound.png", Z(512, 384), 5);

    Baby = SkeletonAnimation::createWithJsonFile("Baby.json", "Baby.atlas", 1.0f);
    Baby->setPosition(D(714, 426));
    Baby->setScale(POSX * 0.85f, POSY * 0.85f);
    ZoomLayer->addChild(Baby, 5);
    Baby->setAnimation(1, "Idle", false);
    Baby->setRotation(-75);
    for (const char* slot : {"01", "02", "03", "pumpkin"}) HideSlot(Baby, slot);

    ZoomTapeIcon = createSprite(ZoomLayer, "Phase1_tool4.png", Z(377, 67), 5);
    ZoomTapeIcon->setScale(POSX * 1.25f, POSY * 1.25f);
    ZoomStethoscopeIcon = createSprite(ZoomLayer, "Phase1_tool2.png", Z(676, 73), 5);
    ZoomStethoscopeIcon->setScale(POSX * 1.2f, POSY * 1.2f);
    ZoomTapeImage = createSprite(ZoomLayer, "Phase1_use_tool41.png", kParked, 7);
    ZoomTapeImage->setRotation(20);
    ZoomStethoscopeImage = createSprite(ZoomLayer, "Phase1_use_tool2.png", kParked, 7);
    ZoomStethoscopeImage->setScale(POSX * 1.2f, POSY * 1.2f);
    ZoomHeartBack = createSprite(ZoomLayer, "Phase1_HeartBack.png", Vec2(850, 685), 6);
    ZoomHeartBack->setVisible(false);
    ZoomHeartMeter = ProgressTimer::create(Sprite::create("Phase1_Heart.png"));
    ZoomHeartMeter->setType(ProgressTimer::Type::BAR);
    ZoomHeartMeter->setMidpoint(Vec2(1, 0));
    // Midpoint y 0 with a change rate of (0, 1) makes the bar grow in height only, from the bottom
    // up, at full width.
    ZoomHeartMeter->setBarChangeRate(Vec2(0, 1));
    ZoomHeartMeter->setPercentage(0);
    ZoomHeartMeter->setPosition(centreOf(ZoomHeartBack));
    ZoomHeartBack->addChild(ZoomHeartMeter, 10);
    ZoomHeartFront = createSprite(ZoomHeartBack, "Phase1_HeartUp.png", centreOf(ZoomHeartBack), 2);
    ZoomContactMarker = createSprite(ZoomLayer, "Phase1_Dummy.png", kParked, 10);
    // Hidden but still placed: a bounding box does not depend on visibility, so ZoomHeartFill()
    // can test it.
    ZoomContactMarker->setVisible(false);
    ZoomContactMarker->setScale(1.0f);

    buildTray();

    ContactMeterDef heart;
    heart.bar = ZoomHeartMeter;
    // Steps of 0.7 first pass 96 at the 138th: 137 of them make 95.9 and 138 make 96.6.
    heart.step = 0.7;
    heart.fullAbove = 96;
    heart.lines = {{35, 1.0f, {"I hope it would be normal.mp3"}}};
    heart.beat = "Heart beat.mp3";
    heart.beatCarrier = ZoomContactMarker;
    heart.onFull = [this] { ZoomHeartFull(); };
    HeartContact.define(heart);
}

void Phase1_UltrasoundView::buildTray() {
    TrayDef def;
    def.parent = ZoomLayer;
    def.touchSpace = &scene_;
    def.hint = ZoomHint;
    def.particles = scene_.Particles;
    def.hideArrowAtPickStart = true;
    Tray.define(def);

    // The tape: onto the baby's head, where it measures twice.
    ToolDef tape;
    tape.iconSprite = ZoomTapeIcon;
    tape.imageSprite = ZoomTapeImage;
    tape.home = ZoomTapeIcon->getPosition();
    tape.grip = Vec2(0, 20);
    tape.gripSqueezed = Vec2(0, 50);
    tape.trayArrow = {Z(253, 77)};
    tape.heldArrow = {D(367, 396)};
    tape.pulseEased = false;
    tape.onDrag = [this](const Vec2&) { DropTape(); };
    // The tools are added in the order of the enum, so that kTape (0) and kStethoscope (1) find
    // them.
    Tray.add(tape);

    // The stethoscope: on the baby's heart while the machine sounds.
    ToolDef stethoscope;
    stethoscope.iconSprite = ZoomStethoscopeIcon;
    stethoscope.imageSprite = ZoomStethoscopeImage;
    stethoscope.home = ZoomStethoscopeIcon->getPosition();
    stethoscope.grip = Vec2(0, 20);
    stethoscope.trayArrow = {Z(527, 75)};
    stethoscope.heldArrow = {Vec2(POSX * 540 + 80, POSY * 490 - 50), -45, 3, false};
    stethoscope.pulseEased = false;
    stethoscope.onPickStart = [] { VoiceService::StartStepSound("sonography machine.mp3", true); };
    // The view is not a node and cannot schedule anything itself, so the filling is scheduled on
    // the scene. onMiss and ZoomHeartFull() both take it off again; otherwise the feeding would go
    // on after the tool has left the hand.
    stethoscope.onPicked = [this] {
        ZoomHeartBack->setVisible(true);
        scene_.schedule(schedule_selector(Phase1_CheckupView::ZoomHeartFill));
    };
    // The finger's point is used unconverted, which holds while ZoomLayer is at scale 1. A finger
    // at (595, 495) puts the marker at (540, 460), the middle of the box tested in
    // ZoomHeartFill().
    stethoscope.onDrag = [this](const Vec2& finger) { ZoomContactMarker->setPosition(finger + Vec2(-55, -35)); };
    stethoscope.onMiss = [this] {
        ZoomContactMarker->setPosition(kParked);
        scene_.unschedule(schedule_selector(Phase1_CheckupView::ZoomHeartFill));
    };
    stethoscope.onReturned = [] { VoiceService::StopStepSound(); };
    Tray.add(stethoscope);

    Tray.setToolState(kTape, ToolTray::ToolState::Ready);
}

void Phase1_UltrasoundView::opened() {
    ZoomHint->HideArrowHint();
    Tray.showReadyArrow(kTape, 2.0f);
}

// ------------------------------------------------------------------ tape

void Phase1_UltrasoundView::DropTape() {
    if (!ZoomTapeImage->getBoundingBox().containsPoint(Z(415, 405))) return;
    Tray.beginStep(kTape);
    ZoomTapeImage->setOpacity(kit::kOpacityInUse);
    ZoomTapeImage->setPosition(Z(372, 339));
    ZoomTapeImage->setScale(1.5f);
    KitPlayOnce("Measure Tape.mp3");
    // Called twice below so that each measuring gets its own Animate: one action object cannot
    // stand twice in a sequence. Two frames of 0.5 s make 1 s a run.
    auto animate = [] {
        Animation* animation = Animation::create();
        animation->addSpriteFrameWithFile("Phase1_use_tool41.png");
        animation->addSpriteFrameWithFile("Phase1_use_tool42.png");
        animation->setDelayPerUnit(0.5f);
        return Animate::create(animation);
    };
    ZoomTapeImage->runAction(Sequence::create(
        animate(), DelayTime::create(0.5f), CCImageChange::create("Phase1_use_tool41.png", 0.1f),
        Spawn::create(MoveTo::create(0.5f, Z(583, 340)), RotateTo::create(0.5f, -60), ScaleTo::create(0.5f, 1.0f),
                      nullptr),
        CallFunc::create([] { KitPlayOnce("Measure Tape.mp3"); }), animate(), DelayTime::create(0.5f),
        CCImageChange::create("Phase1_use_tool41.png", 0.1f), MoveTo::create(0.3f, Tray.def(kTape).home),
        CallFunc::create([this] { ZoomTapeDone(); }), nullptr));
}

void Phase1_UltrasoundView::ZoomTapeDone() {
    LevelScreen::PlayVocal(1, "Checkout the babys heart beat.mp3");
    Baby->setAnimation(1, "CV_Happy", false);
    StepEnd end;
    end.flyHome = false;  // the measuring brought it home
    end.burstAt = D(530, 446);
    end.burstDelay = 0;
    // This is what makes the stethoscope ready; buildTray() readies only the tape.
    end.next = kStethoscope;
    Tray.finish(kTape, end);
}

// ------------------------------------------------------------------ the baby's heart

void Phase1_UltrasoundView::ZoomHeartFill(float) {
    // The box is 50 by 30 in raw layer units, not scaled by POSX and POSY. Contact counts only
    // while the stethoscope is in hand.
    HeartContact.feed(ZoomContactMarker->getBoundingBox().intersectsRect(Rect(515, 445, 50, 30)) &&
                      Tray.holds(kStethoscope));
}

void Phase1_UltrasoundView::ZoomHeartFull() {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->stopAllEffects();
    VoiceService::StopStepSound();
    LevelScreen::PlayVocal(2, "Welldone check up is complete.mp3");
    Baby->setAnimation(1, "CV_Happy", false);
    ZoomHint->HideArrowHint();
    ZoomContactMarker->setPosition(kParked);
    scene_.unschedule(schedule_selector(Phase1_CheckupView::ZoomHeartFill));
    ZoomHeartBack->runAction(Sequence::create(DelayTime::create(1.0f), Hide::create(), nullptr));
    // The burst is fired here at a point of its own, which is why the step end below has its burst
    // turned off.
    scene_.Particles->ResetParticle(false, Z(468, 373), 0.1f);
    // The stethoscope is done: a release from here on changes nothing; 2 s
    // after it is home the checkup is over.
    StepEnd end;
    end.burst = false;
    end.afterward = [this] { CheckupFinished(); };
    end.afterwardDelay = 2.0f;
    Tray.finish(kStethoscope, end);
}

void Phase1_UltrasoundView::CheckupFinished() {
    VoiceService::StopStepSound();
    scene_.ViewComplete();
}
