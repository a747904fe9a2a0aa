/*
 * Turns a tap on a level picture into a RunningPhase index and a scene change. init places the
 * pictures in contentLayer, which update() stretches against the running scene's scale. Each way
 * out turns touch and back key off before it replaces the scene: a level tap waits 0.5 s and goes
 * through the level table, the home button waits 0.2 s, and the back key leaves at once.
 * LeaveByBackKey is the opposite path, from another screen to a new level screen.
 */
#include "LevelScreen.h"

#include <new>

#include "Burst.h"
#include "GameState.h"
#include "KitHelpers.h"
#include "LevelTable.h"
#include "MainScreen.h"
#include "SceneKit.h"
#include "TransitionRoundFade.h"
#include "VoiceService.h"
#include "demoClass.h"

using namespace plat;

namespace {
// Design positions of the two pictures of each level.
const Vec2 kFirstSet[13] = {{92, 511},  {294, 515}, {468, 513}, {676, 507}, {845, 515}, {81, 245},  {238, 255},
                            {421, 265}, {543, 247}, {695, 259}, {815, 249}, {793, 147}, {239, 135}};
const Vec2 kSecondSet[13] = {{124, 547}, {275, 585}, {480, 614}, {676, 621}, {900, 560}, {100, 314}, {224, 312},
                             {388, 322}, {566, 319}, {715, 300}, {905, 308}, {877, 154}, {177, 163}};
}  // namespace

Scene* LevelScreen::createScene() { return KitCreateScene<LevelScreen>(); }

LevelScreen* LevelScreen::create() { return KitCreateLayer(new (std::nothrow) LevelScreen()); }

LevelScreen::~LevelScreen() = default;

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk : LevelScreen");

    // Runs as an action of this layer, so a back press in the first half second cancels the music
    // and the promotion calls along with it.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                   SimpleAudioEngine::getInstance()->stopAllEffects();
                                   SimpleAudioEngine::getInstance()->playBackgroundMusic("level screen.mp3", true);
                                   demoClass::ZUVPromotion_ShowMoreButton();
                                   demoClass::ShowFullScreenAd();
                               }),
                               nullptr));

    contentLayer = Layer::create();
    contentLayer->setAnchorPoint(Vec2(0.5f, 1.0f));
    addChild(contentLayer);

    const Size win = Director::getInstance()->getWinSize();
    // With I5_Width at 120 the x position is 56 - 120 = -64 design units, left of the design area.
    // The shift belongs with the 0.8 horizontal scale set at the end of init.
    homeButton = createSprite(contentLayer, "Setting_Home.png", Vec2(POSX * (56 - I5_Width), POSY * 710), 100);
    rightPanel = createSprite(contentLayer, "Levelscreemright.png", Vec2(POSX * 512, POSY * 434), 9);
    // Cancels the 0.8 scale of the whole layer, since 0.8 * 1.25 = 1, so the panel keeps its full
    // width. The background gets the same factor below.
    if (isIphone5) rightPanel->setScaleX(1.25f);
    background = createSprite(contentLayer, "LevelScreen_BG_1.png", Vec2(win.width / 2, win.height / 2), 0);

    for (int i = 0; i < 13; ++i) {
        // File numbers are one above the index: index 0 loads Level_1_2.png and places it at (124,
        // 547). The index is what RunningPhase and the level table use.
        levelSecond[i] = createSprite(contentLayer, getFormatedString("Level_%d_2.png", i + 1),
                                      Vec2(POSX * kSecondSet[i].x, POSY * kSecondSet[i].y), 2);
        levelFirst[i] = createSprite(contentLayer, getFormatedString("Level_%d_1.png", i + 1),
                                     Vec2(POSX * kFirstSet[i].x, POSY * kFirstSet[i].y), 3);
    }
    // Puts this picture under the other second pictures, which are at 2, but still above the
    // background at 0.
    levelSecond[10]->setLocalZOrder(1);

    // The random part is a fraction of one second, so the wait lies between 3 and 4 s; a draw of
    // 2147483648 gives 3.5 s. It is drawn once, so every repeat of the pulse uses the same wait.
    const float wait = 3.0f + static_cast<float>(random32() / 4294967296.0);
    homeButton->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(wait), EaseIn::create(ScaleTo::create(0.2f, 0.9f), 0.2f),
        EaseIn::create(ScaleTo::create(0.2f, 1.0f), 0.2f), nullptr)));

    addKitListeners();
    getEventDispatcher()->setEnabled(true);
    scheduleUpdate();

    if (isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
    return true;
}

void LevelScreen::update(float) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    const float s = running->getScaleY();
    // The same compensation as in LevelBase::update: a scene scale of 0.98 gives 0.02 + 1.02 =
    // 1.04.
    if (s != 1.0f) contentLayer->setScaleY((1.0f - s) + 1.02f);
}

bool LevelScreen::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = touch_issu(KitTouchInNode(touch, this));

    if (homeButton->getBoundingBox().containsPoint(touchPoint)) {
        // Input goes off at once, because the scene change comes only after 0.2 s and a second tap
        // in that time would start another one.
        DisableTouch();
        DisableKeyBack();
        TapSound();
        TapEffect(homeButton);
        unscheduleUpdate();
        // This stops scheduled callbacks but not actions, so the delayed scene change started
        // below still runs.
        unscheduleAllCallbacks();
        demoClass::ZUVPromotion_HideMoreButton();
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {
                                       Director::getInstance()->replaceScene(
                                           TransitionRoundFade::create(0.5f, MainScreen::createScene()));
                                   }),
                                   nullptr));
        return true;
    }

    for (int i = 0; i < 13; ++i) {
        Sprite* hit = nullptr;
        // Where boxes overlap, the lowest level index wins, and within a level the first picture
        // is tested before the second. Drawing order plays no part in the choice.
        if (levelFirst[i]->getBoundingBox().containsPoint(touchPoint))
            hit = levelFirst[i];
        else if (levelSecond[i]->getBoundingBox().containsPoint(touchPoint))
            hit = levelSecond[i];
        if (!hit) continue;

        demoClass::ZUVPromotion_HideMoreButton();
        // Must be set here, because LevelTableRedirect does not set it.
        RunningPhase = i;
        BurstDef burst;
        burst.sound.clear();
        burst.position = hit->getPosition();
        burst.z = 100;
        burst.restart = false;
        KitBurst(this, burst);
        // The tap effect plays on the first picture even when the second was hit, whereas the
        // burst is placed on the picture that was hit.
        TapEffect(levelFirst[i]);
        KitPlayOnce("PARTICLE 1.mp3");
        DisableKeyBack();
        DisableTouch();
        // The index is captured by value because the loop has ended by the time this runs.
        runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, i] {
                                       demoClass::ZUVPromotion_HideMoreButton();
                                       Redirect(i);
                                   }),
                                   nullptr));
        break;
    }
    return true;
}

void LevelScreen::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    SimpleAudioEngine::getInstance()->stopAllEffects();
    stopAllActions();
    unscheduleAllCallbacks();
    DisableKeyBack();
    // A tap after the back press must not open a level during the iris.
    DisableTouch();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, MainScreen::createScene()));
}

// The 13 pictures give indices 0 to 12, exactly the range the table accepts.
void LevelScreen::Redirect(int level) { LevelTableRedirect(level); }

void LevelScreen::PlayVocal(float delay, const std::string& file) { VoiceService::Say(delay, file); }

// Leaves the caller's actions and scheduled callbacks running. A scene that must not carry on
// during the iris stops them first, as LevelBase does with backKeyStopsScene.
void LevelScreen::LeaveByBackKey(KitScreen* from) {
    SimpleAudioEngine::getInstance()->stopAllEffects();
    from->DisableTouch();
    from->DisableKeyBack();
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
}

void LevelScreen::PickSound() { KitPlayOnce("common pick.mp3"); }
