/*
 * Plays the tummy-painting level as a chain of steps: medicine, a bowl of fruit, music on the
 * tummy, then a design from the book, which opens the paint popup. A touch picks the item of the
 * current step, moves carry the shared DragImage, and reaching the mouth or the tummy moves step_
 * on through setStep(); a release before that puts the item back. After painting,
 * TakePhotoForParent() must come before AttachPicture(), which reads the captureSaved flag and the
 * file it left, and PaintingComplete() ends the level. Meanwhile update() keeps the mother's
 * animation queue filled.
 */
#include "Phase2_TummyPainting.h"

#include <new>

#include "AnimationVoice.h"
#include "CCImageChange.h"
#include "CCSkeletonSprite.h"
#include "CCSpriteFloodFill.h"
#include "Cooldown.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "SlotHelpers.h"
#include "TummyPaintPopup.h"
#include "VoiceService.h"
#include "WellDonePopup.h"

using namespace plat;

namespace {

constexpr const char* kMomJson = "Painting On Tummy.json";
constexpr const char* kMomAtlas = "Painting On Tummy.atlas";
constexpr const char* kCaptureFile = "CaptureImg.png";
constexpr const char* kHeadphoneSlot = "on tummy img/Head_Phone";

// The marker opacities.
constexpr uint8_t kMarkStart = 255, kMarkOpen = 254, kMarkDone = 253;

// A design point on the window: (POSX x, POSY y).
Vec2 D(float x, float y) { return Vec2(POSX * x, POSY * y); }
float I5() { return static_cast<float>(I5_Width); }

// Where the items go, tested against the box of the picture that follows
// the finger; where a fed item shrinks to.
Vec2 mouthPoint() { return D(324, 500); }
Vec2 tummyPoint() { return D(395, 308); }
Vec2 swallowPoint() { return D(298, 511); }

// How far above the finger the picture of each held item floats.
float liftOf(Phase2_TummyPainting::Held held) {
    // pickHeadphones() puts the picture at the finger itself and pickBowl() puts it I5() above, so
    // either rises by 60 on the first move. With I5() at 0 all items float 60 up.
    return held == Phase2_TummyPainting::Held::Bowl ? 60 + I5() : 60;
}

// The arrow hints of the steps.
struct Arrow {
    Vec2 point;
    float rotation;
    int direction;
    bool flipX;
};
Arrow pillsArrow() { return {D(832, 146), 45, 2, true}; }
Arrow bowlsArrow() { return {D(538, 509), 135, 2, true}; }
Arrow headphonesArrow() { return {D(262, 200), -45, 2, false}; }
void showArrow(HintAnimation* hint, const Arrow& a, float delay = 0) {
    hint->ShowArrowHint(a.point, a.rotation, delay, a.direction, a.flipX);
}

// The book's panel: where the first to fourth design button of a page sits,
// and which page and slot each design has.
float designSlotY(int slot) {
    // slot must lie in 0 to 3, which slotOfDesign() ensures for designs counted from 1. Slot 0
    // gives POSY * 582 + 50, the highest button.
    static const float ys[4] = {582, 460, 340, 220};
    return POSY * ys[slot] + 50;
}
// Designs count from 1, four to a page: design 7 is on page 2, and slotOfDesign() gives (7 - 1) %
// 4 = 2, the third button. Page 3 takes every number from 9 up.
int pageOfDesign(int d) { return d <= 4 ? 1 : (d <= 8 ? 2 : 3); }
int slotOfDesign(int d) { return (d - 1) % 4; }

bool evenDraw() { return random32() % 2 == 0; }

}  // namespace

Scene* Phase2_TummyPainting::createScene() { return KitCreateScene<Phase2_TummyPainting>(); }

Phase2_TummyPainting* Phase2_TummyPainting::create() {
    return KitCreateLayer(new (std::nothrow) Phase2_TummyPainting());
}

Phase2_TummyPainting::Phase2_TummyPainting() : LevelBase(def()) {}

Phase2_TummyPainting::~Phase2_TummyPainting() = default;

LevelDef Phase2_TummyPainting::def() {
    LevelDef d = LevelDefNamed("Maplewhisk : Phase2_TummyPainting");
    d.backKeyLatch = true;
    d.mirrored = true;
    // Background, items, the mother, the book's panel.
    d.layerZ = {1, 30, 20, 300};
    d.touchLock = 4.5f;
    d.popupZ = kit::kPopupZLow;
    return d;
}

// ------------------------------------------------------------------ set-up

bool Phase2_TummyPainting::buildScene() {
    // A popup left open by an earlier visit never holds the bar's back key.
    TummyPopup = false;
    // layers follows the order of layerZ in def(). The items at z 30 are drawn over the mother at
    // 20, so the dragged picture passes in front of her.
    BackgroundLayer = layers[0];
    ItemLayer = layers[1];
    MomLayer = layers[2];
    SidePanel = layers[3];
    buildItems();
    buildMother();
    buildSidePanel();
    PaintPopup = TummyPaintPopup::create(this);
    addChild(PaintPopup, 300);
    // The popup's vertical scale follows the running scene's like the layers'.
    layers.push_back(PaintPopup);
    // Comes after the building, as setStep() marks sprites that buildItems() creates.
    setStep(Step::Medicine);
    if (isIphone5) {
        Background->setScaleX(1.25f);
        Floor->setScaleX(1.25f);
    }
    return true;
}

void Phase2_TummyPainting::placeNavigationBar(SettingPanel* bar) {
    const Size win = Director::getInstance()->getWinSize();
    bar->Level_Btn->setPosition(Vec2(win.width - (isIphone5 ? 1080 : 970), win.height - 60));
    bar->Next_Btn->setPositionX(bar->Next_Btn->getPositionX() - 120);
}

// The sprites put straight on ItemLayer share z 0, so the order of creation is the order of
// drawing: the table's back, the food, the bowls, then the table's upper part over the bowls, and
// DragImage last, above them all.
void Phase2_TummyPainting::buildItems() {
    const Size win = Director::getInstance()->getWinSize();
    const float i5 = I5();
    Background = createSprite(BackgroundLayer, "Phase2_bg.png", Vec2(win.width / 2, win.height / 2), 0);
    Floor = createSprite(ItemLayer, "Phase2_stone.png", D(512, 114), 0);
    Bottle = createSprite(ItemLayer, "Phase2_bottel.png", D(865, 216), 0);
    Pills = createSprite(ItemLayer, "Phase2_Pills.png", D(911, 153), 0);
    Book = createSprite(ItemLayer, "Phase2_book.png", D(538, 165), 0);
    Headphones = createSprite(ItemLayer, "Phase2_headphone.png", D(183, 205), 0);
    const Size hs = Headphones->getContentSize();
    HeadphoneShadow = createSprite(Headphones, "Phase_6_Eye_Phaone_shadow.png", Vec2(hs.width / 2, hs.height / 2), -1);
    const Vec2 table(POSX * 712 + 0.7f * i5, POSY * 408);
    TableBack = createSprite(ItemLayer, "Phase2_backpart.png", table, 0);
    createSprite(ItemLayer, "Tummy_food_2.png", Vec2(POSX * 655 + 0.7f * i5, POSY * 428), 0);
    createSprite(ItemLayer, "Tummy_food_1.png", Vec2(POSX * 767 + 0.7f * i5, POSY * 428), 0);
    const Vec2 bowlAt[kBowlsOnTable + 1] = {{},
                                           {POSX * 548 + 0.3f * i5, POSY * 418},
                                           {POSX * 712 + 0.7f * i5, POSY * 435},
                                           {POSX * 875 + 1.2f * i5, POSY * 388}};
    for (int b = 1; b <= kBowlCount; ++b)
        Bowls[b] = createSprite(ItemLayer, getFormatedString("Phase2_BowlFruit%d.png", b),
                                b <= kBowlsOnTable ? bowlAt[b] : kit::kParked, 0);
    createSprite(ItemLayer, "Phase2_uppart.png", table, 0);
    // It starts with the pills picture, and pickMedicine() relies on that: unlike the other picks
    // it sets neither picture nor scale.
    DragImage = createSprite(ItemLayer, "Phase2_Pills.png", kit::kParked, 0);
}

void Phase2_TummyPainting::buildMother() {
    Mom = SkeletonAnimation::createWithJsonFile(kMomJson, kMomAtlas, 1.0f);
    Mom->setScale(0.6f);
    // Not looped: update() sees that nothing follows and queues the next entries.
    Mom->setAnimation(1, "Idle", false);
    Mom->setPosition(D(297, 116));
    MomLayer->addChild(Mom);
    HideUnusedSlot(Mom);
    const Vec2 musicAt[2] = {D(370, 307), D(438, 346)};
    for (int i = 0; i < 2; ++i) {
        Music[i] = ParticleSystemQuad::create("Music.plist");
        Music[i]->setPosition(musicAt[i]);
        if (i == 1) Music[i]->setScaleX(-1.0f);
        MomLayer->addChild(Music[i], 90);
        // A particle system emits as soon as it is created, so both are stopped until giveMusic()
        // resets them.
        Music[i]->stopSystem();
    }
}

void Phase2_TummyPainting::buildSidePanel() {
    SidePanel->setPositionX(-500 - I5());
    createSprite(SidePanel, "Tummy_view_side_panel.png", Vec2(62, POSY * 408 + 25), 0)->setTag(1);
    PanelUpperArrow = createSprite(SidePanel, "Dv_NextBtn.png", Vec2(66, POSY * 672 + 50), 0);
    PanelUpperArrow->setOpacity(150);
    PanelLowerArrow = createSprite(SidePanel, "Dv_PrevBtn.png", Vec2(66, POSY * 138 + 30), 0);
    // The tag of this arrow holds the current page: designPage() reads it and TurnDesignPage()
    // writes it.
    PanelLowerArrow->setTag(1);
    for (int d = 1; d <= kDesignCount; ++d) {
        DesignButtons[d] = createSprite(SidePanel, getFormatedString("Phase2_StickerButton%d.png", d),
                                        Vec2(65, designSlotY(slotOfDesign(d))), 0);
        if (pageOfDesign(d) != 1) DesignButtons[d]->setScale(0);
    }
}

void Phase2_TummyPainting::startScene() {
    showArrow(Hint, pillsArrow());
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "TummyStartVocal");
    // The reminder to give the medicine: dropped once it has been given, so
    // that it never asks again for a step done nor cuts off the next step's line.
    scheduleOnce(
        [this](float) {
            if (step_ == Step::Medicine) VoiceService::SayNow("Give me medicine.mp3");
        },
        13.0f, "TummyMedicineReminder");
}

// The opacities of five sprites mirror the progress, in values too close to tell apart by eye; the
// touch tests here go by step_ itself. In Step::Music the pills are at 254, the table at 253, the
// headphones at 254 and the book at 255. The floor goes by finished_ instead, so that must be set
// before the call.
void Phase2_TummyPainting::setStep(Step step) {
    step_ = step;
    const bool fruitOpen = step == Step::Fruit;
    Pills->setOpacity(step == Step::Medicine ? kMarkStart : kMarkOpen);
    TableBack->setOpacity(step == Step::Medicine ? kMarkStart : (fruitOpen ? kMarkOpen : kMarkDone));
    Headphones->setOpacity(step == Step::Medicine || fruitOpen ? kMarkStart
                                                               : (step == Step::Music ? kMarkOpen : kMarkDone));
    Book->setOpacity(step == Step::Designs ? kMarkOpen : kMarkStart);
    Floor->setOpacity(finished_ ? kMarkOpen : kMarkStart);
}

// ------------------------------------------------------------------ voice and animation

void Phase2_TummyPainting::Start_Vocal() {
    // The id is kept so that feedMedicine() can stop this line if the child is quicker than it.
    openingLineId = KitPlayOnce("Can you take care of me_ And also with a small personalized.mp3");
}

// Clearing the track drops what update() had queued, so the reaction starts at once. Two idle
// entries follow it, and update() adds nothing until the last of them is playing.
void Phase2_TummyPainting::HappyAnimation() {
    Mom->clearTracks();
    Mom->setAnimation(1, evenDraw() ? "Happy" : "Happy_EB", false);
    Mom->addAnimation(1, "Idle", false, 0);
    Mom->addAnimation(1, "Idle_EB", false, 0);
}

void Phase2_TummyPainting::Eat() {
    Mom->clearTracks();
    Mom->setAnimation(1, "Eat", false);
    Mom->addAnimation(1, evenDraw() ? "Happy" : "Happy_EB", false, 0);
}

void Phase2_TummyPainting::update(float dt) {
    LevelBase::update(dt);

    // Idle: whenever nothing is queued behind the current entry, one random
    // reaction, then her idle pair. (A skeleton whose files are missing has
    // no animations to queue.)
    TrackEntry* current = Mom->getCurrent(1);
    // getNext() is empty as soon as the last entry starts, not when it ends, so the queue is
    // extended while she is still moving. The null test has to stand first, because with nothing
    // on the track there is no entry to ask.
    if ((!current || !current->getNext()) && Mom->getOpacity() == 255 && !Mom->isEmpty()) {
        static const char* const kPairs[3][2] = {
            {"Happy", "Happy_EB"}, {"Lookaround_Normal", "Lookaround_Happy"}, {"Right", "Down"}};
        const uint32_t r = random32() % 3;
        // r picks the row and the coin the column: r = 1 with an even draw gives
        // Lookaround_Normal.
        Mom->addAnimation(1, kPairs[r][evenDraw() ? 0 : 1], false, 0);
        Mom->addAnimation(1, "Idle", false, 0);
        Mom->addAnimation(1, "Idle_EB", false, 0);
    }

    animationVoice.update(Mom);
}

// ------------------------------------------------------------------ touches

bool Phase2_TummyPainting::touchBegan(const Vec2& point) {
    // The order is the priority: a fully open popup takes the touch, then an open panel, and the
    // items get it only when neither is open.
    if (PaintPopup->isFullyOpen()) return PaintPopup->HandleTouch(point);
    if (panelOpen())
        touchPanel(point);
    else
        touchItems();
    return true;
}

void Phase2_TummyPainting::touchItems() {
    // Each pick checks for its own step, so at most one can succeed, although pickBowl() is tried
    // whatever the others returned.
    if (!pickMedicine() && !openBook()) pickHeadphones();
    pickBowl();
}

// The bottle counts as well as the pills. The pills on the table stay visible while carried, so
// returnHeld() has nothing to show again for them, and DragImage stays parked until the first
// move.
bool Phase2_TummyPainting::pickMedicine() {
    const bool hit = Pills->getBoundingBox().containsPoint(touchPoint) ||
                     Bottle->getBoundingBox().containsPoint(touchPoint);
    if (!hit || held != Held::Nothing || step_ != Step::Medicine) return false;
    Hint->HideArrowHint();
    TapSound();
    Hint->ShowArrowHint(D(345, 500), -45, 0, 2, false);
    held = Held::Medicine;
    return true;
}

bool Phase2_TummyPainting::openBook() {
    if (!Book->getBoundingBox().containsPoint(touchPoint) || !Cooldown(Book).ready() || step_ != Step::Designs)
        return false;
    const float s = ScreenScaleAverage;
    TapSound();
    Hint->HideArrowHint();
    Book->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f * s), ScaleTo::create(0.2f, s),
                                     DelayTime::create(3.0f), nullptr));
    // The panel waits 0.42 s, just past the book's bounce of 0.2 + 0.2 s, and is open 1.42 s after
    // the tap.
    SidePanel->runAction(
        Sequence::create(DelayTime::create(0.42f), MoveTo::create(1.0f, Vec2(-I5(), 0)), nullptr));
    VoiceService::Say(2, "So many cool designs, choose your favourite one.mp3");
    return true;
}

bool Phase2_TummyPainting::pickHeadphones() {
    if (!Headphones->getBoundingBox().containsPoint(touchPoint) || held != Held::Nothing || step_ != Step::Music)
        return false;
    HeadphoneShadow->setScale(0);
    Hint->HideArrowHint();
    Hint->ShowArrowHint(D(466, 305), -45, 0, 2, false);
    TapSound();
    held = Held::Headphones;
    DragImage->runAction(CCImageChange::create("tools-3-panle_move.png", 0));
    Headphones->setVisible(false);
    // swallow() shrank the shared picture to scale 0; without this the headphones would not show
    // and their box would be empty.
    DragImage->setScale(1);
    DragImage->setPosition(touchPoint);
    return true;
}

bool Phase2_TummyPainting::pickBowl() {
    // From the last bowl down: later bowls are drawn on top, so where two overlap the upper one is
    // taken.
    for (int b = kBowlCount; b >= 1; --b) {
        if (!Bowls[b]->getBoundingBox().containsPoint(touchPoint)) continue;
        if (held != Held::Nothing || step_ != Step::Fruit) return false;
        Hint->HideArrowHint();
        Hint->ShowArrowHint(Vec2(POSX * 324 + 35, POSY * 510), -45, 0, 2, false);
        TapSound();
        held = Held::Bowl;
        heldBowl = b;
        DragImage->runAction(CCImageChange::create(getFormatedString("Phase2_BowlFruit_move_%d.png", b), 0));
        Bowls[b]->setVisible(false);
        DragImage->setScale(1);
        DragImage->setPosition(touchPoint + Vec2(0, I5()));
        return true;
    }
    return false;
}

void Phase2_TummyPainting::touchMoved(const Vec2& point) {
    if (held != Held::Nothing) dragTo(point);
}

void Phase2_TummyPainting::dragTo(const Vec2& point) {
    // Hidden while something is carried; touchEnded() shows it again even when the item was fed
    // and nothing is held any more.
    Setting_Panel->setVisible(false);
    DragImage->setPosition(point + Vec2(0, liftOf(held)));
    // Taken after the move, so the test uses the new position. With POSX and POSY at 1 and I5() at
    // 0, a finger at (324, 440) centres the pills on the mouth at (324, 500), but covering that
    // point with any part of the picture's box is enough.
    const Rect box = DragImage->getBoundingBox();
    switch (held) {
        case Held::Medicine:
            if (box.containsPoint(mouthPoint())) feedMedicine();
            break;
        case Held::Bowl:
            if (box.containsPoint(mouthPoint())) feedBowl();
            break;
        case Held::Headphones:
            if (box.containsPoint(tummyPoint())) giveMusic();
            break;
        case Held::Nothing: break;
    }
}

void Phase2_TummyPainting::swallow() {
    // Cleared first, so that further moves do not drag the shrinking picture and the release finds
    // nothing to put back. An eaten bowl therefore stays hidden.
    held = Held::Nothing;
    heldBowl = 0;
    DragImage->runAction(Spawn::create(ScaleTo::create(0.3f, 0), MoveTo::create(0.3f, swallowPoint()), nullptr));
}

void Phase2_TummyPainting::feedMedicine() {
    // The length of Eat times what follows: if it lasts 2 s, the burst comes at 2 s and the arrow
    // to the bowls at 3 s.
    const float d = GetAnimationDuration(Mom, "Eat");
    setStep(Step::Fruit);
    Hint->HideArrowHint();
    showArrow(Hint, {bowlsArrow().point, bowlsArrow().rotation, 0, true}, d + 1);
    SimpleAudioEngine::getInstance()->stopEffect(openingLineId);
    VoiceService::Say(1, "Give me some healthy food to eat.mp3");
    swallow();
    Eat();
    Particles->ResetParticle(false, D(257, 526), d);
}

void Phase2_TummyPainting::feedBowl() {
    const float d = GetAnimationDuration(Mom, "Eat");
    Hint->HideArrowHint();
    showArrow(Hint, {headphonesArrow().point, headphonesArrow().rotation, 3, false}, d + 1);
    // One bowl is enough: from here on pickBowl() refuses the others.
    setStep(Step::Music);
    swallow();
    VoiceService::Say(1, "Baby wants to listen music.mp3");
    Eat();
    Particles->ResetParticle(false, D(257, 526), d);
}

void Phase2_TummyPainting::giveMusic() {
    Hint->HideArrowHint();
    // Listening is a waiting step: no pick accepts it, so nothing can be taken during the 4 s
    // until MusicDone().
    setStep(Step::Listening);
    held = Held::Nothing;
    parkDrag();
    ShowSlot(Mom, kHeadphoneSlot);
    for (auto* m : Music) m->resetSystem();
    KitPlayOnce("baby music.mp3");
    runAction(Sequence::create(DelayTime::create(4.0f), CallFunc::create([this] { MusicDone(); }), nullptr));
}

void Phase2_TummyPainting::MusicDone() {
    HideSlot(Mom, kHeadphoneSlot);
    for (auto* m : Music) m->stopSystem();
    Headphones->setVisible(true);
    Particles->ResetParticle(false, D(367, 292), 0);
    VoiceService::Say(0.2f, "Select a beautiful design.mp3");
    HappyAnimation();
    Hint->ShowArrowHint(D(527, 280), 135, 1, 0, true);
    setStep(Step::Designs);
}

void Phase2_TummyPainting::touchEnded(const Vec2&) {
    Setting_Panel->setVisible(true);
    returnHeld();
}

// The step does not change here, so the same item can be picked again. heldBowl has to be read
// before it is reset.
void Phase2_TummyPainting::returnHeld() {
    Arrow a{};
    switch (held) {
        case Held::Nothing: return;
        case Held::Medicine: a = pillsArrow(); break;
        case Held::Bowl:
            Bowls[heldBowl]->setVisible(true);
            a = bowlsArrow();
            break;
        case Held::Headphones:
            Headphones->setVisible(true);
            HeadphoneShadow->setScale(1);
            a = headphonesArrow();
            break;
    }
    parkDrag();
    held = Held::Nothing;
    heldBowl = 0;
    Hint->HideArrowHint();
    showArrow(Hint, a);
}

void Phase2_TummyPainting::parkDrag() { DragImage->setPosition(kit::kParked); }

// ------------------------------------------------------------------ the book's panel

int Phase2_TummyPainting::designPage() const { return PanelLowerArrow->getTag(); }

// An exact comparison: the panel counts as open only once MoveTo has landed. With I5() at 0 that
// is x 0; at -250, half way, touches still go to the items.
bool Phase2_TummyPainting::panelOpen() const { return SidePanel->getPositionX() == -I5(); }

void Phase2_TummyPainting::touchPanel(const Vec2& point) {
    const Vec2 p = SidePanel->convertToNodeSpace(convertToWorldSpace(point));
    auto ready = [&p](Sprite* arrow) {
        // Opacity 255 marks an arrow that may be used; it is dimmed to 150 at its end of the book,
        // which keeps the page within 1 to kDesignPages.
        return arrow->getBoundingBox().containsPoint(p) && arrow->getOpacity() == 255 && Cooldown(arrow).ready();
    };
    if (ready(PanelLowerArrow))
        TurnDesignPage(+1, PanelLowerArrow);
    else if (ready(PanelUpperArrow))
        TurnDesignPage(-1, PanelUpperArrow);
    for (int d = kDesignCount; d >= 1; --d) {
        if (DesignButtons[d]->getBoundingBox().containsPoint(p) && Cooldown(DesignButtons[d]).ready()) {
            ChooseDesign(d);
            return;
        }
    }
}

void Phase2_TummyPainting::TurnDesignPage(int step, Sprite* arrow) {
    TapSound();
    arrow->runAction(TummyBounce());
    if (step < 0) TapEffect(arrow);
    const int page = designPage() + step;
    PanelLowerArrow->setTag(page);
    for (int d = 1; d <= kDesignCount; ++d) DesignButtons[d]->setScale(0);
    // Both arrows are lit first and the one at the end of the range is dimmed after. From page 1 a
    // step of +1 shows designs 5 to 8 and frees the upper arrow.
    PanelUpperArrow->setOpacity(255);
    PanelLowerArrow->setOpacity(255);
    for (int d = 1; d <= kDesignCount; ++d)
        if (pageOfDesign(d) == page)
            DesignButtons[d]->runAction(EaseBackOut::create(ScaleTo::create(0.2f, ScreenScaleAverage)));
    if (page == 1) PanelUpperArrow->setOpacity(150);
    if (page == kDesignPages) PanelLowerArrow->setOpacity(150);
}

void Phase2_TummyPainting::ChooseDesign(int design) {
    TapSound();
    if (evenDraw())
        VoiceService::Say(1, "choose a nice color for the tattoo.mp3");
    else
        VoiceService::Say(1, "Choose the spray, to colour it.mp3");
    // The popup learns the design at once and is opened 0.15 + 0.15 + 0.2 = 0.5 s later, when the
    // button's bounce is over.
    PaintPopup->ChooseDesign(design);
    TouchMethod(1);
    const float s = ScreenScaleAverage;
    DesignButtons[design]->runAction(Sequence::create(ScaleTo::create(0.15f, 0.55f * s, 0.9f * s),
                                                      ScaleTo::create(0.15f, s), DelayTime::create(0.2f),
                                                      CallFunc::create([this] { OpenPopup(); }), nullptr));
}

void Phase2_TummyPainting::OpenPopup() {
    PaintPopup->Open();
    SidePanel->setPositionX(-500 - I5());
    TummyPopup = true;
}

void Phase2_TummyPainting::SetBucketColor() { PaintPopup->SetBucketColor(); }

// ------------------------------------------------------------------ the picture and the end

void Phase2_TummyPainting::TakePhotoForParent() {
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    cache->removeUnusedTextures();

    const Size win = Director::getInstance()->getWinSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    // Cleared before the attempt, so that a failure below leaves it false and AttachPicture() puts
    // up no picture.
    captureSaved = false;
    if (target && PaintPopup->Canvas) {
        addChild(target, -1000);
        Scene* running = Director::getInstance()->getRunningScene();
        const float scaleY = running ? running->getScaleY() : 1.0f;
        // The scene's vertical scale is set to 1 for the capture and put back below, so that a
        // squeeze does not get into the picture.
        if (running) running->setScaleY(1.0f);
        // The canvas alone, at its own position and scale: the mirrored
        // scene layer and the popup do not apply.
        target->begin();
        target->visitInto(PaintPopup->Canvas);
        target->end();
        // Runs the queued drawing now; the pixels must be there before saveToFile() reads them.
        Director::getInstance()->getRenderer()->render();
        if (running) running->setScaleY(scaleY);
        captureSaved = target->saveToFile(kCaptureFile, true);
        target->removeFromParent();
    }
    if (!captureSaved) log("TakePhotoForParent: %s not saved; nothing goes on the tummy", kCaptureFile);

    // The earlier picture leaves the tummy with the sprite that carried it.
    if (BoneSprite) {
        BoneSprite->removeFromParent();
        BoneSprite = nullptr;
        CaptureSprite = nullptr;
    }
    // The file name is the same for every picture, so a texture cached from an earlier one has to
    // be dropped, or AttachPicture() could show the old picture.
    cache->removeAllTextures();
    cache->removeUnusedTextures();
}

void Phase2_TummyPainting::AttachPicture() {
    const std::string path = FileUtils::getInstance()->getWritablePath() + kCaptureFile;
    // Only a picture this close saved: an older file left on disk is not it.
    if (captureSaved) {
        BoneSprite = CCSkeletonSprite::create(path, Mom);
        if (!BoneSprite) log("AttachPicture: cannot read %s back; nothing goes on the tummy", path.c_str());
    }
    if (BoneSprite) {
        BoneSprite->AttachBone("Tummy", 0, 0);
        BoneSprite->CanUpdateRotation(false);
        BoneSprite->CanUpdateScaling(true);
        // The carrier follows the bone unseen; the picture that shows is the child sprite made
        // next from the same file.
        BoneSprite->setOpacity(0);
        CaptureSprite = createSprite(BoneSprite, path, Vec2(320, 570), 0);
        CaptureSprite->setScale(0.45f);
    }
    Particles->ResetParticle(false, D(280, 250), 0);
    HappyAnimation();
    VoiceService::Say(1, "Well done! you made a beautiful belly painting.mp3");
}

void Phase2_TummyPainting::PaintingComplete() {
    if (finished_) return;
    finished_ = true;
    // The step stays the same; the call refreshes the floor's mark now that finished_ is true.
    setStep(step_);
    PhaseBurst(2);
    DisableKeyBack();
    // Touches and the back key stay off until popupAdded() turns them on again.
    DisableTouch();
    Setting_Panel->setVisible(true);
    TummyPopup = false;
    ShowWellDone(2);
}

void Phase2_TummyPainting::popupAdded(WellDonePopup*) {
    EnableTouch();
    EnableKeyBack();
    Setting_Panel->setLocalZOrder(100);
}

// ------------------------------------------------------------------ leaving

bool Phase2_TummyPainting::backKeyAllowed() {
    // After an accepted press further ones are refused for 2 s, whether the press left the scene
    // or closed the popup.
    Cooldown guard(Background);
    if (!guard.tryStart(2.0f)) return false;
    if (!PaintPopup->isFullyOpen()) return true;
    // Closes as the close button does; while a close is already under way
    // the key does nothing more.
    PaintPopup->CloseFromButton();
    return false;
}

void Phase2_TummyPainting::onExit() {
    // However the scene is left (bar, back key, popup), the bar's back key
    // must not stay blocked by a popup that was open here.
    TummyPopup = false;
    LevelBase::onExit();
}
