/*
 * Shows the end-of-level picture with three buttons and leads on from there. onTouchesBegan()
 * first settles which button was hit and whether it leads anywhere, and only then switches input
 * off. Level fades to the level screen, while Replay and Next both end in Redirect() with the
 * shared RunningPhase, which Next has raised by one beforehand.
 */
#include "WellDonePopup.h"

#include <new>

#include "GameState.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "LevelTable.h"
#include "SceneKit.h"
#include "TransitionRoundFade.h"

using namespace plat;

WellDonePopup* WellDonePopup::create() { return KitCreateLayer(new (std::nothrow) WellDonePopup()); }

WellDonePopup::~WellDonePopup() = default;

bool WellDonePopup::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk : WellDonePopup");

    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    createSprite(this, "Complete_PopupBg.png", centre);
    createSprite(this, "Complete_PopupBg.png", centre);
    createSprite(this, "WellDonePopup.png", Vec2(POSX * 517, POSY * 423));
    createSprite(this, "WellDonePopupText.png", Vec2(POSX * 522, POSY * 582));
    Level_Btn = createSprite(this, "Level.png", Vec2(POSX * 402, POSY * 400));
    Replay_Btn = createSprite(this, "Replay_Btn.png", Vec2(POSX * 521, POSY * 400));
    Next_Btn = createSprite(this, "Setting_Next.png", Vec2(POSX * 638, POSY * 400));
    ScaleInOutEffect(Next_Btn);

    // Has to come before the voice line, which it would otherwise cut off together with the
    // level's sounds.
    SimpleAudioEngine::getInstance()->stopAllEffects();
    KitPlayOnce("Well done.mp3");

    addKitListeners(true);
    // The scene may have switched input off before the popup came up; the buttons need it on.
    getEventDispatcher()->setEnabled(true);
    return true;
}

bool WellDonePopup::onTouchesBegan(Touch* touch, Event*) {
    touchPoint = KitTouchInNode(touch, this);
    // Holds the decision apart from its effects: a tap that leads nowhere returns before anything
    // is switched off. If boxes overlap, Level wins over Next and Next over Replay.
    enum class Choice { None, Level, Next, Replay } choice = Choice::None;
    Sprite* button = nullptr;
    if (Level_Btn->getBoundingBox().containsPoint(touchPoint)) {
        choice = Choice::Level;
        button = Level_Btn;
    } else if (Next_Btn->getBoundingBox().containsPoint(touchPoint)) {
        choice = Choice::Next;
        button = Next_Btn;
    } else if (Replay_Btn->getBoundingBox().containsPoint(touchPoint)) {
        choice = Choice::Replay;
        button = Replay_Btn;
    }
    if (choice == Choice::None) return true;
    // Past the last level there is no next one: the popup stays usable.
    if (choice == Choice::Next && RunningPhase + 1 >= kLevelCount) return true;

    // From here on the popup is leaving; with input off, a second tap in the 0.2 s below cannot
    // raise RunningPhase again.
    getEventDispatcher()->setEnabled(false);
    SimpleAudioEngine::getInstance()->stopAllEffects();
    TapSound();
    TapEffect(button);
    DisableTouch();
    DisableKeyBack();
    // With RunningPhase 3, Next makes it 4 and Replay leaves it at 3; the same Redirect() call
    // then serves both.
    if (choice == Choice::Next) RunningPhase += 1;

    if (choice == Choice::Level) {
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {
                                       Director::getInstance()->replaceScene(
                                           TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
                                   }),
                                   nullptr));
    } else {
        // RunningPhase is read when the callback fires, so it has to hold its final value before
        // this point.
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { Redirect(RunningPhase); }),
                                   nullptr));
    }
    return true;
}

void WellDonePopup::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    LevelScreen::LeaveByBackKey(this);
}

void WellDonePopup::Redirect(int level) { LevelTableRedirect(level); }
