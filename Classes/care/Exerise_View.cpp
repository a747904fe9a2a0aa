#include "Exerise_View.h"

#include <new>

#include "GameState.h"
#include "KitHelpers.h"
#include "SettingPanel.h"

using namespace plat;

namespace {

constexpr float kIdleDelay = 20.0f;
constexpr float kPraiseGap = 3.0f;

// Each exercise: where its skeleton stands, its scale when shown, the
// animation it starts with (looping) and the pool its random queue draws from.
struct Exercise {
    Vec2 position;
    float shownScale;
    const char* firstAnimation;
    std::vector<std::string> pool;
};

const Exercise kExerciseTable[Exerise_View::kExercises] = {
    {{550, 102}, 0.62f, "Exercise_Happy", {"Exercise_1", "Exercise_Happy_EB", "Exercise_Happy"}},
    {{427, -15}, 0.55f, "Exercise_Idle_EB", {"Exercise_1", "Exercise_2", "Exercise_Idle_EB"}},
    {{671, 119}, 0.55f, "Exercise_1", {"Exercise_1", "Exercise_Idle_EB"}},
    {{457, 76}, 0.55f, "Exercise_1", {"Exercise_1", "Exercise_2", "Exercise_3", "Exercise_Happy"}},
};

// Praise lines, by a random number modulo 6.
const char* const kPraise[] = {
    "Amazing exercise.mp3", "Doing good.mp3",   "I like this.mp3",
    "Its my favourite.mp3", "It's nice.mp3",    "Its an easy one.mp3",
};

// Reminders, by a random number modulo 5; 3 and 4 are silent.
const char* const kReminders[] = {
    "Are you there_ I am waiting.mp3",
    "Hey, I need your help, where are you_.mp3",
    "Hey, where are you_.mp3",
};
constexpr unsigned kReminderDraws = 5;

// Button k's backing, offset inside its button (w x h the button's size).
Vec2 backingOffset(int k, const Size& s) {
    switch (k) {
        case 0: return Vec2(s.width / 2 + 5, s.height / 2);
        case 1: return Vec2(s.width / 2, s.height / 2 - 10);
        case 3: return Vec2(s.width / 2 + 5, s.height / 2 - 10);
        default: return Vec2(s.width / 2, s.height / 2);
    }
}

Action* wobble() {
    return RepeatForever::create(
        Sequence::create(RotateTo::create(0.5f, 10.0f), RotateTo::create(0.5f, -10.0f), nullptr));
}

}  // namespace

Scene* Exerise_View::createScene() { return KitCreateScene<Exerise_View>(); }

Exerise_View* Exerise_View::create() { return KitCreateLayer(new (std::nothrow) Exerise_View()); }

// No back-key latch and no start lock; the reminder is the scene's own
// one-shot (the bar's repeating reminder is not used); the phase burst comes
// 1 s and the popup 3 s after the fourth exercise.
Exerise_View::Exerise_View() : LevelBase([] {
    LevelDef d = LevelDefNamed("Maplewhisk : Exerise_View");
    d.layerZ = {0, 20};
    d.hintLayer = false;
    d.endBurstDelay = 1.0f;
    d.endPopupDelay = 3.0f;
    return d;
}()) {}

Exerise_View::~Exerise_View() = default;

// ------------------------------------------------------------------ set-up

bool Exerise_View::buildScene() {
    BackgroundLayer = layers[0];
    PlayLayer = layers[1];
    const Size win = Director::getInstance()->getWinSize();
    Background = createSprite(BackgroundLayer, "Exerise_Veiw_Bg.png", Vec2(win.width / 2, win.height / 2));
    Background->setScale(POSX, POSY);

    for (int k = 0; k < kExercises; ++k) {
        const int n = k + 1;
        SkeletonAnimation* mom = SkeletonAnimation::createWithJsonFile(getFormatedString("Mom_Exercise_%d.json", n),
                                                                      getFormatedString("Mom_Exercise_%d.atlas", n), 1);
        mom->setPosition(Vec2(POSX * 550, POSY * 102));
        mom->setScale(0);
        PlayLayer->addChild(mom, 2);
        Moms[k] = mom;
    }
    Moms[0]->setScale(POSX * kExerciseTable[0].shownScale, POSY * kExerciseTable[0].shownScale);
    for (int k = 0; k < kExercises; ++k) {
        const Exercise& e = kExerciseTable[k];
        if (k > 0) Moms[k]->setPosition(Vec2(POSX * e.position.x, POSY * e.position.y));
        Moms[k]->setAnimation(1, e.firstAnimation, true);
        Pools[k] = e.pool;
    }

    for (int k = 0; k < kExercises; ++k) {
        Sprite* button =
            createSprite(PlayLayer, getFormatedString("Exiersize_%d.png", k + 1), Vec2(POSX * 56, POSY * 341));
        const Size s = button->getContentSize();
        Backings[k] = createSprite(button, "Exiersize_Btn.png", Vec2(s.width / 2, s.height / 2), -1);
        button->setScale(POSX * 0.8f, POSY * 0.8f);
        Buttons[k] = button;
    }
    for (int k = 0; k < kExercises; ++k) {
        Buttons[k]->setPosition(Vec2(POSX * 70 - static_cast<float>(I5_Width), POSY * 600 - 130.0f * k));
        Backings[k]->setPosition(backingOffset(k, Buttons[k]->getContentSize()));
    }
    Buttons[0]->runAction(wobble());
    // The full-window background stretched back across the squeezed layer.
    if (isIphone5) Background->setScaleX(1.25f);
    return true;
}

void Exerise_View::startScene() {
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "ExerciseStartVocal");
    scheduleOnce([this](float) { _Idle_Vaocl(); }, kIdleDelay, kIdleVocalKey);
}

// ------------------------------------------------------------------ voices

void Exerise_View::Tap_Sound() { KitPlayOnce("common pick.mp3"); }

void Exerise_View::Start_Vocal() { KitPlayOnce("Select your favourite exercise.mp3"); }

void Exerise_View::appreciation() {
    if (PraiseBusy) return;
    PraiseBusy = true;
    const unsigned r = random32();
    auto* audio = SimpleAudioEngine::getInstance();
    audio->stopEffect(IdleVoiceId);
    audio->stopEffect(PraiseVoiceId);
    PraiseVoiceId = KitPlayOnce(kPraise[r % 6]);
    runAction(Sequence::create(DelayTime::create(kPraiseGap), CallFunc::create([this] { PraiseBusy = false; }),
                               nullptr));
}

void Exerise_View::_Idle_Vaocl() {
    const unsigned r = random32();
    SimpleAudioEngine::getInstance()->stopEffect(IdleVoiceId);
    if (r % kReminderDraws < 3) IdleVoiceId = KitPlayOnce(kReminders[r % kReminderDraws]);
}

// ------------------------------------------------------------------ frames

void Exerise_View::AnimateMom(int k) {
    SkeletonAnimation* mom = Moms[k];
    const std::vector<std::string>& pool = Pools[k];
    // A skeleton whose files are missing has nothing to queue or voice.
    if (!mom || mom->isEmpty() || pool.empty()) return;
    TrackEntry* entry = mom->getCurrent(1);
    if (!entry || !entry->getNext()) mom->addAnimation(1, pool[random32() % pool.size()], false, 0);
    Voices[k].update(mom);
}

// Unlike most levels, this scene leaves its layers at the running scene's
// vertical scale (no compensation), so the base's update is not called.
void Exerise_View::update(float) {
    for (int k = 0; k < kExercises; ++k) AnimateMom(k);
    if (Completed) return;
    for (bool d : Done)
        if (!d) return;
    Completed = true;
    FinishLevel();
}

void Exerise_View::popupAdded(WellDonePopup*) {
    if (Setting_Panel) Setting_Panel->setLocalZOrder(100);
}

// ------------------------------------------------------------------ input

void Exerise_View::ShowExercise(int k) {
    for (SkeletonAnimation* mom : Moms) mom->setScale(0);
    for (Sprite* button : Buttons) {
        button->stopAllActions();
        button->setRotation(0);
    }
    Buttons[k]->runAction(wobble());
    const float s = kExerciseTable[k].shownScale;
    Moms[k]->setScale(POSX * s, POSY * s);
}

bool Exerise_View::touchBegan(const Vec2& point) {
    SimpleAudioEngine::getInstance()->stopEffect(IdleVoiceId);
    unschedule(kIdleVocalKey);
    for (int k = 0; k < kExercises; ++k) {
        if (!Buttons[k]->getBoundingBox().containsPoint(point)) continue;
        Done[k] = true;
        Tap_Sound();
        appreciation();
        ShowExercise(k);
    }
    return true;
}

void Exerise_View::touchEnded(const Vec2&) {
    scheduleOnce([this](float) { _Idle_Vaocl(); }, kIdleDelay, kIdleVocalKey);
}

void Exerise_View::onKeyReleased(EventKeyboard::KeyCode key, Event* event) {
    if (key != EventKeyboard::KeyCode::KEY_BACK) return;
    // Nothing of this scene fires while the level screen comes in.
    stopAllActions();
    unscheduleAllCallbacks();
    LevelBase::onKeyReleased(key, event);
}
