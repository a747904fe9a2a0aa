/*
 * Places three buttons along the top edge and turns taps on them into scene changes. Level goes to
 * the level screen; Previous and Next go through leaveTo(), which moves the shared RunningPhase by
 * one and has Redirect() open that level. Both ways switch input off and stop the actions and
 * timers of the bar and its parent first. The delayed scene change is then started on the tapped
 * button, after the stopping, so that it survives it.
 */
#include "SettingPanel.h"

#include <new>

#include "GameState.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "LevelTable.h"
#include "SceneKit.h"
#include "TransitionRoundFade.h"

using namespace plat;


SettingPanel* SettingPanel::create() { return KitCreateLayer(new (std::nothrow) SettingPanel()); }

SettingPanel::~SettingPanel() = default;

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk : SettingPanel");

    const Size win = Director::getInstance()->getWinSize();
    Level_Btn = Sprite::create("Level.png");
    // I5_Width pushes the left buttons further left and, below, Next further right, so both groups
    // move outwards by the same amount.
    Level_Btn->setPosition(Vec2(60 - I5_Width, win.height - 60));
    addChild(Level_Btn, 0);
    Level_Btn->setOpacity(255);
    Previous_Btn = Sprite::create("Setting_Previous.png");
    Previous_Btn->setPosition(Vec2(160 - I5_Width, win.height - 60));
    addChild(Previous_Btn, 0);
    Next_Btn = Sprite::create("Setting_Next.png");
    Next_Btn->setPosition(Vec2(win.width - 60 + I5_Width, win.height - 60));
    addChild(Next_Btn, 0);

    // Levels count from 0 to kLevelCount - 1: the first has no previous level and the last no next
    // one. Parking moves the button but leaves it visible, so a scene that moves it back makes it
    // tappable again.
    if (RunningPhase <= 0) Previous_Btn->setPosition(kit::kParked);
    if (RunningPhase >= kLevelCount - 1) Next_Btn->setPosition(kit::kParked);

    addKitListeners();

    // Textures only earlier scenes used are freed; sprites keep theirs alive.
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    cache->removeUnusedTextures();

    // Does nothing but count as a running action, which onTouchesBegan() checks.
    Previous_Btn->runAction(DelayTime::create(2.0f));
    return true;
}

bool SettingPanel::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    // The guard sits on Previous_Btn but blocks the whole bar. A scene that runs its own action on
    // that button therefore blocks Level and Next as well while it lasts.
    if (Previous_Btn->getNumberOfRunningActions() > 0) return false;

    if (Level_Btn->getBoundingBox().containsPoint(touchPoint) && Level_Btn->getOpacity() == kit::kOpacityReady &&
        Level_Btn->isVisible()) {
        // Changes the opacity the test above asks for, so a second tap on Level cannot start a
        // second scene change.
        Level_Btn->setOpacity(kit::kOpacityTapped);
        TapEffect(Level_Btn);
        getEventDispatcher()->setEnabled(false);
        // The bar may have no parent, hence the check. Stopping the scene's actions keeps its
        // pending callbacks from firing during the 0.3 s before the change.
        if (Node* parent = getParent()) parent->stopAllActions();
        stopAllActions();
        SimpleAudioEngine::getInstance()->stopAllEffects();
        if (Node* parent = getParent()) parent->unscheduleAllCallbacks();
        unscheduleAllCallbacks();
        TapSound();
        Level_Btn->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([] {
                                                  Director::getInstance()->replaceScene(
                                                      TransitionRoundFade::create(0.3f, LevelScreen::createScene()));
                                              }),
                                              nullptr));
    } else if (Next_Btn->getBoundingBox().containsPoint(touchPoint) && Next_Btn->isVisible()) {
        leaveTo(Next_Btn, +1);
    } else if (Previous_Btn->getBoundingBox().containsPoint(touchPoint) && Previous_Btn->isVisible()) {
        leaveTo(Previous_Btn, -1);
    }
    return true;
}

// Checks the target before it touches anything. At RunningPhase 4 a step of +1 gives 5; at
// kLevelCount - 1 it gives kLevelCount and the call returns with everything still running.
void SettingPanel::leaveTo(Sprite* button, int step) {
    const int target = RunningPhase + step;
    // A moved button can be tapped at the ends of the range: nothing beyond
    // them exists, so nothing is switched off and the scene goes on.
    if (target < 0 || target >= kLevelCount) return;
    getEventDispatcher()->setEnabled(false);
    SimpleAudioEngine::getInstance()->stopAllEffects();
    stopAllActions();
    if (Node* parent = getParent()) parent->stopAllActions();
    if (Node* parent = getParent()) parent->unscheduleAllCallbacks();
    unscheduleAllCallbacks();
    TapSound();
    TapEffect(button);
    DisableTouch();
    DisableKeyBack();
    // Stored before the delay, because the callback reads RunningPhase when it fires and not the
    // local target.
    RunningPhase = target;
    button->runAction(Sequence::create(DelayTime::create(0.2f),
                                       CallFunc::create([this] { Redirect(RunningPhase); }), nullptr));
}

void SettingPanel::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    // The back key is ignored while TummyPopup is set.
    if (TummyPopup) return;
    LevelScreen::LeaveByBackKey(this);
}

void SettingPanel::Redirect(int level) { LevelTableRedirect(level); }
