/*
 * Builds the title scene in init() and then lets timed actions, one per-frame callback and touches
 * drive it. onTouchesBegan() tests the tap against Play, music, voice, Share, the first letter and
 * the character in that order, and the first box hit wins. The two sound switches write the shared
 * flags music and effects, from which init() picks the button pictures on the next visit. Small
 * states serve as locks: the first letter's opacity (255 free, 254 busy) and the character's count
 * of running actions. ShareScreen() works within a single call, so the buttons it hides are back
 * before it returns.
 */
#include "MainScreen.h"

#include <functional>
#include <new>

#include "GameState.h"
#include "KitHelpers.h"
#include "LevelScreen.h"
#include "SceneKit.h"
#include "SlotHelpers.h"
#include "TransitionRoundFade.h"
#include "demoClass.h"

using namespace plat;

namespace {
// Unscaled positions, multiplied by POSX and POSY in init(). Index i belongs to the picture
// ANDROID_Title_(i+1).png, so order matters; index 0 is also the letter that is hit-tested.
const Vec2 kLetterPos[4] = {{713, 594}, {688, 636}, {775, 579}, {770, 531}};

// 2 <= d < 6, drawn once per button.
float buttonWait() { return 2.0f + static_cast<float>(4.0 * random32() / 4294967296.0); }

// A sound switch of the title screen: tap sound and bounce, then 0 <-> 1 with
// its volume and picture.
void flipSwitch(int& flag, Sprite* button, const char* onPicture, const char* offPicture,
                const std::function<void(float)>& setVolume) {
    TapSound();
    TapEffect(button);
    // Any nonzero value turns into 0, so the flag leaves here as exactly 0 or 1.
    flag = flag == 0 ? 1 : 0;
    // Volume and picture both follow the new flag and so cannot disagree: 1 becomes 0, which gives
    // volume 0.0 and the off picture.
    setVolume(flag == 1 ? 1.0f : 0.0f);
    button->setTexture(flag == 1 ? onPicture : offPicture);
}
}  // namespace

Scene* MainScreen::createScene() { return KitCreateScene<MainScreen>(); }

MainScreen* MainScreen::create() { return KitCreateLayer(new (std::nothrow) MainScreen()); }

MainScreen::~MainScreen() = default;

bool MainScreen::init() {
    if (!Layer::init()) return false;
    KitAnnounceScreen("Maplewhisk : MainScreen");

    // Music starts 1.2 s in, 0.2 s after the title voice below. The two sequences are separate
    // actions on the layer and run side by side, so changing one delay does not move the other.
    runAction(Sequence::create(DelayTime::create(1.2f), CallFunc::create([] {
                                   SimpleAudioEngine::getInstance()->playBackgroundMusic("main screen.mp3", true);
                                   demoClass::ZUVPromotion_ShowMoreButton();
                                   demoClass::ZUVPromotion_ShowHomeScreenPopup(true);
                               }),
                               nullptr));
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([] { KitPlayOnce("Maplewhisk.mp3"); }),
                               nullptr));

    const Size win = Director::getInstance()->getWinSize();
    background = createSprite(this, "Mainscreen_bg.png", Vec2(win.width / 2, win.height / 2));

    // POSX scales only the 238; the 450 is a fixed offset. With POSX 1 the button stands at x 688,
    // with POSX 2 at 926.
    playButton = createSprite(this, "MainScreen_Play.png", Vec2(POSX * 238 + 450, POSY * 325));
    // Starts at nothing, so that the 0.7 s ScaleTo below has something to grow.
    playButton->setScale(0);
    Sprite* play = playButton;
    // The easing wraps the whole sequence, so it bends the timing of both the growth and the wait;
    // the total stays 3.7 s. Only then does the endless pulse begin.
    playButton->runAction(EaseBounceInOut::create(Sequence::create(
        ScaleTo::create(0.7f, 1.0f), DelayTime::create(3.0f), CallFunc::create([play] {
            // One round of the pulse takes 3.0 + 0.3 + 0.2 = 3.5 s. It is started from the
            // callback because an endless action cannot be a step with an end inside the sequence.
            play->runAction(RepeatForever::create(Sequence::create(DelayTime::create(3.0f),
                                                                   EaseBounceInOut::create(ScaleTo::create(0.3f, 1.1f)),
                                                                   ScaleTo::create(0.2f, 1.0f), nullptr)));
        }),
        nullptr)));

    musicButton = createSprite(this, "MainScreen_MusicOn.png", Vec2(POSX * (50 - I5_Width), POSY * 715));
    vocalButton = createSprite(this, "MainScreen_VocalOn.png", Vec2(POSX * (50 - I5_Width), POSY * 615));
    shareButton = createSprite(this, "MainScreen_Share.png", Vec2(POSX * (50 - I5_Width), POSY * 515));
    for (Sprite* b : {musicButton, vocalButton, shareButton}) {
        // The wait is drawn when the action is built, so a button keeps its own period: a wait of
        // 3 s gives 3.4 s per round. Different waits keep the three from pulsing in step.
        b->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f),
                                                            DelayTime::create(buttonWait()), nullptr)));
    }
    // The sprites were created with their "On" pictures, so a switch already at 0 needs its
    // picture corrected here.
    if (music == 0) musicButton->setTexture("MainScreen_MusicOff.png");
    if (effects == 0) vocalButton->setTexture("MainScreen_VocalOff.png");

    character = SkeletonAnimation::createWithJsonFile("Photoshoot View.json", "Photoshoot View.atlas", 1.0f);
    addChild(character, 0);
    // Not looped on purpose: track 1 has to run empty before RandomAnimation() adds anything. A
    // looping animation would hold the track for good.
    character->setAnimation(1, "Idle", false);
    character->setPosition(Vec2(POSX * 347, POSY * 71));
    // RandomAnimation() picks an index with % 3, so the list and that number have to change
    // together.
    idleList = {"Idle_EB", "Happy", "Idle"};

    for (int i = 0; i < 4; ++i) {
        letters[i] = createSprite(this, getFormatedString("ANDROID_Title_%d.png", i + 1),
                                  Vec2(POSX * kLetterPos[i].x, POSY * kLetterPos[i].y));
        letters[i]->setScale(0);
    }
    // 254 looks the same as 255 but marks the letters as busy: a tap on them does nothing until
    // the first letter is at 255.
    letters[0]->setOpacity(254);
    for (int i = 0; i < 4; ++i) {
        // Each letter starts half a second later than the one before: the sequence of letter 0
        // lasts 1.9 s, that of letter 3 lasts 3.4 s. For letter 0 the closing fade also lifts the
        // opacity from 254 to 255.
        letters[i]->runAction(EaseBounceInOut::create(
            Sequence::create(DelayTime::create(1.0f + 0.5f * i), ScaleTo::create(0.5f, 1.1f),
                             ScaleTo::create(0.2f, 1.0f), FadeTo::create(0.2f, 255), nullptr)));
    }
    letters[0]->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(8.0f), CallFunc::create([this] {
            for (int i = 0; i < 4; ++i) {
                // The wave runs through the letters in 0.2 s steps. The last one ends after 0.6 +
                // 0.7 = 1.3 s, well before the next round 8 s later.
                letters[i]->runAction(EaseBounceInOut::create(Sequence::create(
                    DelayTime::create(0.2f * i), ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.2f, 1.0f), nullptr)));
            }
        }),
        nullptr)));
    Sprite* first = letters[0];
    letters[0]->runAction(
        Sequence::create(DelayTime::create(6.0f), CallFunc::create([first] { first->setOpacity(255); }), nullptr));

    // Comes after the sprites are made, because onTouchesBegan() uses the buttons, letters and
    // character without null checks.
    addKitListeners();
    // SettingPanel and WellDonePopup switch the dispatcher off before they leave; a new screen has
    // to switch it on again to get touches.
    getEventDispatcher()->setEnabled(true);
    schedule(schedule_selector(MainScreen::RandomAnimation));
    setScaleX(isIphone5 ? 0.8f : 1.0f);
    return true;
}

void MainScreen::RandomAnimation(float) {
    if (!character || character->getCurrent(1)) return;
    // Added without looping, so the track empties again and the next pick follows. A draw of 7
    // gives 7 % 3 = 1, which is "Happy".
    character->addAnimation(1, idleList[random32() % 3], false, 0);
}

bool MainScreen::ShareScreen() {
    Sprite* buttons[4] = {playButton, shareButton, vocalButton, musicButton};
    // Only these four are hidden; the background, letters and character stay in the picture.
    for (Sprite* b : buttons) b->setVisible(false);

    const Size win = Director::getInstance()->getWinSize();
    RenderTexture* texture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    // Stays false when no texture could be made, so that case takes the same way out as a failed
    // save and the buttons still come back.
    bool saved = false;
    if (texture) {
        texture->setPosition(Vec2(win.width / 2, win.height / 2));
        texture->begin();
        texture->visitInto(this);
        texture->end();
        saved = texture->saveToFile("Image_Save.png", Image::Format::PNG, false);
    }
    // The share sheet reads the file at once: ask for it only once the
    // picture is completely written.
    if (saved)
        demoClass::Open_Share_Sheet();
    else
        plat::log("Image_Save.png could not be saved; the share sheet is not opened");

    for (Sprite* b : buttons) b->setVisible(true);
    return saved;
}

bool MainScreen::onTouchesBegan(Touch* touch, Event*) {
    // The boxes below are those of child sprites, so the point has to be in this layer's space,
    // which init() may have narrowed to 0.8.
    touchPoint = KitTouchInNode(touch, this);
    auto* audio = SimpleAudioEngine::getInstance();

    if (playButton->getBoundingBox().containsPoint(touchPoint)) {
        demoClass::ZUVPromotion_HideMoreButton();
        DisableTouch();
        DisableKeyBack();
        TapSound();
        addToolParticle(this, playButton->getPosition());
        TapEffect(playButton);
        // The 0.4 s leave time for the tap effect and particles to be seen before the scene is
        // replaced.
        runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([] {
                                       Director::getInstance()->replaceScene(
                                           TransitionRoundFade::create(1.0f, LevelScreen::createScene()));
                                   }),
                                   nullptr));
        return false;
    }
    if (musicButton->getBoundingBox().containsPoint(touchPoint)) {
        flipSwitch(music, musicButton, "MainScreen_MusicOn.png", "MainScreen_MusicOff.png",
                   [audio](float v) { audio->setBackgroundMusicVolume(v); });
        return false;
    }
    if (vocalButton->getBoundingBox().containsPoint(touchPoint)) {
        // One switch for sound effects and voice lines.
        flipSwitch(effects, vocalButton, "MainScreen_VocalOn.png", "MainScreen_VocalOff.png",
                   [audio](float v) { audio->setEffectsVolume(v); });
        return false;
    }
    if (shareButton->getBoundingBox().containsPoint(touchPoint)) {
        demoClass::ZUVPromotion_HideMoreButton();
        TapEffect(shareButton);
        TapSound();
        EventDispatcher* dispatcher = getEventDispatcher();
        dispatcher->setEnabled(false);
        // Queued before ShareScreen(), so input and the More button return after 3 s whether or
        // not the picture is saved. Stopping this layer's actions in that time would leave the
        // dispatcher off.
        runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([dispatcher] {
                                       dispatcher->setEnabled(true);
                                       demoClass::ZUVPromotion_ShowMoreButton();
                                   }),
                                   nullptr));
        ShareScreen();
        return false;
    }
    if (letters[0]->getBoundingBox().containsPoint(touchPoint)) {
        if (letters[0]->getOpacity() == 255) {
            Sprite* first = letters[0];
            // Taken at once and given back after 5 s. The bounce below lasts 1.5 s, so repeated
            // taps cannot stack bounces or voices.
            first->setOpacity(254);
            first->runAction(
                Sequence::create(DelayTime::create(5.0f), CallFunc::create([first] { first->setOpacity(255); }), nullptr));
            KitPlayOnce("Maplewhisk.mp3");
            for (Sprite* l : letters) {
                l->runAction(EaseBounceInOut::create(
                    Sequence::create(ScaleTo::create(1.0f, 1.2f), ScaleTo::create(0.5f, 1.0f), nullptr)));
            }
        }
        return false;
    }
    if (character->getBoundingBox().containsPoint(touchPoint)) {
        if (character->getNumberOfRunningActions() == 0) {
            // The delay changes nothing on the character; it only counts as a running action,
            // which makes the check above refuse another pose for its length.
            character->runAction(DelayTime::create(GetAnimationDuration(character, "Pose2")));
            // Drops the current and any queued idle animation, so the pose starts at once. It uses
            // track 1 as well, which keeps RandomAnimation() waiting until it has ended.
            character->clearTracks();
            character->setAnimation(1, "Pose", false);
            KitPlayOnce("pose.mp3");
        }
        return true;
    }
    return true;
}

void MainScreen::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    demoClass::getInstance();
}
