/*
 * Drives a level scene from its LevelDef. init builds the layers and the bar, lets the scene add
 * its content through buildScene and startScene, and only then adds the input listeners. The touch
 * handlers keep touchPoint current and pass it to the scene's hooks, with the idle reminder
 * stopped when a touch begins and restarted when it ends. Hint, Particles and Setting_Panel stay
 * null when the definition leaves them out, so hooks must allow for that.
 */
#include "LevelBase.h"

#include "GameState.h"
#include "HintAnimation.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "TransitionRoundFade.h"
#include "VoiceService.h"
#include "WellDonePopup.h"

using namespace plat;

LevelBase::LevelBase(LevelDef def) : def_(std::move(def)) {}

LevelBase::~LevelBase() = default;

bool LevelBase::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen(def_.screenName);
    if (def_.backKeyLatch) {
        isShare = true;
        runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { isShare = false; }), nullptr));
    }
    if (def_.mirrored) setScaleX(-1.0f);

    for (int z : def_.layerZ) {
        Layer* l = Layer::create();
        addChild(l, z);
        layers.push_back(l);
    }
    // Anchored at the top edge, so the vertical stretch in update() grows a layer downwards and
    // leaves its top in place.
    for (Layer* l : layers) l->setAnchorPoint(Vec2(0.5f, 1.0f));

    if (def_.hintLayer) {
        Hint = HintAnimation::create();
        // An index with no matching layer, such as 3 when there are two layers, falls back to the
        // scene layer just as -1 does.
        Node* parent = def_.hintParent >= 0 && def_.hintParent < static_cast<int>(layers.size())
                           ? static_cast<Node*>(layers[def_.hintParent])
                           : static_cast<Node*>(this);
        if (Hint) parent->addChild(Hint, def_.hintZ);
    }
    if (def_.particleLayer) {
        Particles = ParticleSetup::create();
        if (Particles) addChild(Particles, def_.particleZ);
    }
    if (def_.navigationBar) {
        Setting_Panel = SettingPanel::create();
        if (Setting_Panel) {
            addChild(Setting_Panel, kit::kNavigationBarZ, kit::kNavigationBarTag);
            if (def_.mirrored) Setting_Panel->setScaleX(-1.0f);
            placeNavigationBar(Setting_Panel);
        }
    }
    // Has to follow the bar, because the reminder runs on Setting_Panel; with no bar or no idle
    // lines the call does nothing.
    RestartIdleReminder();

    // The layers, the hint and the bar already exist here, so buildScene can use them. If it
    // returns false, init stops before any listener or per-frame update is added.
    if (!buildScene()) return false;
    startScene();

    keyListener = KitAddKeyListener(
        this, [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); }, def_.keyDelay);
    touchListener = KitAddTouchListener(
        this, [this](Touch* t, Event* e) { return onTouchesBegan(t, e); },
        [this](Touch* t, Event* e) { onTouchesMoved(t, e); }, [this](Touch* t, Event* e) { onTouchesEnded(t, e); });
    getEventDispatcher()->setEnabled(true);
    if (def_.perFrameUpdate) scheduleUpdate();
    if (def_.touchLock > 0) LockTouchFor(def_.touchLock);

    // This replaces the x scale set for the mirror above instead of multiplying it, so the sign
    // has to be given again.
    if (isIphone5) setScaleX(def_.mirrored ? -0.8f : 0.8f);
    return true;
}

void LevelBase::update(float) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running || running->getScaleY() == 1.0f) return;
    // The smaller the running scene, the taller the layers: at a scene scale of 0.9 the layers get
    // 0.1 + 1.02 = 1.12, and 0.9 * 1.12 = 1.008 still covers the full height.
    const float sy = (1.0f - running->getScaleY()) + 1.02f;
    for (Layer* l : layers) l->setScaleY(sy);
}

void LevelBase::PlayIdleVocal() { VoiceService::SayOneOf(def_.idleLines); }

void LevelBase::RestartIdleReminder() {
    if (Setting_Panel && !def_.idleLines.empty()) KitStartIdleReminder(Setting_Panel, [this] { PlayIdleVocal(); });
}

Node* LevelBase::touchSpace() {
    const int i = def_.touchLayer;
    return i >= 0 && i < static_cast<int>(layers.size()) ? static_cast<Node*>(layers[i]) : static_cast<Node*>(this);
}

bool LevelBase::onTouchesBegan(Touch* touch, Event*) {
    // touch_issu corrects the scene layer's point; a content layer's point
    // is converted from the corrected one.
    touchPoint = touch_issu(KitTouchInNode(touch, this));
    Node* space = touchSpace();
    if (space != this) touchPoint = space->convertToNodeSpace(convertToWorldSpace(touchPoint));
    KitStopIdleReminder(Setting_Panel);
    return touchBegan(touchPoint);
}

void LevelBase::onTouchesMoved(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, touchSpace());
    // The drag comes first, so touchMoved() finds dragNode already handled for this move.
    KitDefaultTouchMoved(dragNode, touch);
    touchMoved(touchPoint);
}

void LevelBase::onTouchesEnded(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, touchSpace());
    KitDefaultTouchEnded(dragNode, touchPoint);
    RestartIdleReminder();
    touchEnded(touchPoint);
}

void LevelBase::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    // backKeyAllowed() is asked only for the back key, so a scene's guard does not run for other
    // keys.
    if (key != EventKeyboard::KeyCode::KEY_BACK || !backKeyAllowed()) return;
    if (def_.backKeyStopsScene) {
        // Stopping the actions also drops a popup still waiting in ShowWellDone, which would
        // otherwise be added while the iris runs.
        stopAllActions();
        unscheduleAllCallbacks();
        unscheduleUpdate();
    }
    LevelScreen::LeaveByBackKey(this);
}

void LevelBase::FinishLevel() { FinishLevel(def_.endBurstDelay, def_.endPopupDelay); }

void LevelBase::FinishLevel(float burstDelay, float popupDelay) {
    PhaseBurst(burstDelay);
    ShowWellDone(popupDelay);
}

void LevelBase::PhaseBurst(float delay) {
    // The burst sits at the centre of the 1024 x 768 design area. Without a particle layer it is
    // skipped, and FinishLevel still shows the popup.
    if (Particles) Particles->ResetParticle(true, Vec2(POSX * 512, POSY * 384), delay);
}

void LevelBase::ShowWellDone(float delay) {
    // The wait is an action of this layer, so stopAllActions() cancels it. popupAdded() is called
    // only once the popup has been created, added and, in a mirrored scene, flipped back.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this] {
                                   Popup = WellDonePopup::create();
                                   if (!Popup) return;
                                   addChild(Popup, def_.popupZ);
                                   if (def_.mirrored) Popup->setScaleX(-1.0f);
                                   popupAdded(Popup);
                               }),
                               nullptr));
}

// The scene and the bar each have a back key of their own, so both must be turned off.
void LevelBase::DisableBackKeysForGood() {
    DisableKeyBack();
    if (Setting_Panel) Setting_Panel->DisableKeyBack();
}

void LevelBase::HandOverTo(Scene* next, float seconds) {
    // Turned off before the change starts, so a back press during the iris cannot replace the
    // scene a second time.
    DisableBackKeysForGood();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(seconds, next));
}
