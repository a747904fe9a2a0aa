/*
 * Gives a simple level scene its shared shell: initStandIn adds the bar and the listeners, touches
 * are only recorded, and the back key returns to the level screen.
 */
#include "LevelStandIn.h"

#include "GameState.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "SceneKit.h"
#include "SettingPanel.h"
#include "TransitionRoundFade.h"

using namespace plat;

LevelStandIn::~LevelStandIn() = default;

bool LevelStandIn::initStandIn(const std::string& screenName) {
    if (!Layer::init()) return false;
    KitAnnounceScreen(screenName);
    Setting_Panel = SettingPanel::create();
    if (Setting_Panel) addChild(Setting_Panel, 100000, SettingPanel::kTag);
    addKitListeners();
    getEventDispatcher()->setEnabled(true);
    if (isIphone5) setScaleX(0.8f);
    return true;
}

bool LevelStandIn::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = touch_issu(KitTouchInNode(touch, this));
    return true;
}

void LevelStandIn::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    SimpleAudioEngine::getInstance()->stopAllEffects();
    // Touch and back key go off before the scene change, so further input cannot start a second
    // one during the iris.
    DisableTouch();
    DisableKeyBack();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
}
